// The box's two DMX outputs as two network universes: keeps the 1024 channel values, paces
// each universe and encodes its frames (Art-Net or sACN). No socket: the caller gives the
// time and sends the frames it gets.
#pragma once

#include "artnetencoder.h"
#include "dmxoutsettings.h"
#include "dmxsendpacer.h"
#include "sacnencoder.h"

#include <QByteArray>
#include <QList>

#include <optional>

class NetworkDmxOutput
{
public:
    static constexpr int Outputs = 2;
    static constexpr int Slots = 512;
    static constexpr int Channels = Outputs * Slots;
    // The E1.31 way to end a stream: this many packets with the terminated option.
    static constexpr int TerminationPackets = 3;

    struct Frame
    {
        int output = 0;     // 0: channels 1-512, 1: 513-1024
        QByteArray bytes;
    };

    NetworkDmxOutput();

    // New settings, which must have passed DmxOutSettings::check: sequences start over and
    // both universes are due at once.
    void configure(const DmxOutSettings &settings);
    const DmxOutSettings &settings() const { return current; }

    // A value for DMX channel 1..1024 (clamped to 0..255); other channels are ignored.
    void setChannel(int dmx, int value);
    // A batch of values, channels[i] taking values[i].
    void setChannels(const QList<int> &channels, const QList<int> &values);
    // While on, every slot goes out as 0; the values are kept for when it goes off.
    void setBlackout(bool on);
    bool blackout() const { return blackedOut; }
    int value(int dmx) const;

    // The frames due at `now`, at most one per universe.
    QList<Frame> tick(qint64 now);
    // The earliest time a frame is due.
    qint64 nextDue() const;
    // sACN: the termination packets of both universes (the current values, terminated
    // option set); Art-Net has none. Both universes start over afterwards.
    QList<Frame> terminationFrames();

private:
    QByteArray encode(int output, bool terminated);

    DmxOutSettings current;
    QByteArray values;     // slot i of output o at o * 512 + i
    QByteArray zeros;
    bool blackedOut = false;
    DmxSendPacer pacers[Outputs];
    std::optional<ArtNetEncoder> artNet[Outputs];
    std::optional<SacnEncoder> sacn[Outputs];
};
