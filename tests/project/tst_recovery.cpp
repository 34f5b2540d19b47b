// Recovery copies: when they are due, and which ones a program left behind.
#include "recoveryschedule.h"
#include "recoverystore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scheduleTickByTick();
    void ownCopyIsNotLeftBehind();
    void copyOfAnEndedProgramIsFound();
};

void TestRecovery::scheduleTickByTick()
{
    RecoverySchedule schedule;
    QCOMPARE(schedule.delayUntilDue(0), -1);        // nothing changed
    schedule.changed(1000);
    QCOMPARE(schedule.delayUntilDue(1000), 0);      // the first copy at once
    schedule.written(1000);
    QCOMPARE(schedule.delayUntilDue(2000), -1);
    schedule.changed(2000);
    QCOMPARE(schedule.delayUntilDue(2000), 29000);  // at most every 30 s
    QCOMPARE(schedule.delayUntilDue(30999), 1);
    QCOMPARE(schedule.delayUntilDue(31000), 0);
    QCOMPARE(schedule.delayUntilDue(90000), 0);
}

void TestRecovery::ownCopyIsNotLeftBehind()
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    const QDateTime when = QDateTime::currentDateTime();
    QVERIFY(store.write("project", "show1.txt", 12, when));
    QVERIFY(store.hasCopy());
    // Another program looking at the folder sees a copy whose owner still runs.
    RecoveryStore other(dir.path());
    QVERIFY(other.leftBehind().isEmpty());
    store.remove();
    QVERIFY(!store.hasCopy());
    QCOMPARE(QDir(dir.path()).entryList({"*.txt"}, QDir::Files).size(), 0);
}

void TestRecovery::copyOfAnEndedProgramIsFound()
{
    QTemporaryDir dir;
    const QDateTime when = QDateTime::fromString(QStringLiteral("2026-03-01T10:20:30.000"), Qt::ISODateWithMs);
    QString path;
    {
        RecoveryStore store(dir.path());
        QVERIFY(store.write("project bytes", "show1.txt", 12, when));
        path = store.copyPath();
        // Ends without removing its copy, as a killed program does: the lock goes stale.
        QFile::remove(path.left(path.size() - 4) + ".lock");
    }
    RecoveryStore next(dir.path());
    const QList<RecoveryStore::Found> found = next.leftBehind();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().path, QFileInfo(path).absoluteFilePath());
    QCOMPARE(found.first().source, QStringLiteral("show1.txt"));
    QCOMPARE(found.first().rulesInUse, 12);
    QCOMPARE(found.first().written, when);
    RecoveryStore::discard(found.first());
    QVERIFY(next.leftBehind().isEmpty());
}

QTEST_APPLESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
