// Hands decoded MIDI input from the service's thread to the main thread: the service's
// thread decodes and queues, the main thread takes the messages in batches, in order.
#pragma once

#include "midimessage.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class MidiInputQueue
{
public:
    struct Entry
    {
        MidiMessage message;
        qint64 arrivalNs = 0;   // steady clock, as QElapsedTimer counts
    };

    // Past this many waiting messages the oldest are dropped (and counted): a consumer that
    // stops draining costs a bounded amount of memory.
    static constexpr std::size_t DefaultCapacity = 65536;

    explicit MidiInputQueue(std::size_t capacity = DefaultCapacity);

    // Called (on the pushing thread, outside the lock) when the queue was idle and now holds
    // a message: one wake-up per batch, however fast messages come.
    void setWake(std::function<void()> wake);

    // Service thread: decodes the bytes (running status; clock, active sensing, all other
    // real-time bytes and system common ignored; note on with velocity 0 is a note off) and
    // queues every channel message. SysEx is skipped.
    void push(const QByteArray &bytes, qint64 arrivalNs);

    // Main thread: up to `max` messages, oldest first. `more` tells whether some still wait;
    // the caller then takes them without being woken again.
    std::vector<Entry> take(std::size_t max, bool *more);

    // Forgets the waiting messages and the decoder's state (for a newly opened port).
    void clear();

    quint64 dropped() const;

    static qint64 now();

private:
    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::deque<Entry> m_entries;
    MidiStreamDecoder m_decoder;
    std::function<void()> m_wake;
    bool m_wakePending = false;
    quint64 m_dropped = 0;
};
