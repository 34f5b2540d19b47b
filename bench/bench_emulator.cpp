// Prints medians for the emulator: rebuilding both rule mirrors, one DMX cell change with
// 200 fixtures of 8 channels, one message-log row, one sendMsg through a JACK server with
// the dummy driver, and start-up to the main window shown with the emulator's share of it.
#include "benchsupport.h"
#include "fixturedetailsdialog.h"
#include "globaldata.h"
#include "jackserver.h"
#include "light_form.h"
#include "qmidiout.h"
#include "rtmidisink.h"
#include "ruletable.h"
#include "widget.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Median of `runs` samples, each the mean of `repeat` calls of work, in microseconds.
double medianUs(int runs, int repeat, const std::function<void()> &work)
{
    // Each sample times `repeat` calls of `work` as one block, so dividing by `repeat` gives the
    // cost of one call; for example, 2 ms over 200 calls becomes 1000 * 2 / 200 = 10 us.
    return 1000.0 * medianMs(runs, [] {}, [&] {
        for (int i = 0; i < repeat; ++i)
            work();
    }) / repeat;
}

// Columns 1 onward are overwritten from `rule`, whose entries line up with column indices, so its
// first entry is never written. Every third row (r % 3 == 0) is CC and the rest are Note, and the
// DMX column cycles through 1..1024.
void fillRules(QStandardItemModel *rules)
{
    RuleTable::fillEmptyRules(rules);
    for (int r = 0; r < RuleTable::RowCount; ++r) {
        const QStringList rule{QString::number(r + 1), QString::number(r % 1024 + 1), r % 3 ? "Note" : "CC",
                               "60 / C4", "1", "OFF", "0", "0", "OFF", "ON"};
        for (int c = 1; c < RuleTable::ColumnCount; ++c)
            rules->item(r, c)->setText(rule.at(c));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    refuseMessageBoxes();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QTextStream out(stdout);
    // The port's diagnostics would be most of what a send costs here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    QStandardItemModel rules(0, RuleTable::ColumnCount);
    fillRules(&rules);
    light_Form window;
    window.setTableModel(&rules);
    // Builds now what the window would build on first show, so that cost stays out of the mirror
    // timings below.
    window.ensureBuilt();

    // The setup clears both mirrors before each run, so every sample rebuilds them from nothing.
    out << "emulator: build both mirrors from 3072 rows: "
        << medianMs(31, [&] { window.ruleMirror.clear(); window.controllerMirror.clear(); },
                    [&] { window.extractColumnsDataToMember(); })
        << " ms (median of 31)\n";
    int edit = 0;
    out << "emulator: rebuild both mirrors after one rule edit: "
        << medianMs(31, [&] {
                        ++edit;
                        rules.item(edit % 3072, 1)->setText(QString::number(edit % 1024 + 1));
                    },
                    [&] { window.extractColumnsDataToMember(); })
        << " ms (median of 31)\n";

    // Serial numbers run 1..1600 and map to DMX sn % 1024 + 1, so DMX numbers repeat. For example,
    // fixture 0's first channel is sn 1 on DMX 2, and sn 1024 wraps to DMX 1.
    for (int f = 0; f < 200; ++f) {
        LightFixture fixture;
        fixture.name = QStringLiteral("Fixture %1").arg(f, 3, 10, QLatin1Char('0'));
        FixtureData record;
        record.fixtureName = fixture.name;
        for (int c = 0; c < 8; ++c) {
            const int sn = f * 8 + c + 1;
            fixture.channels << DmxChannel{sn, sn % 1024 + 1, QString(), 0};
            record.selectedChannels << ChannelInfo{QString::number(sn), sn % 1024 + 1, QString()};
        }
        fixture.redDmxChannel = fixture.channels.first().dmxChannel;
        GlobalData::instance().addLightFixture(fixture);
        window.fixtureDataList << record;
    }
    // The zero-padded names make f = 100 into "Fixture 100".
    window.showFixtureDetails(QStringLiteral("Fixture 100"));
    int dmx = 1;
    // Rule 805 is sn 805, which is fixture 100 (the one shown), channel 4: 100 * 8 + 4 + 1.
    out << "emulator: change_table_data, 200 fixtures x 8 channels: "
        << medianUs(31, 200, [&] { window.change_table_data(805, 1, QString::number(dmx++ % 1024 + 1)); })
        << " us (median of 31 x 200)\n";
    // Serial numbers stop at 1600, so rule 3000 matches no fixture.
    out << "emulator: change_table_data of a rule no fixture uses: "
        << medianUs(31, 200, [&] { window.change_table_data(3000, 1, QStringLiteral("7")); }) << " us\n";

    // Fills the log first, so the timed appends land on a full log.
    for (int i = 0; i < 10000; ++i)
        window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("64"));
    out << "emulator: append one log row to a full log (hidden panel): "
        << medianUs(31, 1000, [&] { window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("64")); })
        << " us\n";
    // The appends after this call are reported as the panel-shown case.
    window.on_pushButton_7_clicked();
    out << "emulator: append one log row to a full log (panel shown): "
        << medianUs(31, 200, [&] { window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("64")); })
        << " us\n";

    {
        // Forces the JACK backend for this block only; it is put back to Unspecified below, so the
        // windows created later use the default.
        RtMidiSink::setForcedApi(RtMidiSink::Jack);
        JackServer jack;
        if (jack.isRunning() && jack.startDestinations(QStringLiteral(LUMETRA_MIDI_RECORDER), 1)) {
            QMidiOut midi;
            if (midi.connect(0)) {
                const QByteArray note = QByteArray::fromHex("903C64");
                out << "midi: one sendMsg through JACK (logging off): "
                    << medianUs(31, 50, [&] { midi.sendMsg(note); }) << " us\n";
            }
        } else {
            out << "midi: no JACK server, sendMsg not measured\n";
        }
        RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
    }

    // Start-up: the main window from construction to shown, and within it the emulator's
    // part (its window created hidden and handed the models), in the same runs.
    QList<double> shown;
    QList<double> emulatorPart;
    // Each run times the main window up to exposure, destroys it, and then separately times a
    // hidden emulator window handed the models. The share is part / (total - part); for example,
    // 120 ms total with 20 ms for the emulator gives 20%.
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto widget = std::make_unique<Widget>();
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget.get()))
            qFatal("main window not shown");
        shown << timer.nsecsElapsed() / 1e6;
        widget.reset();
        timer.restart();
        auto alone = std::make_unique<light_Form>();
        alone->setTableModel(&rules);
        alone->setAbNameModel(&rules);
        emulatorPart << timer.nsecsElapsed() / 1e6;
    }
    std::sort(shown.begin(), shown.end());
    std::sort(emulatorPart.begin(), emulatorPart.end());
    const double total = shown.at(shown.size() / 2);
    const double part = emulatorPart.at(emulatorPart.size() / 2);
    out << "startup: main window constructed and shown: " << total << " ms; of it the hidden emulator window: "
        << part << " ms (" << 100.0 * part / (total - part) << " % over the window without it)\n";
    // A fresh window is timed on its own, so only its first-show build is counted.
    QElapsedTimer firstShow;
    light_Form fresh;
    firstShow.start();
    fresh.ensureBuilt();
    out << "startup: what the emulator builds on first show instead: " << firstShow.nsecsElapsed() / 1e6 << " ms\n";
    return 0;
}
