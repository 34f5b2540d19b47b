// ArtDmx packets of one Art-Net universe: header, sequence and the DMX levels.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ArtNetEncoder
{
public:
    static constexpr int HeaderSize = 18;
    static constexpr int MaxSlots = 512;
    static constexpr int MaxUniverse = 32767; // the 15-bit port-address
    static constexpr quint16 OpDmx = 0x5000;
    static constexpr quint8 ProtocolVersion = 14;

    // Empty when `universe` can be sent to, else what is wrong with it.
    static QString checkUniverse(int universe);

    // `universe` must have passed checkUniverse; `physical` names the output it comes from.
    ArtNetEncoder(int universe, quint8 physical);

    int universe() const { return portAddress; }
    // The sequence the next packet carries: 1..255, never 0 (0 would turn reordering off).
    quint8 nextSequence() const { return sequence; }

    // One ArtDmx packet of `levels` (at most 512 taken; padded with zeros to an even length
    // of at least 2, as receivers require).
    QByteArray encode(QByteArrayView levels);

private:
    int portAddress;
    quint8 physical;
    quint8 sequence = 1;
};
