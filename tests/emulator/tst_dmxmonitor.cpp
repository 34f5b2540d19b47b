// The DMX monitor's model: every channel's value from its own simulation, and which
// channels a rule drives.
#include "dmxmonitor.h"
#include "ruleset.h"

#include <QTest>

class TestDmxMonitor : public QObject
{
    Q_OBJECT

private slots:
    void drivenChannelsFollowEnabledRules();
    void valuesFollowEventsAndFades();
    void badInputIsIgnored();
    void resetClearsValuesAndState();
};

void TestDmxMonitor::drivenChannelsFollowEnabledRules()
{
    // The third rule is the disabled one checked below; channel 5000 lies past 1024, the highest
    // channel the other tests treat as valid.
    RuleSet rules({rule("12-Front", "CC", "7"), rule("600", "Note", "60 / C4"),
                   rule("30", "CC", "8", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF"), rule("5000", "CC", "9")});
    DmxMonitor monitor;
    monitor.rules() = rules.source;
    // The driven set is rebuilt from the rules assigned just above, and isDriven reads that set.
    monitor.refreshDriven();
    QVERIFY(monitor.isDriven(12));
    QVERIFY(monitor.isDriven(600));
    QVERIFY(!monitor.isDriven(30)); // disabled rule
    QVERIFY(!monitor.isDriven(13));
    // Channels 0 and 1025 fall outside 1..1024, so no rule can drive them.
    QVERIFY(!monitor.isDriven(0));
    QVERIFY(!monitor.isDriven(1025));
}

void TestDmxMonitor::valuesFollowEventsAndFades()
{
    // Channels of the second output are held like any other, fixtures or not.
    RuleSet rules({rule("600", "Note", "60 / C4", "ALL", "OFF", "50"), rule("3", "CC", "1")}, "1", 2.0);
    DmxMonitor monitor;
    monitor.rules() = rules.source;
    QVERIFY(!monitor.takeChanged());
    monitor.handleEvent(EventKind::CC, 1, 100, 0);
    // The CC value 100 times the coefficient 2.0 gives 200.
    QCOMPARE(monitor.value(3), 200);
    QVERIFY(monitor.takeChanged());
    // takeChanged clears the flag it reports, so a second call with no new event returns false.
    QVERIFY(!monitor.takeChanged());
    monitor.handleEvent(EventKind::Note, 60, 127, 0);
    // The note does not jump: the level rises 50 per 50 ms step, reaches 250 at 250 ms, then stops
    // at the target 127 × 2 = 254.
    QCOMPARE(monitor.value(600), 0);
    const QList<int> expected{50, 100, 150, 200, 250, 254, 254};
    for (int i = 0; i < expected.size(); ++i) {
        monitor.advance(50 * (i + 1));
        QCOMPARE(monitor.value(600), expected.at(i));
    }
    QVERIFY(!monitor.simulation().isFading());
    QCOMPARE(monitor.value(3), 200);
}

void TestDmxMonitor::badInputIsIgnored()
{
    DmxMonitor monitor;
    // Channels 0, 1025 and -4 are dropped without raising the changed flag.
    monitor.publish(0, 10);
    monitor.publish(1025, 10);
    monitor.publish(-4, 10);
    QVERIFY(!monitor.takeChanged());
    // 999 is clamped to 255, and reading channel 5000 gives 0 instead of failing.
    monitor.publish(1024, 999);
    QCOMPARE(monitor.value(1024), 255);
    QCOMPARE(monitor.value(5000), 0);
    monitor.handleEvent(EventKind::CC, 999, 1, 0); // no rules, number out of range
    QVERIFY(!monitor.simulation().isFading());
}

void TestDmxMonitor::resetClearsValuesAndState()
{
    RuleSet rules({rule("4", "CC", "2", "ALL", "90", "OFF", "OFF", "ON")});
    DmxMonitor monitor;
    monitor.rules() = rules.source;
    monitor.handleEvent(EventKind::CC, 2, 1, 0);
    monitor.advance(50);
    QCOMPARE(monitor.value(4), 90);
    monitor.reset();
    QCOMPARE(monitor.value(4), 0);
    // The toggle phase starts again: the next event switches on.
    monitor.handleEvent(EventKind::CC, 2, 1, 100);
    // No advance is needed: right after the event the channel already reads 90.
    QCOMPARE(monitor.value(4), 90);
}

QTEST_APPLESS_MAIN(TestDmxMonitor)
#include "tst_dmxmonitor.moc"
