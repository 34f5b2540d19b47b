/*
 * Checks the conversion between a rule's Fields and its 8-byte device record in both directions,
 * using data-driven Qt tests. roundTrip encodes each Fields value and compares the hex text, then
 * decodes the expected bytes and compares the Fields. allLeavesTheChannelOut pins the all-channels
 * encoding to one byte string. The inUse tests check slot occupancy on free, flagged and short
 * records.
 */
#include "rulerecord.h"

#include <QTest>

// Registering Fields as a metatype lets QTest keep it in a data column and lets QFETCH read it
// back.
Q_DECLARE_METATYPE(RuleRecord::Fields)

namespace {

// Builds Fields by aggregate initialisation, so the argument order has to follow the struct's
// member order.
RuleRecord::Fields fields(int dmx, int code, int controller, bool all, int channel, int fixed, int fadeIn,
                          int fadeOut, bool toggle, bool enable)
{
    return {dmx, code, controller, all, channel, fixed, fadeIn, fadeOut, toggle, enable};
}

} // namespace

class TestRuleRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void allLeavesTheChannelOut();
    void inUse_data();
    void inUse();
};

void TestRuleRecord::roundTrip_data()
{
    QTest::addColumn<RuleRecord::Fields>("fields");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("note on all channels")
        << fields(1, RuleRecord::NoteCode, 60, true, 1, 0, 0, 0, false, true) << QByteArray::fromHex("903C001C00000000");
    QTest::newRow("cc on output 2")
        << fields(513, RuleRecord::ControlChangeCode, 7, false, 2, 255, 10, 20, true, false)
        << QByteArray::fromHex("B1070032FF140A00");
    QTest::newRow("aftertouch at the top")
        << fields(1024, RuleRecord::AftertouchCode, 127, false, 16, 1, 50, 50, true, true)
        << QByteArray::fromHex("AF7FFF3701323200");
    QTest::newRow("no status")
        << fields(2, 0, 5, false, 3, 0, 0, 0, false, true) << QByteArray::fromHex("0205011400000000");
}

void TestRuleRecord::roundTrip()
{
    QFETCH(RuleRecord::Fields, fields);
    QFETCH(QByteArray, record);
    // Comparing hex text with spaces makes a mismatch print readable byte pairs instead of raw
    // bytes.
    QCOMPARE(RuleRecord::record(fields).toHex(' '), record.toHex(' '));
    QVERIFY(RuleRecord::fields(record) == fields);
}

void TestRuleRecord::allLeavesTheChannelOut()
{
    // "ALL" stores channel nibble 0 whatever channel the fields carry.
    const QByteArray record = RuleRecord::record(fields(1, RuleRecord::NoteCode, 60, true, 9, 0, 0, 0, false, true));
    // The expected bytes are those of the roundTrip row with channel 1, so channel 9 must leave no
    // trace in the record.
    QCOMPARE(record.toHex(' '), QByteArray::fromHex("903C001C00000000").toHex(' '));
}

void TestRuleRecord::inUse_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("free slot") << QByteArray(8, '\0') << false;
    QTest::newRow("rule") << QByteArray::fromHex("903C001C00000000") << true;
    // This row differs from the "rule" row only in its fourth byte, so occupancy depends on that
    // byte and not on the record merely being non-zero.
    QTest::newRow("flags without in-use") << QByteArray::fromHex("903C002C00000000") << false;
    // A record one byte short of eight is reported as not in use.
    QTest::newRow("short record") << QByteArray::fromHex("903C001C000000") << false;
}

void TestRuleRecord::inUse()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, inUse);
    QCOMPARE(RuleRecord::inUse(record), inUse);
}

QTEST_APPLESS_MAIN(TestRuleRecord)
#include "tst_rulerecord.moc"
