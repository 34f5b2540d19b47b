/*
 * Tests GlobalData on its own. Each table row is a function that runs calls on a freshly
 * constructed registry and returns a text summary, which is compared with the row's expected
 * string. The rows cover lookups of missing names, channel values shared by DMX channel, remarks,
 * replacing and removing fixtures, and the used-SN set including renumbering. A separate test
 * checks that instance() and a locally built registry keep separate state.
 */
#include "globaldata.h"

#include <QtTest>

#include <algorithm>
#include <functional>

using Scenario = std::function<QString(GlobalData &)>;
// Registers std::function with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Scenario)

namespace {

// Red defaults to -1, meaning unbound. Green, blue and brightness keep the LightFixture defaults,
// which the first row shows are -1.
LightFixture fixture(const QString &name, QList<DmxChannel> channels, int red = -1)
{
    LightFixture f;
    f.name = name;
    f.channels = channels;
    f.redDmxChannel = red;
    return f;
}

QString describe(const LightFixture &f)
{
    QStringList channels;
    for (const DmxChannel &c : f.channels)
        channels << QStringLiteral("%1:%2:%3:%4").arg(c.sn).arg(c.dmxChannel).arg(c.remark).arg(c.value);
    return QStringLiteral("%1|%2|%3,%4,%5,%6")
        .arg(f.name, channels.join(QLatin1Char(' ')))
        .arg(f.redDmxChannel)
        .arg(f.greenDmxChannel)
        .arg(f.blueDmxChannel)
        .arg(f.brightnessDmxChannel);
}

// A QSet has no order, so the list is sorted before joining. The sort is by string, so "10" comes
// before "3".
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list.join(QLatin1Char(','));
}

} // namespace

class TestGlobalData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registry_data();
    void registry();
    void instanceIsOne();
};

