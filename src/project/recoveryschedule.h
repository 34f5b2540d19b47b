// When the next recovery copy is due: soon after unsaved changes begin, then at most once
// per interval while they go on. Time is given in milliseconds by the caller.
#pragma once

#include <QtGlobal>

class RecoverySchedule
{
public:
    static constexpr qint64 IntervalMs = 30000;

    // The table changed at `now`.
    void changed(qint64 now);
    // A copy was written at `now`; changes before it are in the copy.
    void written(qint64 now);
    // Milliseconds from `now` until a copy is due; 0 when it is due, -1 when nothing waits.
    qint64 delayUntilDue(qint64 now) const;

private:
    bool m_pending = false;
    bool m_everWritten = false;
    qint64 m_lastWrite = 0;
};
