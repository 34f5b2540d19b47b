// Shared by the benchmarks that flood MIDI input from the sender process: the order check of
// its numbered control changes, the connection set-up and the process's resident memory.
#pragma once

#include "midiinput.h"
#include "midisenderprocess.h"

#include <QByteArray>
#include <QFile>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The sender's "seq" control changes carry their number in channel, controller and value.
struct SequenceCheck
{
    long received = 0;
    long expected = 0;
    long outOfOrder = 0;

    void take(int channel, long controller, long value)
    {
        const long number = long(channel - 1) << 14 | controller << 7 | value;
        if (number != expected)
            ++outOfOrder;
        expected = number + 1;
        ++received;
    }
};

// Opens the sender's port on `input` and sends note-off markers until one is counted in
// `markers`: a new JACK connection carries messages only from its next cycle on. Then lets late
// copies of the markers come in for `settleMs`. `wait` runs the event loop until its condition
// holds or its time is up.
inline bool connectSender(MidiInput &input, MidiSenderProcess &sender, const QString &client, const long &markers,
                          int settleMs, const std::function<bool(const std::function<bool()> &, int)> &wait,
                          const char *bench)
{
    if (!input.choose(client + QStringLiteral(":out"))) {
        std::fprintf(stderr, "%s: the sender's port did not open\n", bench);
        return false;
    }
    for (int attempt = 0; attempt < 100 && markers == 0; ++attempt) {
        sender.command("8F0101");
        wait([&] { return markers > 0; }, 200);
    }
    wait([] { return false; }, settleMs);
    if (markers == 0) {
        std::fprintf(stderr, "%s: the connection never carried a message\n", bench);
        return false;
    }
    return true;
}

inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The lateness of a 1 ms timer, tick by tick: how long the event loop kept it waiting.
class StallProbe
{
public:
    // Room for `capacity` ticks is written now, so that its pages are in before memory is measured.
    explicit StallProbe(std::size_t capacity) : lateNs(capacity)
    {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock->nsecsElapsed();
            if (ticks < lateNs.size())
                lateNs[ticks++] = std::max<qint64>(0, now - last - 1000000);
            last = now;
        });
    }
    // `started` must be running; it is the time the ticks are taken against.
    void start(const QElapsedTimer *started)
    {
        clock = started;
        last = clock->nsecsElapsed();
        tick.start();
    }
    void stop() { tick.stop(); }
    // The lateness of every tick taken, smallest first, in ns.
    std::vector<qint64> sorted() const
    {
        std::vector<qint64> taken(lateNs.begin(), lateNs.begin() + std::ptrdiff_t(ticks));
        std::sort(taken.begin(), taken.end());
        return taken;
    }

private:
    std::vector<qint64> lateNs;
    std::size_t ticks = 0;
    qint64 last = 0;
    const QElapsedTimer *clock = nullptr;
    QTimer tick;
};
