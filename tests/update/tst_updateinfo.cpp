// The editor's update-information file and both version comparisons.
#include "updateinfo.h"

#include <QTest>

// These checks use only static UpdateInfo functions, so QTEST_APPLESS_MAIN runs them without an
// application object.
class TestUpdateInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareVersions_data();
    void compareVersions();
    void offers_data();
    void offers();
    void parse_data();
    void parse();
};

void TestUpdateInfo::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << "3.0.0" << "3.0.0" << 0;
    QTest::newRow("missing part counts as 0") << "3.0" << "3.0.0" << 0;
    QTest::newRow("numbers, not text") << "3.10.0" << "3.9.9" << 1;
    QTest::newRow("older minor") << "3.0.0" << "3.1.0" << -1;
    QTest::newRow("older major") << "3.9.9" << "4.0" << -1;
    QTest::newRow("non-numeric part counts as 0") << "3.x.1" << "3.0.1" << 0;
    QTest::newRow("empty part counts as 0") << "3..1" << "3.0.1" << 0;
    QTest::newRow("longer and newer") << "3.0.0.1" << "3.0" << 1;
}

void TestUpdateInfo::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(UpdateInfo::compareVersions(a, b), result);
    // Swapping the arguments must negate the result, so each row tests both orders; equal rows
    // must give 0 both ways.
    QCOMPARE(UpdateInfo::compareVersions(b, a), -result);
}

// Against 3.0.0, only a rise in the first number is offered at start-up, while any newer version,
// even a patch, is offered on request.
void TestUpdateInfo::offers_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("atStartup");
    QTest::addColumn<bool>("onRequest");
    QTest::newRow("minor release: menu only") << "3.1.0" << false << true;
    QTest::newRow("major release: both") << "4.0" << true << true;
    QTest::newRow("same") << "3.0.0" << false << false;
    QTest::newRow("older") << "2.9" << false << false;
    QTest::newRow("patch release: menu only") << "3.0.1" << false << true;
}

void TestUpdateInfo::offers()
{
    QFETCH(QString, latest);
    QFETCH(bool, atStartup);
    QFETCH(bool, onRequest);
    QCOMPARE(UpdateInfo::newerAtStartup(QStringLiteral("3.0.0"), latest), atStartup);
    QCOMPARE(UpdateInfo::newerOnRequest(QStringLiteral("3.0.0"), latest), onRequest);
}

void TestUpdateInfo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("content");
    QTest::newRow("token and content")
        << "Lumetra_V3.1.0\nUpdate content:\n  1. Faster reads\n2. Fixes\n" << true
        << "Lumetra_V3.1.0" << "3.1.0" << "1. Faster reads\n2. Fixes\n";
    QTest::newRow("no content") << "Lumetra_V4.0 released" << true << "Lumetra_V4.0" << "4.0" << "";
    QTest::newRow("empty first line") << "\nLumetra_V3.1.0\nUpdate content: x" << false << "" << "" << "";
    QTest::newRow("leading space") << " Lumetra_V3.1.0" << false << "" << "" << "";
    QTest::newRow("no digits") << "Lumetra_Vx" << false << "" << "" << "";
    QTest::newRow("empty") << "" << false << "" << "" << "";
}

void TestUpdateInfo::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    const auto release = UpdateInfo::parse(text);
    QCOMPARE(release.has_value(), found);
    if (!found)
        return;
    QTEST(release->token, "token");
    QTEST(release->version, "version");
    QTEST(release->content, "content");
    // The image name is rebuilt from the parsed version, so "3.1.0" gives "Lumetra_V3.1.0.dmg".
    QCOMPARE(UpdateInfo::diskImageName(release->version), QStringLiteral("Lumetra_V%1.dmg").arg(release->version));
}

QTEST_APPLESS_MAIN(TestUpdateInfo)
#include "tst_updateinfo.moc"
