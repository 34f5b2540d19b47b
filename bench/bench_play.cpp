// Prints medians for playing the emulator window over a full table of 3072 rules with 200
// fixtures on the stage and the DMX monitor open: one key event through the window, one fade
// tick (painting excluded), 16 faders swept 0..127 together (the program's CPU time per value
// change, computing alone and with the stage and monitor painting at 60 frames a second), and
// one full repaint of the DMX monitor into an image.
#include "benchrules.h"
#include "benchsupport.h"
#include "dmxmonitorview.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midisink.h"
#include "nullsink.h"
#include "qmidiout.h"
#include "ruletable.h"

#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextStream>

#include <ctime>
#include <memory>

namespace {

// 200 fixtures of Red, Green, Blue and Brightness on DMX 1..800, each an item on the stage.
void fillStage(light_Form &window)
{
    GlobalData &registry = GlobalData::instance();
    registry.clearFixture();
    for (int f = 0; f < 200; ++f) {
        LightFixture fixture;
        fixture.name = QStringLiteral("Fixture %1").arg(f, 3, 10, QLatin1Char('0'));
        for (int c = 0; c < 4; ++c)
            fixture.channels << DmxChannel{f * 4 + c + 1, f * 4 + c + 1, QString(), 0};
        fixture.redDmxChannel = f * 4 + 1;
        fixture.greenDmxChannel = f * 4 + 2;
        fixture.blueDmxChannel = f * 4 + 3;
        fixture.brightnessDmxChannel = f * 4 + 4;
        registry.addLightFixture(fixture);
        auto *item = new FixtureItem(fixture.name);
        item->setPos(10 + 60 * (f % 20), 10 + 40 * (f / 20));
        window.scene->addItem(item);
        window.fixtureItems << item;
    }
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    refuseMessageBoxes();
    QTextStream out(stdout);
    MidiSink::setFactory([] { return std::make_unique<NullSink>(); });
    // The port's diagnostics would be most of what a send costs here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    QStandardItemModel rules(0, RuleTable::ColumnCount);
    // Every kind and number 0..127 has 8 rules; CC rules jump, Note and AT rules fade by 1 a
    // tick, so that a fade runs for 254 ticks.
    fillBenchRules(&rules, 128, false, true);
    light_Form window;
    window.setTableModel(&rules);
    window.resize(1600, 1000);
    window.show();
    window.extractColumnsDataToMember();
    window.coefficient = 2.01;
    window.midiOut->connect(0);
    window.engine.setConnected(true, 0);
    fillStage(window);
    window.selectFixture(window.fixtureItems.first());
    window.showFixtureDetails(window.currentFixture->getFixtureName());
    window.showDmxMonitor();
    window.monitorView->resize(1700, 1000);
    qint64 clock = 0;
    window.simClock = [&clock] { return clock; };
    window.parseNoteModeMappings();
    QApplication::processEvents();

    // One key press through the window: sent, logged, converted over the table, published.
    int note = 0;
    const double keyMs = medianMs(15, [] {}, [&] {
        for (int i = 0; i < 100; ++i) {
            Q_EMIT window.noteKeyboard->noteOn(note, 100);
            note = (note + 37) % 128;
        }
    }) / 100;
    out << "play: one key press through the window over 3072 rules: " << keyMs << " ms (target < 0.5 ms)\n";

    // One tick of 200 fades (Note 0..127, AT 0..71) on the window's path, painting excluded.
    window.resetSimulation();
    for (int n = 0; n < 128; ++n)
        window.updateFixtureDmxValue_note(n, 127);
    for (int n = 0; n < 72; ++n)
        window.updateFixtureDmxValue_at(n, 127);
    const double tickMs = medianMs(31, [] {}, [&] {
        clock += 50;
        window.advanceFades();
    });
    out << "play: one fade tick, 200 fades, 200 fixtures on the stage and the monitor: " << tickMs
        << " ms (target < 0.2 ms)\n";
    window.resetSimulation();
    QApplication::processEvents();

    // 16 faders swept 0..127 together: each value change goes through the fader itself (its
    // value label, send, convert, log). First computing alone, then paced at 60 steps a second
    // so that the stage and the monitor paint as they would while a user drags.
    const auto sweep = [&](bool paced) {
        const double start = cpuMs();
        for (int v = 0; v <= 127; ++v) {
            for (int c = 0; c < 16; ++c)
                window.faderSliders.at(c)->setValue(v);
            if (paced) {
                // Waits in the event loop, so that only the work done in it is counted.
                QEventLoop frame;
                QTimer::singleShot(16, &frame, &QEventLoop::quit);
                frame.exec();
            }
        }
        return (cpuMs() - start) / (16 * 128);
    };
    QList<double> alone, painted;
    for (int i = 0; i < 5; ++i)
        alone << sweep(false);
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        painted << sweep(true);
    window.monitorView->hide();
    QList<double> stageOnly;
    for (int i = 0; i < 3; ++i)
        stageOnly << sweep(true);
    window.monitorView->show();
    std::sort(alone.begin(), alone.end());
    std::sort(painted.begin(), painted.end());
    std::sort(stageOnly.begin(), stageOnly.end());
    out << "play: 16 faders swept, CPU per value change, computing alone: " << alone.at(alone.size() / 2) * 1000
        << " us\n";
    out << "play: 16 faders swept at 60 steps/s, CPU per value change with stage and monitor painting: "
        << painted.at(painted.size() / 2) * 1000 << " us\n";
    out << "play: the same with the monitor closed (the stage's share): " << stageOnly.at(stageOnly.size() / 2) * 1000
        << " us\n";

    // One full repaint of the monitor's visible cells into an image of its size.
    DmxMonitorView *view = window.monitorView;
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const double frameMs = medianMs(31, [] {}, [&] {
        QPainter painter(&image);
        view->paintArea(&painter, image.rect());
    });
    out << "play: DMX monitor repaint, " << view->viewport()->width() << " x " << view->viewport()->height()
        << " pixels: " << frameMs << " ms (target < 4 ms)\n";
    MidiSink::setFactory({});
    return 0;
}
