// Lets a view follow a fast stream at most once per frame: changes are marked as they
// come and shown together when the next frame is due. Time is given in ms by the caller.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

class FramePacer
{
public:
    // Under 60 frames a second.
    static constexpr qint64 FrameMs = 17;

    // Something changed at `now`.
    void mark(qint64 now)
    {
        if (!pending) {
            pending = true;
            since = now;
        }
    }
    bool isPending() const { return pending; }
    // When the next frame is due; -1 while nothing waits.
    qint64 nextFrame() const { return pending ? std::max(since, earliest()) : -1; }
    // The earliest time a frame may follow the last one.
    qint64 earliest() const { return last == Never ? std::numeric_limits<qint64>::min() : last + FrameMs; }
    // True when a frame is due at `now`; it then counts as shown.
    bool takeFrame(qint64 now)
    {
        if (!pending || now < nextFrame())
            return false;
        pending = false;
        last = now;
        return true;
    }
    // A frame shown at `now` for a reason of the caller's own (nothing pending needed).
    void shown(qint64 now)
    {
        pending = false;
        last = now;
    }
    void reset() { *this = FramePacer(); }

private:
    static constexpr qint64 Never = std::numeric_limits<qint64>::min();
    bool pending = false;
    qint64 since = 0;
    qint64 last = Never;
};
