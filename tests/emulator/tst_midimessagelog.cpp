#include "midimessagelog.h"

#include <QtTest>

class TestMidiMessageLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAndHeaders();
    void clearStartsNumberingAgain();
    void keepsTheNewestRowsAndCountsOn();
};

void TestMidiMessageLog::rowsAndHeaders()
{
    MidiMessageLog log;
    QCOMPARE(log.columnCount(), 5);
    QStringList titles;
    for (int c = 0; c < 5; ++c)
        titles << log.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"SN", "Event", "Channel", "No.", "Value"}));
    log.append(QStringLiteral("Note On"), 3, QStringLiteral("60"), QStringLiteral("100"));
    QStringList row;
    for (int c = 0; c < 5; ++c)
        row << log.index(0, c).data().toString();
    QCOMPARE(row, (QStringList{"1", "Note On", "3", "60", "100"}));
    QCOMPARE(log.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

void TestMidiMessageLog::clearStartsNumberingAgain()
{
    MidiMessageLog log;
    log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("10"));
    log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("11"));
    log.clear();
    log.append(QStringLiteral("Note On"), 1, QStringLiteral("60"), QStringLiteral("100"));
    QCOMPARE(log.rowCount(), 1);
    QCOMPARE(log.index(0, 0).data().toString(), QStringLiteral("1"));
}

void TestMidiMessageLog::keepsTheNewestRowsAndCountsOn()
{
    MidiMessageLog log;
    QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
    for (int i = 0; i < MidiMessageLog::Limit + 5; ++i)
        log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QString::number(i % 128));
    QCOMPARE(log.rowCount(), MidiMessageLog::Limit);
    QCOMPARE(removed.size(), 5);
    QCOMPARE(log.index(0, 0).data().toString(), QStringLiteral("6"));
    QCOMPARE(log.index(0, 4).data().toString(), QString::number(5));
    QCOMPARE(log.index(MidiMessageLog::Limit - 1, 0).data().toString(), QString::number(MidiMessageLog::Limit + 5));
}

QTEST_APPLESS_MAIN(TestMidiMessageLog)
#include "tst_midimessagelog.moc"
