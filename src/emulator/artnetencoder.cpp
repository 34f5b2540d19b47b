/*
 * Builds ArtDmx packets for one universe. The constructor clamps the universe into 0..MaxUniverse.
 * Each encode call writes the 18-byte header and the levels, then advances the sequence, which is
 * kept between calls.
 */
#include "artnetencoder.h"

#include <algorithm>

QString ArtNetEncoder::checkUniverse(int universe)
{
    if (universe < 0 || universe > MaxUniverse)
        return QStringLiteral("Art-Net universe %1 is out of range: use 0 to %2.").arg(universe).arg(MaxUniverse);
    return {};
}

ArtNetEncoder::ArtNetEncoder(int universe, quint8 physical)
    : portAddress(std::clamp(universe, 0, int(MaxUniverse))), physical(physical)
{
}

QByteArray ArtNetEncoder::encode(QByteArrayView levels)
{
    int length = int(std::min<qsizetype>(levels.size(), MaxSlots));
    // An odd count gets one zero byte, and an empty view still sends 2: 3 levels give 4, and 0
    // levels give 2. The padding comes from the packet's '\0' fill.
    const int sent = std::max(2, length + (length & 1));
    QByteArray packet(HeaderSize + sent, '\0');
    char *p = packet.data();
    std::copy_n("Art-Net", 8, p); // the NUL ends the identifier
    p[8] = char(OpDmx & 0xff);
    p[9] = char(OpDmx >> 8);
    p[10] = 0;
    p[11] = char(ProtocolVersion);
    p[12] = char(sequence);
    p[13] = char(physical);
    p[14] = char(portAddress & 0xff);          // Sub-Net and Universe
    p[15] = char((portAddress >> 8) & 0x7f);   // Net
    // The length goes high byte first, unlike the opcode above, which goes low byte first.
    p[16] = char(sent >> 8);
    p[17] = char(sent & 0xff);
    std::copy_n(levels.data(), length, p + HeaderSize);
    sequence = sequence == 255 ? 1 : quint8(sequence + 1);
    return packet;
}
