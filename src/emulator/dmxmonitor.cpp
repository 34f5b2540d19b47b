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
    values.fill(0);
    changed = true;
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
    if (values.at(dmx) != v) {
        values[dmx] = v;
        changed = true;
    }
}
