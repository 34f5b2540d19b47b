// The DMX monitor's model: the value of each of the 1024 DMX channels as the box would
// output it, from its own simulation fed with every event, and which channels a rule drives.
#pragma once

#include "dmxoutput.h"
#include "simulation.h"

#include <QBitArray>
#include <QList>
#include <QPair>

#include <functional>

class DmxMonitor : public DmxOutput
{
public:
    static constexpr int Channels = 1024;

    DmxMonitor();

    // The monitor reads the same rules as the window.
    RuleSource &rules() { return sim.rules(); }
    Simulation &simulation() { return sim; }
    const Simulation &simulation() const { return sim; }

    ConversionResult handleEvent(EventKind kind, int number, int value, qint64 now) { return sim.handleEvent(kind, number, value, now); }
    void advance(qint64 now) { sim.advance(now); }
    // Recomputes the driven channels from the rule mirror (enabled rules only).
    void refreshDriven();
    void reset();

    // Value of channel 1..1024; 0 outside.
    int value(int channel) const;
    bool isDriven(int channel) const;
    // Set when a value changed since the last call; a view repaints only then.
    bool takeChanged();

    int channelValue(int dmx) const override { return value(dmx); }
    void publish(int dmx, int value) override;
    void flush() override;

    // Called once per event or round of fade ticks with the channels whose value changed,
    // each once, in the order they changed, and the value each took.
    std::function<void(const QList<QPair<int, int>> &batch)> batchReady;

private:
    Simulation sim;
    QList<quint8> values;
    QBitArray driven;
    bool changed = false;
    QList<QPair<int, int>> batch;
};
