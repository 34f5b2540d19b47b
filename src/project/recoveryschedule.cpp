/*
 * Marks changes as pending. The first change before any write is due at once, and later ones
 * IntervalMs after the last write.
 */
#include "recoveryschedule.h"

#include <algorithm>

void RecoverySchedule::changed(qint64)
{
    m_pending = true;
}

void RecoverySchedule::written(qint64 now)
{
    m_pending = false;
    m_everWritten = true;
    m_lastWrite = now;
}

qint64 RecoverySchedule::delayUntilDue(qint64 now) const
{
    if (!m_pending)
        return -1;
    if (!m_everWritten)
        return 0;
    return std::max<qint64>(0, m_lastWrite + IntervalMs - now);
}
