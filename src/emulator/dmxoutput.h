// Where simulated DMX values go: the window's fixtures or the DMX monitor.
#pragma once

class DmxOutput
{
public:
    virtual ~DmxOutput() = default;
    // The value a number starts from the first time an event drives `dmx` (1..1024).
    virtual int channelValue(int dmx) const = 0;
    // A simulated value for DMX channel `dmx` (1..1024).
    virtual void publish(int dmx, int value) = 0;
    // The end of one event or one round of fade ticks: an output may apply its values
    // and repaint once here instead of at every publish.
    virtual void flush() {}
};
