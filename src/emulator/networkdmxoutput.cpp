/*
 * Keeps every channel value in one byte array split into per-output halves, and marks an output's
 * pacer whenever one of its slots changes. tick encodes a frame for each output whose pacer is
 * due. configure builds one encoder per output for the chosen protocol and restarts the pacers.
 * Blackout swaps in a zero slot array at encode time and leaves the stored values untouched.
 */
#include "networkdmxoutput.h"

#include <algorithm>

NetworkDmxOutput::NetworkDmxOutput() : values(Channels, '\0'), zeros(Slots, '\0')
{
    // Configuring the default settings here means an encoder exists for each output before the
    // first tick.
    configure(current);
}

void NetworkDmxOutput::configure(const DmxOutSettings &settings)
{
    current = settings;
    const int *universes = current.universes();
    for (int o = 0; o < Outputs; ++o) {
        // Both optionals are cleared and then exactly one is filled, so encode finds artNet set or
        // else uses sacn.
        artNet[o].reset();
        sacn[o].reset();
        if (current.protocol == DmxOutSettings::Protocol::ArtNet)
            artNet[o].emplace(universes[o], quint8(o));
        else
            sacn[o].emplace(universes[o], current.sacnCid, current.sacnSourceName, current.sacnPriority);
        pacers[o].restart();
    }
}

void NetworkDmxOutput::setChannel(int dmx, int value)
{
    if (dmx < 1 || dmx > Channels)
        return;
    const char v = char(std::clamp(value, 0, 255));
    // A value that is unchanged does not mark the pacer. The output index is (dmx - 1) / 512, so
    // channel 513 maps to output 1.
    if (values.at(dmx - 1) == v)
        return;
    values[dmx - 1] = v;
    pacers[(dmx - 1) / Slots].markChanged();
}

void NetworkDmxOutput::setChannels(const QList<int> &channels, const QList<int> &newValues)
{
    // Entries past the shorter list are ignored.
    const qsizetype n = std::min(channels.size(), newValues.size());
    for (qsizetype i = 0; i < n; ++i)
        setChannel(channels.at(i), newValues.at(i));
}

void NetworkDmxOutput::setBlackout(bool on)
{
    if (blackedOut == on)
        return;
    blackedOut = on;
    // Blackout changes what both outputs send, so both pacers are marked.
    for (DmxSendPacer &pacer : pacers)
        pacer.markChanged();
}

int NetworkDmxOutput::value(int dmx) const
{
    return dmx >= 1 && dmx <= Channels ? quint8(values.at(dmx - 1)) : 0;
}

QList<NetworkDmxOutput::Frame> NetworkDmxOutput::tick(qint64 now)
{
    QList<Frame> frames;
    for (int o = 0; o < Outputs; ++o) {
        if (!pacers[o].due(now))
            continue;
        frames.append({o, encode(o, false)});
        pacers[o].sent(now);
    }
    return frames;
}

qint64 NetworkDmxOutput::nextDue() const
{
    return std::min(pacers[0].nextDue(), pacers[1].nextDue());
}

QList<NetworkDmxOutput::Frame> NetworkDmxOutput::terminationFrames()
{
    QList<Frame> frames;
    if (current.protocol != DmxOutSettings::Protocol::Sacn)
        return frames;
    // Packets are interleaved as output 0 then output 1, three times over, six frames in all.
    for (int i = 0; i < TerminationPackets; ++i)
        for (int o = 0; o < Outputs; ++o)
            frames.append({o, encode(o, true)});
    for (DmxSendPacer &pacer : pacers)
        pacer.restart();
    return frames;
}

QByteArray NetworkDmxOutput::encode(int output, bool terminated)
{
    // During blackout the zeros array, Slots bytes long, replaces this output's 512 values.
    const QByteArrayView levels = blackedOut ? QByteArrayView(zeros)
                                            : QByteArrayView(values.constData() + output * Slots, Slots);
    if (artNet[output])
        return artNet[output]->encode(levels);
    return sacn[output]->encode(levels, terminated);
}
