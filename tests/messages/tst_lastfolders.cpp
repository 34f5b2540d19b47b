// The folder each kind of file dialog starts in: the last one used for that kind, kept in
// "./config.ini", else the user's documents folder, never the program's folder.
#include "lastfolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using LastFolders::Kind;

class TestLastFolders : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;
    QString previousDir;

private slots:
    void initTestCase()
    {
        // A home of the test's own, so that the standard folders are known and empty.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("XDG_DOWNLOAD_DIR");
        previousDir = QDir::currentPath();
    }

    void init()
    {
        QDir(home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("program"))));
        QVERIFY(QDir::setCurrent(home.filePath(QStringLiteral("program"))));
    }

    void cleanupTestCase() { QDir::setCurrent(previousDir); }

    void startsInTheStandardFolder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("standard");   // made before asking; empty: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("project in documents") << int(Kind::Project) << "Documents" << "Documents";
        QTest::newRow("picture, no documents folder") << int(Kind::Picture) << QString() << QString();
        QTest::newRow("download in downloads") << int(Kind::Download) << "Downloads" << "Downloads";
        QTest::newRow("download, only documents") << int(Kind::Download) << "Documents" << QString();
    }

    void startsInTheStandardFolder()
    {
        QFETCH(int, kind);
        QFETCH(QString, standard);
        QFETCH(QString, expected);
        if (!standard.isEmpty())
            QVERIFY(QDir(home.path()).mkpath(standard));
        const QString folder = expected.isEmpty() ? QDir::homePath() : home.filePath(expected);
        QCOMPARE(LastFolders::folder(Kind(kind)), folder);
        QCOMPARE(LastFolders::start(Kind(kind), QStringLiteral("Untitled")), folder + QStringLiteral("/Untitled"));
        QVERIFY(LastFolders::folder(Kind(kind)) != QDir::currentPath());
    }

    void remembersTheFolderPerKind()
    {
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("shows/csv")));
        const QString documents = home.filePath(QStringLiteral("Documents"));
        const QString csvFolder = home.filePath(QStringLiteral("shows/csv"));

        LastFolders::remember(Kind::Csv, csvFolder + QStringLiteral("/show1.csv"));
        QCOMPARE(LastFolders::folder(Kind::Csv), csvFolder);
        QCOMPARE(LastFolders::start(Kind::Csv), csvFolder);
        // Other kinds keep their own folders.
        QCOMPARE(LastFolders::folder(Kind::Project), documents);
        QCOMPARE(LastFolders::folder(Kind::Json), documents);
        // Kept in the working directory's settings file.
        QFile config(QStringLiteral("config.ini"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("csv="));

        // A cancelled dialog changes nothing; a relative answer counts from the working directory.
        LastFolders::remember(Kind::Csv, QString());
        QCOMPARE(LastFolders::folder(Kind::Csv), csvFolder);
        LastFolders::remember(Kind::Fixture, QStringLiteral("rig.json"));
        QCOMPARE(LastFolders::folder(Kind::Fixture), QDir::currentPath());

        // A folder removed since: the documents folder again.
        QVERIFY(QDir(csvFolder).removeRecursively());
        QCOMPARE(LastFolders::folder(Kind::Csv), documents);
    }
};

QTEST_APPLESS_MAIN(TestLastFolders)
#include "tst_lastfolders.moc"
