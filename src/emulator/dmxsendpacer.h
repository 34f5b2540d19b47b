// When one universe sends its next frame: on change, at most 44 frames a second, and at
// least once a second while nothing changes, so receivers never take silence for loss.
// Time comes in as an argument (ms on any steady clock).
#pragma once

#include <QtGlobal>

class DmxSendPacer
{
public:
    // 1000 / 44 rounded up: no second holds more than 44 frames.
    static constexpr qint64 MinIntervalMs = 23;
    static constexpr qint64 RefreshMs = 1000;

    // The values changed: a frame is due as soon as the rate allows.
    void markChanged() { changed = true; }
    bool isChanged() const { return changed; }
    bool due(qint64 now) const { return now >= nextDue(); }
    // The time the next frame is due; before the first frame, at once (the smallest time).
    qint64 nextDue() const;
    // A frame went out at `now`.
    void sent(qint64 now);
    // Starts over: the next frame goes out at once.
    void restart();

private:
    bool everSent = false;
    bool changed = true;
    qint64 lastSent = 0;
};
