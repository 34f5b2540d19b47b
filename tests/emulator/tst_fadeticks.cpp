// Fades played tick by tick with the time given by the test: each event is followed by
// 50 ms steps until its fade ends, and every published value is compared.
#include "ruleset.h"
#include "simulation.h"

#include <QTest>

// Registers the enum with the meta-type system so it can be a data column in `ticks_data` and
// `newFadeReplacesRunningOne_data`.
Q_DECLARE_METATYPE(EventKind)

namespace {

// Counts from `from` to `to` inclusive, upwards for a positive step and downwards for a negative
// one; for example range(5, 200, 5) gives the 40 values 5 to 200, and range(190, 0, -10) gives the
// 20 values 190 to 0.
QList<int> range(int from, int to, int step)
{
    QList<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values << v;
    return values;
}

// Plays `values` one after the other, each once the fade before it has ended, and returns
// what was published. Fails when a fade runs longer than 1000 ticks.
QList<int> play(Simulation &sim, RecordingOutput &out, EventKind kind, int number, const QList<int> &values, qint64 *clock)
{
    // Only what this call publishes is returned, so a second `play` on the same output, as in
    // `startsFromTheOutputsValue`, sees just its own fade.
    out.published.clear();
    for (int v : values) {
        sim.handleEvent(kind, number, v, *clock);
        // Moves the clock one tick at a time until the fade ends, so every tick's value is
        // published in order; the 1000-tick cap keeps a fade that never ends from hanging the
        // test.
        for (int i = 0; i < 1000 && sim.isFading(); ++i) {
            *clock += FadeState::TickMs;
            sim.advance(*clock);
        }
        // No row expects the list {-1}, so a fade that is still running makes the comparison fail.
        if (sim.isFading())
            return {-1};
    }
    return out.published;
}

} // namespace

class TestFadeTicks : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
    void firstTickComesAfter50ms();
    void newFadeReplacesRunningOne_data();
    void newFadeReplacesRunningOne();
    void startsFromTheOutputsValue();
    void resetForgetsEverything();
    void outOfRangeNumbersAreIgnored();
};

void TestFadeTicks::ticks_data()
{
    // The four texts fill the rule's last four fields in the order named here, after output "5",
    // the status word, the controller and "ALL".
    QTest::addColumn<QStringList>("texts"); // Fixed Value, Fade In, Fade Out, Toggle
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<EventKind>("kind");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("published");

    // Value 100 at coefficient 2.01 is expected to reach 200, as at 2.0 in the third row; fade in
    // 5 takes 40 ticks from 0 to 200, then fade out 10 takes 20 ticks back down to 0.
    QTest::newRow("fade in 5 to 200 in 40 ticks, fade out 10 to 0")
        << QStringList{"OFF", "5", "10", "OFF"} << 2.01 << EventKind::CC << QList<int>{100, 0}
        << range(5, 200, 5) + range(190, 0, -10);
    // Note 127 at coefficient 2.01 is expected to top out at 255, so the fade in 5 publishes 51
    // values.
    QTest::newRow("fade in 5 from 0 to 255 in 51 ticks")
        << QStringList{"OFF", "5", "OFF", "OFF"} << 2.01 << EventKind::Note << QList<int>{127} << range(5, 255, 5);
    // Compare with the next row: with every fade OFF, each event is published at once and again on
    // the tick, but here, with only the fade in OFF, 200 appears once, on the first tick.
    QTest::newRow("fade in OFF jumps on the first tick, fade out steps 10")
        << QStringList{"OFF", "OFF", "10", "OFF"} << 2.0 << EventKind::CC << QList<int>{100, 0}
        << QList<int>{200} + range(190, 0, -10);
    QTest::newRow("no fades: at once, and once more on the tick")
        << QStringList{"OFF", "OFF", "OFF", "OFF"} << 2.01 << EventKind::CC << QList<int>{100, 0} << QList<int>{200, 200, 0, 0};
    // With fade in 30 toward 100, the steps give 30, 60 and 90, and the last one stops at 100
    // rather than going on to 120.
    QTest::newRow("last step stops at the target")
        << QStringList{"OFF", "30", "OFF", "OFF"} << 1.0 << EventKind::AT << QList<int>{100} << QList<int>{30, 60, 90, 100};
    // The fixed value 255 replaces the event's 100; presses alternate on and off, so the first
    // press fades 0 to 255, the second publishes 0 on the next tick, and the third fades up again
    // from 0.
    QTest::newRow("toggle: up by 5, off on the next tick, up again")
        << QStringList{"255", "5", "OFF", "ON"} << 1.0 << EventKind::Note << QList<int>{100, 100, 100}
        << range(5, 255, 5) + QList<int>{0} + range(5, 255, 5);
    // With no fades, each event gives two publishes, one at once and one on the tick, and the
    // fixed value 80 alternates with 0.
    QTest::newRow("CC toggle alternates too")
        << QStringList{"80", "OFF", "OFF", "ON"} << 1.0 << EventKind::CC << QList<int>{1, 1, 1, 1}
        << QList<int>{80, 80, 0, 0, 80, 80, 0, 0};
    // Texts that are not numbers give the same output as OFF: published at once and on the tick,
    // with no steps.
    QTest::newRow("fade text not a number is off and ends")
        << QStringList{"OFF", "fast", "slow", "OFF"} << 1.0 << EventKind::Note << QList<int>{90, 0} << QList<int>{90, 90, 0, 0};
    QTest::newRow("fade of 0 is off and ends")
        << QStringList{"OFF", "0", "0", "OFF"} << 1.0 << EventKind::CC << QList<int>{90} << QList<int>{90, 90};
}

