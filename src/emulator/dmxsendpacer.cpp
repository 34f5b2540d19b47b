/*
 * Computes a universe's next due frame from its last send and whether values changed since;
 * restart forgets the last send.
 */
#include "dmxsendpacer.h"

#include <limits>

qint64 DmxSendPacer::nextDue() const
{
    if (!everSent)
        return std::numeric_limits<qint64>::min();
    return lastSent + (changed ? MinIntervalMs : RefreshMs);
}

void DmxSendPacer::sent(qint64 now)
{
    everSent = true;
    changed = false;
    lastSent = now;
}

void DmxSendPacer::restart()
{
    everSent = false;
    changed = true;
}
