// Simulated values into the fixture registry: gathered until flush, then every fixture
// channel on that DMX channel takes the value, and the window hears which channels changed.
#include "globaldata.h"
#include "registryoutput.h"
#include "ruleset.h"
#include "simulation.h"

#include <QTest>

namespace {

// Builds a fixture whose channel numbers run from 1, with the i-th channel on dmxChannels[i]; the
// other DmxChannel fields stay empty and 0. For {2, 600} that is channel 1 on DMX 2 and channel 2
// on DMX 600.
LightFixture fixture(const QString &name, const QList<int> &dmxChannels)
{
    LightFixture f;
    f.name = name;
    for (int i = 0; i < dmxChannels.size(); ++i)
        f.channels << DmxChannel{i + 1, dmxChannels.at(i), QString(), 0};
    return f;
}

} // namespace

class TestRegistryOutput : public QObject
{
    Q_OBJECT

private slots:
    void appliesOnFlush_data();
    void appliesOnFlush();
    void simulationFlushesEachEventAndTick();
};

void TestRegistryOutput::appliesOnFlush_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few values, one by one") << 3;
    QTest::newRow("many values, one pass") << 20;
}

// Fixture A spans DMX 1 to count and B takes DMX 2 and 600. DMX 2 belongs to both, so one
// published value must reach two fixtures.
void TestRegistryOutput::appliesOnFlush()
{
    QFETCH(int, count);
    GlobalData registry;
    QList<int> wide;
    for (int d = 1; d <= count; ++d)
        wide << d;
    registry.addLightFixture(fixture("A", wide));
    registry.addLightFixture(fixture("B", {2, 600}));
    RegistryOutput out(&registry);
    QList<int> heard, heardValues;
    // The callback keeps only the lists of the latest flush, so each check below sees a single
    // flush.
    out.applied = [&](const QList<int> &channels, const QList<int> &values) {
        heard = channels;
        heardValues = values;
    };

    // DMX d is published as 10 + d: DMX 1 gets 11 and DMX count gets 10 + count.
    for (int d = 1; d <= count; ++d)
        out.publish(d, 10 + d);
    out.publish(2, 99); // the later value wins
    out.publish(600, 7);
    out.publish(0, 50); // no channel: ignored
    // Before the flush the registry still reads 0, while channelValue already reports the pending
    // values.
    QCOMPARE(registry.getFixtureChannelValue("B", 2), 0);
    QCOMPARE(out.channelValue(2), 99);
    QCOMPARE(out.channelValue(600), 7);
    out.flush();

    QCOMPARE(registry.getFixtureChannelValue("A", 1), 11);
    // A's second channel and B's first channel both sit on DMX 2, so both read 99 rather than the
    // earlier 12.
    QCOMPARE(registry.getFixtureChannelValue("A", 2), 99);
    QCOMPARE(registry.getFixtureChannelValue("B", 2), 99);
    QCOMPARE(registry.getFixtureChannelValue("B", 600), 7);
    QCOMPARE(registry.getFixtureChannelValue("A", count), 10 + count);
    QList<int> expected = wide;
    expected << 600;
    // The channels heard are 1 to count followed by 600, each once. DMX 2, published twice,
    // appears only once, and DMX 0 does not appear at all.
    QCOMPARE(heard, expected);
    QCOMPARE(heardValues.size(), heard.size());
    // The values line up with the channels, so index 1 is DMX 2 and the last value belongs to DMX
    // 600.
    QCOMPARE(heardValues.at(1), 99);
    QCOMPARE(heardValues.last(), 7);
    heard.clear();
    // Nothing is pending, so the second flush leaves heard empty: either the callback is not
    // called or it gets an empty list.
    out.flush();
    QVERIFY(heard.isEmpty());
}

void TestRegistryOutput::simulationFlushesEachEventAndTick()
{
    GlobalData registry;
    registry.addLightFixture(fixture("Spot", {5, 6}));
    RuleSet rules({rule("5", "CC", "7"), rule("6", "CC", "8", "ALL", "OFF", "50")});
    RegistryOutput out(&registry);
    Simulation sim(&out);
    sim.rules() = rules.source;
    sim.handleEvent(EventKind::CC, 7, 90, 0);
    // handleEvent flushes by itself, so 90 is in the registry without any flush call.
    QCOMPARE(registry.getFixtureChannelValue("Spot", 5), 90);
    sim.handleEvent(EventKind::CC, 8, 120, 0);
    // The second rule has Fade In 50, so the value starts at 0. It reads 50 at advance(50) and has
    // reached the target 120 by advance(150).
    QCOMPARE(registry.getFixtureChannelValue("Spot", 6), 0);
    sim.advance(50);
    QCOMPARE(registry.getFixtureChannelValue("Spot", 6), 50);
    sim.advance(150);
    QCOMPARE(registry.getFixtureChannelValue("Spot", 6), 120);
}

// QTEST_APPLESS_MAIN builds no application object; nothing here opens a widget.
QTEST_APPLESS_MAIN(TestRegistryOutput)
#include "tst_registryoutput.moc"
