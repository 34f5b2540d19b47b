/*
 * Checks SettingsRecord's encoding of a chosen value into its 6-byte command and the value lists
 * offered to the user. It also checks the coefficient code-to-factor table and the parsing of the
 * device's settings report. One case checks a single upgrade command from UpgradeReplies. The
 * expected bytes are fixed strings, so any change in the encoding shows up as a hex mismatch.
 */
#include "settingsrecord.h"
#include "upgradereplies.h"

#include <QTest>

class TestSettingsRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void record_data();
    void record();
    void offeredValues();
    void coefficientFactors();
    void report_data();
    void report();
    void upgradeCommands();
};

void TestSettingsRecord::record_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("break time 1000") << 1 << "1000" << QByteArray::fromHex("000100EB03E8");
    QTest::newRow("mark-after-break 490") << 2 << "490" << QByteArray::fromHex("000200EB01EA");
    QTest::newRow("coefficient 2.01") << 3 << "2.01" << QByteArray::fromHex("000300020002");
    QTest::newRow("coefficient 5") << 3 << "5" << QByteArray::fromHex("000300050005");
    // Text not in the coefficient list falls back to code 0, which coefficientFactor maps to a
    // factor of 1.0.
    QTest::newRow("coefficient not in the list is code 0") << 3 << "7" << QByteArray::fromHex("000300000000");
    QTest::newRow("factory reset") << 4 << "1" << QByteArray::fromHex("000400010001");
}

void TestSettingsRecord::record()
{
    QFETCH(int, id);
    QFETCH(QString, selected);
    QFETCH(QByteArray, bytes);
    // valueOf turns the selected text into the value for the id, and encode writes it; the test
    // checks both together.
    QCOMPARE(SettingsRecord::encode(id, SettingsRecord::valueOf(id, selected)).toHex(' '), bytes.toHex(' '));
}

void TestSettingsRecord::offeredValues()
{
    const QStringList breakTimes = SettingsRecord::breakTimeItems();
    // 46 entries from 100 to 1000 match a step of 20: (1000 - 100) / 20 + 1 = 46.
    QCOMPARE(breakTimes.size(), 46);
    QCOMPARE(breakTimes.first(), QStringLiteral("100"));
    QCOMPARE(breakTimes.at(1), QStringLiteral("120"));
    QCOMPARE(breakTimes.last(), QStringLiteral("1000"));
    const QStringList marks = SettingsRecord::markAfterBreakItems();
    // Likewise 24 entries from 50 to 510 match a step of 20: (510 - 50) / 20 + 1 = 24.
    QCOMPARE(marks.size(), 24);
    QCOMPARE(marks.first(), QStringLiteral("50"));
    QCOMPARE(marks.last(), QStringLiteral("510"));
    QCOMPARE(SettingsRecord::coefficientItems(), (QStringList{"1", "2", "2.01", "3", "4", "5"}));
}

void TestSettingsRecord::coefficientFactors()
{
    const QList<double> factors = {1.0, 2.0, 2.01, 3.0, 4.0, 5.0};
    // Codes 0 to 5 follow the same order as coefficientItems.
    for (int code = 0; code < factors.size(); ++code)
        QCOMPARE(SettingsRecord::coefficientFactor(code).value(), factors.at(code));
    // Codes outside 0 to 5 give an empty optional.
    QVERIFY(!SettingsRecord::coefficientFactor(-1));
    QVERIFY(!SettingsRecord::coefficientFactor(6));
}

void TestSettingsRecord::report_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("breakTime");
    QTest::addColumn<int>("markAfterBreak");
    QTest::addColumn<int>("coefficient");
    // The padding here is 0x01 while the port test uses zeros, and both parse to the same values,
    // so the parser does not check the padding bytes.
    const QByteArray report = "setting request" + QByteArray(4, '\x01') + QByteArray::fromHex("03E800B40002");
    QTest::newRow("report") << report << true << 1000 << 180 << 2;
    // Text after the 25 report bytes is ignored.
    QTest::newRow("report with trailing bytes") << report + "setting end" << true << 1000 << 180 << 2;
    // At 24 bytes the report is one byte short and is rejected.
    QTest::newRow("24 bytes are too few") << report.left(24) << false << 0 << 0 << 0;
    // Without the header text a block is rejected, even when it is long enough.
    QTest::newRow("no report text") << QByteArray(30, 'x') << false << 0 << 0 << 0;
}

void TestSettingsRecord::report()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, valid);
    const auto report = SettingsRecord::parseReport(block);
    QCOMPARE(report.has_value(), valid);
    if (!valid)
        return;
    QTEST(int(report->breakTime), "breakTime");
    QTEST(int(report->markAfterBreak), "markAfterBreak");
    QTEST(int(report->coefficientCode), "coefficient");
}

void TestSettingsRecord::upgradeCommands()
{
    QCOMPARE(UpgradeReplies::command(3), QByteArray::fromHex("AACC0200030D0A"));
}

QTEST_APPLESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
