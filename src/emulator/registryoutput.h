// Simulated values into the fixture registry. Values are gathered until flush, then
// applied in one pass over the fixtures, and the window is told once which DMX channels
// changed so it can update the details panel and repaint the stage.
#pragma once

#include "dmxoutput.h"

#include <QList>

#include <functional>
#include <vector>

class GlobalData;

class RegistryOutput : public DmxOutput
{
public:
    // `registry` nullptr: the program's one registry.
    explicit RegistryOutput(GlobalData *registry = nullptr);

    // The value a number starts from: a value not yet applied, else the registry's.
    int channelValue(int dmx) const override;
    void publish(int dmx, int value) override;
    void flush() override;

    // Called by flush with the DMX channels applied, each once, in the order first published,
    // and the value each took.
    std::function<void(const QList<int> &channels, const QList<int> &values)> applied;

private:
    static constexpr int Channels = 1024;
    GlobalData *registry;
    std::vector<int> pending; // per DMX channel 0..1024: the value to apply, -1 for none
    QList<int> order;
};
