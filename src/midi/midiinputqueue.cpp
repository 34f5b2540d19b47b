/*
 * Implements the hand-over between the service's thread and the main thread, with one mutex
 * guarding every member. push decodes, drops SysEx, bounds the deque by dropping the oldest entry,
 * and arranges at most one wake call until take empties the queue. take moves up to `max` entries
 * out, oldest first. clear resets the entries, the decoder and the wake flag together.
 */
#include "midiinputqueue.h"

#include <chrono>

// A capacity of 0 becomes 1, so the drop-oldest step in push always leaves room for the new entry.
MidiInputQueue::MidiInputQueue(std::size_t capacity) : m_capacity(capacity ? capacity : 1) {}

void MidiInputQueue::setWake(std::function<void()> wake)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_wake = std::move(wake);
}

qint64 MidiInputQueue::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MidiInputQueue::push(const QByteArray &bytes, qint64 arrivalNs)
{
    // The wake function is copied under the lock and called after it is released, so a wake that
    // locks the queue itself does not block on this non-recursive mutex.
    std::function<void()> wake;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        for (MidiMessage &message : m_decoder.feed(bytes)) {
            if (message.kind() == MidiMessage::Kind::SysEx)
                continue;
            // With capacity 2 and two entries waiting, a third message pops the oldest and counts
            // one drop.
            if (m_entries.size() >= m_capacity) {
                m_entries.pop_front();
                ++m_dropped;
            }
            m_entries.push_back({std::move(message), arrivalNs});
        }
        // m_wakePending stays set until take leaves the queue empty, so a burst of pushes gives
        // one wake.
        if (!m_entries.empty() && !m_wakePending && m_wake) {
            m_wakePending = true;
            wake = m_wake;
        }
    }
    if (wake)
        wake();
}

std::vector<MidiInputQueue::Entry> MidiInputQueue::take(std::size_t max, bool *more)
{
    std::vector<Entry> batch;
    const std::lock_guard<std::mutex> guard(m_lock);
    const std::size_t count = std::min(max, m_entries.size());
    batch.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch.push_back(std::move(m_entries.front()));
        m_entries.pop_front();
    }
    const bool left = !m_entries.empty();
    // Once empty the next push wakes the consumer again; while messages wait it keeps taking.
    if (!left)
        m_wakePending = false;
    if (more)
        *more = left;
    return batch;
}

void MidiInputQueue::clear()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
    m_decoder.reset();
    m_wakePending = false;
}

quint64 MidiInputQueue::dropped() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped;
}
