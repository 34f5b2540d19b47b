// MIDI input under load: a sender process plays 10,000 control changes a second for 10 s
// into MidiInput over a JACK server of our own (dummy driver). Prints the worst lateness of a
// 1 ms timer on the receiving event loop, the memory before and after, and whether every
// message arrived, in order.
#include "jackserver.h"
#include "midiinput.h"
#include "midisenderprocess.h"
#include "rtmidisink.h"
#include "senderrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Rate = 10000;
constexpr int Seconds = 10;
constexpr int Count = Rate * Seconds;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until `done` holds or `timeoutMs` passed; it sleeps between events.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;   // lets the loop look at the time when nothing else happens
    wake.start(50);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    JackServer jack;
    if (!jack.isRunning()) {
        std::fprintf(stderr, "bench_midiinput: jackd with the dummy driver did not start\n");
        return 1;
    }
    int result = 0;
    {
        const QString client = QStringLiteral("lumetra-bench-sender");
        MidiSenderProcess sender(QStringLiteral(LUMETRA_MIDI_SENDER));
        if (!sender.start(client)) {
            std::fprintf(stderr, "bench_midiinput: the sender did not start\n");
            return 1;
        }
        MidiInput input;
        SequenceCheck seq;
        long markers = 0;
        long batches = 0;
        int largestBatch = 0;
        QObject::connect(&input, &MidiInput::received, &input, [&](const QList<MidiInputQueue::Entry> &batch) {
            ++batches;
            largestBatch = std::max(largestBatch, int(batch.size()));
            for (const MidiInputQueue::Entry &entry : batch) {
                const MidiMessage &m = entry.message;
                if (m.kind() == MidiMessage::Kind::NoteOff) {
                    ++markers;
                    continue;
                }
                seq.take(m.channel(), m.number(), m.value());
            }
        });
        if (!connectSender(input, sender, client, markers, 300, runUntil, "bench_midiinput"))
            return 1;

        // The figures' own storage is taken before memory is measured.
        StallProbe stalls(Seconds * 2000);
        const long rssBefore = residentKb();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        stalls.start(&clock);
        sender.post(QByteArray("seq ") + QByteArray::number(Count) + ' ' + QByteArray::number(Rate));
        const bool all = runUntil([&] { return seq.expected >= Count; }, (Seconds + 20) * 1000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        stalls.stop();
        runUntil([] { return false; }, 200);
        const long rssAfter = residentKb();

        std::printf("bench_midiinput: %d control changes at %d/s from a sender process over JACK (dummy driver)\n",
                    Count, Rate);
        std::printf("  received %ld of %d in %.1f s, %ld out of order, %llu dropped by the queue%s\n", seq.received, Count,
                    seconds, seq.outOfOrder, static_cast<unsigned long long>(input.dropped()), all ? "" : " (timed out)");
        std::printf("  %ld batches, largest %d messages; %.2f s of CPU time (both threads, with the 1 ms timer)\n", batches,
                    largestBatch, cpu);
        const std::vector<qint64> lateNs = stalls.sorted();
        std::printf("  lateness of a 1 ms timer over %lld ticks: worst %.1f ms, 99.9th percentile %.2f ms, median %.2f ms\n",
                    static_cast<long long>(lateNs.size()), lateNs.back() / 1e6,
                    lateNs.at(lateNs.size() * 999 / 1000) / 1e6, lateNs.at(lateNs.size() / 2) / 1e6);
        std::printf("  resident memory before %ld kB, after %ld kB (%+ld kB)\n", rssBefore, rssAfter, rssAfter - rssBefore);
        if (!all || seq.outOfOrder || seq.received != Count)
            result = 1;
        sender.stop();
        input.choose(QString());
    }
    return result;
}
