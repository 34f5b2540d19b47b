// Passes simulated values on to a DmxOutput and hands each round of them, as one batch,
// to a second receiver (the network output).
#pragma once

#include "dmxoutput.h"

#include <QList>

#include <functional>

class DmxOutputTee : public DmxOutput
{
public:
    using Batch = std::function<void(const QList<int> &channels, const QList<int> &values)>;

    DmxOutputTee(DmxOutput *first, Batch batch) : first(first), batch(std::move(batch)) {}

    int channelValue(int dmx) const override { return first->channelValue(dmx); }
    void publish(int dmx, int value) override
    {
        first->publish(dmx, value);
        channels << dmx;
        values << value;
    }
    void flush() override
    {
        first->flush();
        if (channels.isEmpty())
            return;
        batch(channels, values);
        channels.clear();
        values.clear();
    }

private:
    DmxOutput *first;
    Batch batch;
    QList<int> channels;
    QList<int> values;
};
