// Prints medians for the conversion simulation: one event converted over a full table of
// 3072 rules, and one fade tick with 200 numbers fading into 200 fixtures of 8 channels
// (the registry's publishing included, painting excluded), and the same tick into the
// DMX monitor alone.
#include "benchrules.h"
#include "benchsupport.h"
#include "dmxmonitor.h"
#include "globaldata.h"
#include "registryoutput.h"
#include "rulemirror.h"
#include "ruletable.h"
#include "simulation.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTextStream>

namespace {

// 3072 enabled rules over the three kinds and numbers 0..126, each with fades of step 1;
// number 127 has no rule, so its events walk the whole mirror.
void fillRules(QStandardItemModel *rules)
{
    fillBenchRules(rules, 127, true, false);
}

// 200 fixtures of 8 channels on DMX 1..1024, as the stage would register them.
void fillFixtures()
{
    GlobalData &registry = GlobalData::instance();
    registry.clearFixture();
    for (int f = 0; f < 200; ++f) {
        LightFixture fixture;
        fixture.name = QStringLiteral("Fixture %1").arg(f, 3, 10, QLatin1Char('0'));
        for (int c = 0; c < 8; ++c)
            fixture.channels << DmxChannel{f * 8 + c + 1, (f * 8 + c) % 1024 + 1, QString(), 0};
        registry.addLightFixture(fixture);
    }
}

// Every value into the registry at once, as without batching.
class DirectOutput : public DmxOutput
{
public:
    int channelValue(int dmx) const override { return GlobalData::instance().getFixtureChannelValue(dmx); }
    void publish(int dmx, int value) override { GlobalData::instance().updateFixtureChannelValue(dmx, value); }
};

// 200 numbers (CC 0..127 and Note 0..71) with a fade of step 1 toward 255 or 0, so each
// tick moves them all.
void startFades(Simulation &sim, qint64 now)
{
    for (int n = 0; n < 128; ++n)
        sim.handleEvent(EventKind::CC, n, n % 2 ? 127 : 0, now);
    for (int n = 0; n < 72; ++n)
        sim.handleEvent(EventKind::Note, n, n % 2 ? 127 : 0, now);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QStandardItemModel rules(0, RuleTable::ColumnCount);
    fillRules(&rules);
    QList<MirrorEntry> mirror, controllerMirror;
    RuleMirror::rebuild(&rules, &mirror, &controllerMirror);
    fillFixtures();

    RegistryOutput registry;
    DirectOutput direct;
    Simulation sim(&registry);
    sim.rules() = RuleSource{&rules, &mirror, QStringLiteral("1"), 2.01};

    // Means of 200 events, the median of 15 runs.
    int n = 0;
    const double eventMs = medianMs(15, [] {}, [&] {
        for (int i = 0; i < 200; ++i) {
            sim.handleEvent(EventKind::Note, n, 100, 0);
            n = (n + 37) % 127;
        }
    }) / 200;
    out << "simulation: one Note event over 3072 rules: " << eventMs << " ms (target < 0.5 ms)\n";
    const double noRuleMs = medianMs(15, [] {}, [&] {
        for (int i = 0; i < 200; ++i)
            sim.handleEvent(EventKind::CC, 127, 100, 0);
    }) / 200;
    out << "simulation: one CC event no rule answers (whole mirror walked): " << noRuleMs << " ms\n";
    // After a Controller edit the index moves one row; after rows are inserted or removed
    // the first event reads the whole table once.
    QStandardItem *edited = rules.item(3000, RuleTable::Controller);
    const double editedMs = medianMs(15, [&] { edited->setText(edited->text() == "5 / X" ? "6 / X" : "5 / X"); },
                                     [&] { sim.handleEvent(EventKind::Note, 5, 100, 0); });
    out << "simulation: first event after a Controller edit: " << editedMs << " ms\n";
    const double resetMs = medianMs(15, [&] { rules.insertRow(3072); rules.removeRow(3072); },
                                    [&] { sim.handleEvent(EventKind::Note, 5, 100, 0); });
    out << "simulation: first event after rows are inserted or removed: " << resetMs << " ms\n";

    // Fade ticks: every number fades by 1 per tick, so none ends while measured.
    qint64 clock = 0;
    sim.reset();
    startFades(sim, clock);
    const double tickMs = medianMs(31, [] {}, [&] {
        clock += FadeState::TickMs;
        sim.advance(clock);
    });
    out << "simulation: one fade tick, 200 fades into 200 fixtures: " << tickMs << " ms (target < 0.2 ms)\n";
    sim.setOutput(&direct);
    const double directMs = medianMs(31, [] {}, [&] {
        clock += FadeState::TickMs;
        sim.advance(clock);
    });
    out << "simulation: the same tick, each value walking the registry: " << directMs << " ms\n";

    DmxMonitor monitor;
    monitor.rules() = sim.rules();
    clock = 0;
    startFades(monitor.simulation(), clock);
    const double monitorMs = medianMs(31, [] {}, [&] {
        clock += FadeState::TickMs;
        monitor.advance(clock);
    });
    out << "simulation: one fade tick, 200 fades into the DMX monitor: " << monitorMs << " ms\n";
    return 0;
}
