// Which rule fires, under load: a sender process plays 10,000 control changes a second for
// 10 s over a JACK server of our own (dummy driver) into the program's MIDI input, on to the
// emulator's engine, the message panel (shown) and the lit rows of the main window's rule
// table (shown, 3072 rules, 8 for each controller). Prints the longest stall of the event
// loop (lateness of a 1 ms timer), the memory before and after, how many messages reached
// the engine and whether in order, and the repaints a second of the panel and of the table.
#include "benchrules.h"
#include "benchsupport.h"
#include "jackserver.h"
#include "light_form.h"
#include "midiinput.h"
#include "midimessagelog.h"
#include "midimessagepanel.h"
#include "midisenderprocess.h"
#include "rtmidisink.h"
#include "senderrun.h"
#include "widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rate = 10000;
constexpr int Seconds = 10;
constexpr int Count = Rate * Seconds;

// Counts the paint events of a widget per second of `clock`.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget *target, const QElapsedTimer *clock) : clock(clock) { target->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && clock->isValid()) {
            const size_t second = size_t(clock->elapsed() / 1000);
            if (perSecond.size() <= second)
                perSecond.resize(second + 1, 0);
            ++perSecond[second];
        }
        return false;
    }
    // The busiest whole second among the first `seconds`, and the mean over them.
    int most(int seconds) const
    {
        int m = 0;
        for (int s = 0; s < seconds && s < int(perSecond.size()); ++s)
            m = std::max(m, perSecond[size_t(s)]);
        return m;
    }
    double mean(int seconds) const
    {
        long sum = 0;
        for (int s = 0; s < seconds && s < int(perSecond.size()); ++s)
            sum += perSecond[size_t(s)];
        return double(sum) / seconds;
    }

private:
    const QElapsedTimer *clock;
    std::vector<int> perSecond;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    refuseMessageBoxes();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    JackServer jack;
    if (!jack.isRunning()) {
        std::fprintf(stderr, "bench_rulewatch: jackd with the dummy driver did not start\n");
        return 1;
    }
    int result = 0;
    {
        Widget w;
        fillBenchRules(w.ruleModel, 128, false, true);
        w.resize(1280, 720);
        w.show();
        w.on_pushButton_4_clicked();
        light_Form *emulator = w.emulatorWindow;
        emulator->showNormal();
        emulator->resize(1280, 720);
        emulator->on_pushButton_7_clicked();
        MidiMessagePanel *panel = emulator->messagePanel;
        waitFor([] { return false; }, 300);

        const QString client = QStringLiteral("lumetra-bench-rules");
        MidiSenderProcess sender(QStringLiteral(LUMETRA_MIDI_SENDER));
        if (!sender.start(client)) {
            std::fprintf(stderr, "bench_rulewatch: the sender did not start\n");
            return 1;
        }
        // The program's input path: the input hands batches to the engine, as the emulator does.
        MidiInput input;
        qint64 engineNs = 0, worstBatchNs = 0;
        QObject::connect(&input, &MidiInput::received, &input, [&, emulator](const QList<MidiInputQueue::Entry> &batch) {
            QElapsedTimer t;
            t.start();
            for (const MidiInputQueue::Entry &entry : batch)
                emulator->engine.midiIn(entry.message, emulator->simClock());
            engineNs += t.nsecsElapsed();
            worstBatchNs = std::max(worstBatchNs, t.nsecsElapsed());
        });
        SequenceCheck seq;
        long markers = 0;
        long lit = 0;
        QObject::connect(&emulator->engine, &EmulatorEngine::reported, &input, [&](const MidiLogEntry &e) {
            if (e.direction != MidiLogEntry::Direction::In)
                return;
            if (e.event != QLatin1String("CC")) {
                ++markers;
                return;
            }
            seq.take(e.channel, e.number.toLong(), e.value.toLong());
            lit += e.sns.size();
        });
        if (!connectSender(input, sender, client, markers, 500, waitFor, "bench_rulewatch"))
            return 1;

        QElapsedTimer clock;
        PaintCounter panelPaints(panel->tableView->viewport(), &clock);
        PaintCounter tablePaints(w.findChild<QTableView *>(QStringLiteral("tableView"))->viewport(), &clock);
        StallProbe stalls(Seconds * 4000);
        const long rssBefore = residentKb();
        clock.start();
        stalls.start(&clock);
        sender.post(QByteArray("seq ") + QByteArray::number(Count) + ' ' + QByteArray::number(Rate));
        // Half-way, the log has long been full: memory from there on must stay flat.
        long rssHalfWay = -1;
        QTimer::singleShot(Seconds * 500, [&] { rssHalfWay = residentKb(); });
        const bool all = waitFor([&] { return seq.expected >= Count; }, (Seconds + 20) * 1000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The panel and the lit rows catch up and go out.
        waitFor([] { return false; }, 1000);
        stalls.stop();
        const long rssAfter = residentKb();

        std::printf("bench_rulewatch: %d control changes at %d/s from a sender process over JACK (dummy driver) into\n"
                    "  MIDI input -> emulator engine -> message panel (shown) + lit rows of the rule table (shown, 3072 rules)\n",
                    Count, Rate);
        std::printf("  reached the engine: %ld of %d in %.1f s, %ld out of order, %llu dropped by the input queue%s;"
                    " %ld rule matches lit\n",
                    seq.received, Count, seconds, seq.outOfOrder, static_cast<unsigned long long>(input.dropped()),
                    all ? "" : " (timed out)", lit);
        const std::vector<qint64> lateNs = stalls.sorted();
        std::printf("  longest event-loop stall (lateness of a 1 ms timer over %lld ticks): %.1f ms (target <= 50 ms);"
                    " 99.9th percentile %.2f ms\n",
                    static_cast<long long>(lateNs.size()), lateNs.back() / 1e6, lateNs.at(lateNs.size() * 999 / 1000) / 1e6);
        std::printf("  resident memory at start %ld kB (empty log), half-way %ld kB (log full), at end %ld kB (%+ld kB since"
                    " half-way)\n",
                    rssBefore, rssHalfWay, rssAfter, rssAfter - rssHalfWay);
        std::printf("  panel repaints a second: at most %d, mean %.1f (target <= 60); rule table repaints a second:"
                    " at most %d, mean %.1f\n",
                    panelPaints.most(Seconds), panelPaints.mean(Seconds), tablePaints.most(Seconds), tablePaints.mean(Seconds));
        std::printf("  time in the engine with the panel's and the table's bookkeeping: %.2f s (%.1f us a message),"
                    " longest batch (up to %d messages) %.1f ms\n",
                    engineNs / 1e9, engineNs / 1e3 / std::max(1L, seq.received), MidiInput::BatchSize, worstBatchNs / 1e6);
        std::printf("  panel rows: %d (the newest %d kept)\n", emulator->messageLog->rowCount(), MidiMessageLog::Limit);
        if (!all || seq.outOfOrder || seq.received != Count)
            result = 1;
        sender.stop();
        input.choose(QString());
    }
    return result;
}