void TestFadeTicks::ticks()
{
    QFETCH(QStringList, texts);
    QFETCH(double, coefficient);
    QFETCH(EventKind, kind);
    QFETCH(QList<int>, values);
    // For notes and aftertouch the controller text carries the note name, while CC uses the bare
    // number.
    const QString controller = kind == EventKind::CC ? "60" : "60 / C4";
    RuleSet rules({rule("5", Conversion::statusWord(kind), controller, "ALL", texts[0], texts[1], texts[2], texts[3])},
                  "1", coefficient);
    RecordingOutput out;
    Simulation sim(&out);
    sim.rules() = rules.source;
    qint64 clock = 1000;
    QTEST(play(sim, out, kind, 60, values, &clock), "published");
}

// Expects the first tick 50 ms after the event, nothing published before it, and nextTick -1 once
// no fade is running.
void TestFadeTicks::firstTickComesAfter50ms()
{
    RuleSet rules({rule("5", "CC", "7", "ALL", "OFF", "OFF", "OFF")});
    RecordingOutput out;
    Simulation sim(&out);
    sim.rules() = rules.source;
    sim.handleEvent(EventKind::CC, 7, 40, 1000);
    QCOMPARE(out.published, QList<int>{40});
    QCOMPARE(sim.nextTick(), 1050);
    sim.advance(1049);
    QCOMPARE(out.published, QList<int>{40});
    sim.advance(1050);
    QCOMPARE(out.published, (QList<int>{40, 40}));
    QVERIFY(!sim.isFading());
    QCOMPARE(sim.nextTick(), -1);

    // A late call plays every tick that is due, in order.
    RuleSet slow({rule("6", "CC", "8", "ALL", "OFF", "10")});
    sim.rules() = slow.source;
    out.published.clear();
    sim.handleEvent(EventKind::CC, 8, 35, 2000);
    sim.advance(2160);
    QCOMPARE(out.published, (QList<int>{10, 20, 30}));
    QCOMPARE(sim.nextTick(), 2200);
}

void TestFadeTicks::newFadeReplacesRunningOne_data()
{
    QTest::addColumn<EventKind>("kind");
    QTest::newRow("CC") << EventKind::CC;
    QTest::newRow("Note") << EventKind::Note;
    QTest::newRow("AT") << EventKind::AT;
}

