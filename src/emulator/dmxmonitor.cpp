/*
 * Holds the 1024 channel values as the box would output them, acting as the DmxOutput its own
 * Simulation is built with. publish() clamps and stores a value, sets the dirty flag that
 * takeChanged() clears, and queues the channel; flush() passes that queue to batchReady.
 * refreshDriven() marks the channels an enabled mirror rule targets.
 */
#include "dmxmonitor.h"

#include "rulemirror.h"

#include <algorithm>

DmxMonitor::DmxMonitor() : sim(this), values(Channels + 1, 0), driven(Channels + 1) {}

void DmxMonitor::refreshDriven()
{
    driven.fill(false);
    if (!sim.rules().mirror)
        return;
    static const QString k1 = QStringLiteral("column1"), k9 = QStringLiteral("column9");
    for (const MirrorEntry &entry : *sim.rules().mirror) {
        if (entry.value(k9) != QLatin1String("ON"))
            continue;
        const int dmx = RuleMirror::ruleDmxChannel(entry.value(k1));
        if (dmx >= 1 && dmx <= Channels)
            driven.setBit(dmx);
    }
}

void DmxMonitor::reset()
{
    sim.reset();
    // Nonzero channels are gathered before zeroing, so batchReady hears of each one that falls to
    // 0.
    QList<QPair<int, int>> cleared;
    for (int dmx = 1; dmx <= Channels; ++dmx) {
        if (values.at(dmx) != 0)
            cleared.append({dmx, 0});
    }
    values.fill(0);
    batch.clear();
    changed = true;
    if (batchReady && !cleared.isEmpty())
        batchReady(cleared);
}

int DmxMonitor::value(int channel) const
{
    return channel >= 1 && channel <= Channels ? values.at(channel) : 0;
}

bool DmxMonitor::isDriven(int channel) const
{
    return channel >= 1 && channel <= Channels && driven.testBit(channel);
}

bool DmxMonitor::takeChanged()
{
    const bool was = changed;
    changed = false;
    return was;
}

void DmxMonitor::publish(int dmx, int value)
{
    if (dmx < 1 || dmx > Channels)
        return;
    const quint8 v = quint8(std::clamp(value, 0, 255));
    if (values.at(dmx) == v)
        return;
    values[dmx] = v;
    changed = true;
    // A channel changed twice before a flush keeps its first place with its last value: 5→100 then
    // 5→40 queues one pair (5, 40).
    const auto same = std::find_if(batch.begin(), batch.end(), [dmx](const QPair<int, int> &p) { return p.first == dmx; });
    if (same != batch.end())
        same->second = v;
    else
        batch.append({dmx, int(v)});
}

void DmxMonitor::flush()
{
    if (batch.isEmpty())
        return;
    QList<QPair<int, int>> done;
    done.swap(batch);
    if (batchReady)
        batchReady(done);
}