void TestGlobalData::registry_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("expected");

    // A missing name gives a default record: an empty name, no channels and all four bindings at
    // -1.
    QTest::newRow("missing name gives the default record") << Scenario([](GlobalData &g) {
        return describe(g.getLightFixture(QStringLiteral("none")));
    }) << "||-1,-1,-1,-1";
    QTest::newRow("colour of a missing name is unbound") << Scenario([](GlobalData &g) {
        return QStringLiteral("%1 %2 %3 %4").arg(g.getRedDmxChannel("x")).arg(g.getGreenDmxChannel("x"))
            .arg(g.getBlueDmxChannel("x")).arg(g.getBrightnessDmxChannel("x"));
    }) << "-1 -1 -1 -1";
    QTest::newRow("one value reaches every fixture on the DMX channel") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("B", {{1, 12, "", 0}, {2, 13, "", 0}}));
        g.addLightFixture(fixture("A", {{3, 12, "", 0}}));
        // One update sets the value on every channel that uses DMX 12, across both fixtures. B's
        // channel on 13 keeps 0.
        g.updateFixtureChannelValue(12, 200);
        return describe(g.getLightFixture("A")) + ' ' + describe(g.getLightFixture("B"));
    }) << "A|3:12::200|-1,-1,-1,-1 B|1:12::200 2:13::0|-1,-1,-1,-1";
    // In case-sensitive order "B" sorts before "b", so B's value 9 is the answer.
    QTest::newRow("first fixture in name order answers for a channel") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("b", {{1, 12, "", 7}}));
        g.addLightFixture(fixture("B", {{2, 12, "", 9}}));
        return QString::number(g.getFixtureChannelValue(12));
    }) << "9";
    QTest::newRow("no fixture on the channel reads 0") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("A", {{1, 12, "", 7}}));
        return QString::number(g.getFixtureChannelValue(99));
    }) << "0";
    QTest::newRow("channel missing in a fixture reads 0") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("A", {{1, 12, "", 7}}));
        return QStringLiteral("%1 %2").arg(g.getFixtureChannelValue("A", 99)).arg(g.getFixtureChannelValue("A", 12));
    }) << "0 7";
    QTest::newRow("names compare case-sensitively") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("Spot", {{1, 12, "", 7}}));
        return QString::number(g.getFixtureChannelValue("spot", 12));
    }) << "0";
    QTest::newRow("remark of the first channel on a DMX channel") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("A", {{1, 12, "dim", 0}, {2, 12, "other", 0}}));
        // Only the first channel on DMX 12 gets the new remark, and the second keeps "other". A
        // DMX channel or fixture that does not exist gives an empty remark.
        g.updateDmxChannelRemark("A", 12, "front");
        return g.getDmxChannelRemark("A", 12) + '/' + g.getLightFixture("A").channels.at(1).remark + '/'
            + g.getDmxChannelRemark("A", 40) + '/' + g.getDmxChannelRemark("none", 12);
    }) << "front/other//";
    QTest::newRow("empty SN is not stored") << Scenario([](GlobalData &g) {
        g.addPermanentlyUsedSN("");
        return sorted(g.getPermanentlyUsedSNs());
    }) << "";
    QTest::newRow("SN added twice is kept once") << Scenario([](GlobalData &g) {
        g.addPermanentlyUsedSN("5");
        g.addPermanentlyUsedSN("5");
        // isSNUsed returns a bool, which the string argument prints as 1.
        return QStringLiteral("%1 %2").arg(g.getPermanentlyUsedSNs().size()).arg(g.isSNUsed("5"));
    }) << "1 1";
    QTest::newRow("removed SN is no longer used") << Scenario([](GlobalData &g) {
        g.addPermanentlyUsedSN("5");
        g.removePermanentlyUsedSN("5");
        g.removePermanentlyUsedSN("6");
        return QString::number(g.isSNUsed("5"));
    }) << "0";
    QTest::newRow("channels of an unregistered name register nothing") << Scenario([](GlobalData &g) {
        // An update for a name that was never added does not create a fixture.
        g.updateFixtureChannels("ghost", {{1, 2, "", 0}});
        return QString::number(g.getAllLightFixtures().size());
    }) << "0";
    QTest::newRow("same name replaces the record completely") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("A", {{1, 12, "r", 5}, {2, 13, "", 0}}, 12));
        g.addLightFixture(fixture("A", {{7, 40, "", 0}}));
        // The second add replaces the whole record, so Red goes back from 12 to -1 and only one
        // fixture remains.
        return describe(g.getLightFixture("A")) + QStringLiteral(" n=%1").arg(g.getAllFixtures().size());
    }) << "A|7:40::0|-1,-1,-1,-1 n=1";
    QTest::newRow("remove and clear") << Scenario([](GlobalData &g) {
        g.addLightFixture(fixture("A", {}));
        g.addLightFixture(fixture("B", {}));
        g.removeLightFixture("A");
        g.removeLightFixture("none");
        const QString left = g.getAllLightFixtures().keys().join(',');
        g.clearFixture();
        return left + QStringLiteral(" %1").arg(g.getAllLightFixtures().size());
    }) << "B 0";
    QTest::newRow("SNs renumbered up from 5") << Scenario([](GlobalData &g) {
        for (const char *sn : {"3", "5", "9"})
            g.addPermanentlyUsedSN(sn);
        // The arguments are the starting SN, the amount and the direction. Raising SNs at or above
        // 5 by 1 turns 5 into 6 and 9 into 10, while 3 stays.
        g.updatePermanentlyUsedSNsFrom(5, 1, true);
        return sorted(g.getPermanentlyUsedSNs());
    }) << "10,3,6";
    QTest::newRow("SNs renumbered down by two from 7") << Scenario([](GlobalData &g) {
        for (const char *sn : {"3", "7", "9"})
            g.addPermanentlyUsedSN(sn);
        // Lowering SNs at or above 7 by 2 turns 7 into 5 and 9 into 7. The 7 in the result is the
        // former 9.
        g.updatePermanentlyUsedSNsFrom(7, 2, false);
        return sorted(g.getPermanentlyUsedSNs());
    }) << "3,5,7";
    QTest::newRow("a renumbered SN is not renumbered twice") << Scenario([](GlobalData &g) {
        for (const char *sn : {"5", "6"})
            g.addPermanentlyUsedSN(sn);
        // Each SN moves once: 5 becomes 6 and 6 becomes 7. The new 6 is not raised again to 7.
        g.updatePermanentlyUsedSNsFrom(5, 1, true);
        return sorted(g.getPermanentlyUsedSNs());
    }) << "6,7";
    QTest::newRow("texts that are no numbers stay") << Scenario([](GlobalData &g) {
        for (const char *sn : {"x", "8"})
            g.addPermanentlyUsedSN(sn);
        g.updatePermanentlyUsedSNsFrom(5, 1, true);
        g.clearPermanentlyUsedSNs();
        g.addPermanentlyUsedSN("x");
        // Text that is not a number, "x", is kept under both shifts, including one that starts at
        // 0.
        g.updatePermanentlyUsedSNsFrom(0, 3, true);
        return sorted(g.getPermanentlyUsedSNs());
    }) << "x";
}

void TestGlobalData::registry()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, expected);
    // A fresh local registry for each row, so rows never share state and the shared instance is
    // not used.
    GlobalData registry;
    QCOMPARE(scenario(registry), expected);
}

void TestGlobalData::instanceIsOne()
{
    GlobalData::instance().addPermanentlyUsedSN(QStringLiteral("4"));
    QVERIFY(GlobalData::instance().isSNUsed(QStringLiteral("4")));
    // A GlobalData constructed locally starts empty even while instance() holds SN 4, so the two
    // keep separate state.
    GlobalData own;
    QVERIFY(!own.isSNUsed(QStringLiteral("4")));
}

QTEST_APPLESS_MAIN(TestGlobalData)
#include "tst_globaldata.moc"