// The toggled rule's fade toward 200 has reached 30 after ticks at 50, 100 and 150; the plain
// event for 0 then fades down from that 30, not from 200, publishing 20, 10 and 0.
void TestFadeTicks::newFadeReplacesRunningOne()
{
    // A toggled rule and a plain one for the same number: the plain event replaces the
    // running toggle fade, so only one fade runs and it ends.
    QFETCH(EventKind, kind);
    const QString word = Conversion::statusWord(kind);
    const QString controller = kind == EventKind::CC ? "60" : "60 / C4";
    RuleSet toggled({rule("5", word, controller, "ALL", "200", "10", "10", "ON")});
    RuleSet plain({rule("5", word, controller, "ALL", "OFF", "10", "10", "OFF")});
    RecordingOutput out;
    Simulation sim(&out);
    sim.rules() = toggled.source;
    sim.handleEvent(kind, 60, 100, 0);
    sim.advance(150);
    QCOMPARE(out.published, (QList<int>{10, 20, 30}));
    sim.rules() = plain.source;
    sim.handleEvent(kind, 60, 0, 160);
    // One late advance plays every tick still due, so the fade is sure to have ended.
    sim.advance(10000);
    QCOMPARE(out.published, (QList<int>{10, 20, 30, 20, 10, 0}));
    QVERIFY(!sim.isFading());
    QCOMPARE(sim.state(kind).currentValue(60), 0);
}

// Output 5 already holds 100, so the fade in 20 toward 150 starts there and gives 120, 140, 150;
// the next fade out 20 toward 60 starts from 150 and gives 130, 110, 90, 70, 60.
void TestFadeTicks::startsFromTheOutputsValue()
{
    RuleSet rules({rule("5", "CC", "7", "ALL", "OFF", "20", "20")});
    RecordingOutput out;
    out.values[5] = 100;
    Simulation sim(&out);
    sim.rules() = rules.source;
    qint64 clock = 0;
    QCOMPARE(play(sim, out, EventKind::CC, 7, {150}, &clock), (QList<int>{120, 140, 150}));
    QCOMPARE(play(sim, out, EventKind::CC, 7, {60}, &clock), (QList<int>{130, 110, 90, 70, 60}));
}

// Two ticks of fade in 5 reach 10, and the toggle now waits for a press that switches off; reset
// must bring back the unknown value -1 and a next press that switches on.
void TestFadeTicks::resetForgetsEverything()
{
    RuleSet rules({rule("5", "Note", "60 / C4", "ALL", "255", "5", "OFF", "ON")});
    RecordingOutput out;
    Simulation sim(&out);
    sim.rules() = rules.source;
    sim.handleEvent(EventKind::Note, 60, 100, 0);
    sim.advance(100);
    QCOMPARE(sim.state(EventKind::Note).currentValue(60), 10);
    QVERIFY(!sim.state(EventKind::Note).toggleNextOn(60));
    sim.reset();
    QVERIFY(!sim.isFading());
    QCOMPARE(sim.state(EventKind::Note).currentValue(60), -1);
    QVERIFY(sim.state(EventKind::Note).toggleNextOn(60));
    // The next press switches on again, from the output's value.
    out.values[5] = 0;
    out.published.clear();
    sim.handleEvent(EventKind::Note, 60, 100, 1000);
    // After reset the fade starts from output 5's value of 0, so the first tick at 1050 publishes
    // 5.
    sim.advance(1050);
    QCOMPARE(out.published, QList<int>{5});
}

// Numbers outside the 0 to 127 range, such as -1, 128 and 100000, must leave no state, no fade and
// no published value.
void TestFadeTicks::outOfRangeNumbersAreIgnored()
{
    RuleSet rules({rule("5", "CC", "7")});
    RecordingOutput out;
    Simulation sim(&out);
    sim.rules() = rules.source;
    for (int n : {-1, 128, 100000}) {
        sim.handleEvent(EventKind::CC, n, 50, 0);
        QCOMPARE(sim.state(EventKind::CC).currentValue(n), -1);
    }
    QVERIFY(!sim.isFading());
    QVERIFY(out.published.isEmpty());
}

QTEST_APPLESS_MAIN(TestFadeTicks)
#include "tst_fadeticks.moc"
