// E1.31 (sACN) data packets of one universe: root, framing and DMP layers.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class SacnEncoder
{
public:
    static constexpr int PacketSize = 638;
    static constexpr int Slots = 512;
    static constexpr int MinUniverse = 1;
    static constexpr int MaxUniverse = 63999;
    static constexpr int MaxPriority = 200;
    static constexpr int DefaultPriority = 100;
    static constexpr int SourceNameSize = 64;
    static constexpr quint8 OptionTerminated = 0x40;

    // Empty when `universe` can be sent to, else what is wrong with it.
    static QString checkUniverse(int universe);
    static QString checkPriority(int priority);
    // The multicast group of a universe: 239.255.hi.lo, as an IPv4 address in host order.
    static quint32 multicastAddress(int universe);

    // `cid` is the source's 16-byte component identifier; a shorter one is padded with zeros.
    // `universe` and `priority` must have passed their checks.
    SacnEncoder(int universe, QByteArrayView cid, const QString &sourceName, int priority);

    int universe() const { return universeNumber; }
    quint8 nextSequence() const { return sequence; }

    // One data packet with start code 0 and 512 levels (`levels` padded with zeros, at most
    // 512 taken); `terminated` marks the last packets of a stream.
    QByteArray encode(QByteArrayView levels, bool terminated = false);

private:
    int universeNumber;
    quint8 sequence = 0;
    QByteArray header; // everything up to the levels, with sequence and options still 0
};
