/*
 * Builds sACN data packets: the constructor writes every fixed field of the three layers once into
 * a header, and encode copies that header into a zeroed 638-byte packet, sets the sequence number
 * and options byte, appends the levels and then advances the sequence. The universe and priority
 * are clamped into range, so even unchecked values give a well-formed packet.
 */
#include "sacnencoder.h"

#include <algorithm>

namespace {

constexpr int RootFlagsAt = 16;
constexpr int CidAt = 22;
constexpr int FramingFlagsAt = 38;
constexpr int SourceNameAt = 44;
constexpr int PriorityAt = 108;
constexpr int SequenceAt = 111;
constexpr int OptionsAt = 112;
constexpr int UniverseAt = 113;
constexpr int DmpFlagsAt = 115;
constexpr int StartCodeAt = 125;

void put16(char *p, int value)
{
    p[0] = char((value >> 8) & 0xff);
    p[1] = char(value & 0xff);
}

void put32(char *p, quint32 value)
{
    put16(p, int(value >> 16));
    put16(p + 2, int(value & 0xffff));
}

// Flags 0x7 in the top nibble, then the length of the layer from its own start to the end.
void putFlagsAndLength(char *packet, int at)
{
    // The root layer at 16 gets length 638 - 16 = 622, the framing layer 600 and the DMP layer
    // 523.
    put16(packet + at, 0x7000 | (SacnEncoder::PacketSize - at));
}

// At most 63 bytes of UTF-8, cut between characters, so the name stays NUL-terminated.
QByteArray sourceNameBytes(const QString &name)
{
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() < SacnEncoder::SourceNameSize)
        return utf8;
    qsizetype end = SacnEncoder::SourceNameSize - 1;
    // Stepping back over UTF-8 continuation bytes makes the cut fall at the start of a character,
    // which left() then drops whole: 62 ASCII bytes followed by a two-byte character keep only the
    // 62.
    while (end > 0 && (quint8(utf8.at(end)) & 0xc0) == 0x80)
        --end;
    return utf8.left(end);
}

} // namespace

QString SacnEncoder::checkUniverse(int universe)
{
    if (universe < MinUniverse || universe > MaxUniverse)
        return QStringLiteral("sACN universe %1 is out of range: use %2 to %3.").arg(universe).arg(MinUniverse).arg(MaxUniverse);
    return {};
}

QString SacnEncoder::checkPriority(int priority)
{
    if (priority < 0 || priority > MaxPriority)
        return QStringLiteral("sACN priority %1 is out of range: use 0 to %2.").arg(priority).arg(MaxPriority);
    return {};
}

quint32 SacnEncoder::multicastAddress(int universe)
{
    return (239u << 24) | (255u << 16) | quint32(universe & 0xffff);
}

SacnEncoder::SacnEncoder(int universe, QByteArrayView cid, const QString &sourceName, int priority)
    : universeNumber(std::clamp(universe, MinUniverse, MaxUniverse)), header(StartCodeAt + 1, '\0')
{
    char *p = header.data();
    put16(p, 0x0010);   // preamble size
    put16(p + 2, 0);    // postamble size
    std::copy_n("ASC-E1.17\0\0\0", 12, p + 4);
    putFlagsAndLength(p, RootFlagsAt);
    put32(p + 18, 0x00000004); // VECTOR_ROOT_E131_DATA
    // The header starts as zeros, so a shorter identifier is zero-padded, and at most 16 bytes are
    // copied.
    std::copy_n(cid.data(), std::min<qsizetype>(cid.size(), 16), p + CidAt);

    putFlagsAndLength(p, FramingFlagsAt);
    put32(p + 40, 0x00000002); // VECTOR_E131_DATA_PACKET
    const QByteArray name = sourceNameBytes(sourceName);
    std::copy_n(name.constData(), name.size(), p + SourceNameAt);
    p[PriorityAt] = char(std::clamp(priority, 0, MaxPriority));
    put16(p + 109, 0);  // synchronization address: none
    put16(p + UniverseAt, universeNumber);

    putFlagsAndLength(p, DmpFlagsAt);
    p[117] = 0x02;               // VECTOR_DMP_SET_PROPERTY
    p[118] = char(0xa1);         // address and data type
    put16(p + 119, 0);           // first property address
    put16(p + 121, 1);           // address increment
    put16(p + 123, Slots + 1);   // property values: start code and levels
    p[StartCodeAt] = 0;
}

QByteArray SacnEncoder::encode(QByteArrayView levels, bool terminated)
{
    QByteArray packet(PacketSize, '\0');
    char *p = packet.data();
    std::copy_n(header.constData(), header.size(), p);
    p[SequenceAt] = char(sequence);
    p[OptionsAt] = char(terminated ? OptionTerminated : 0);
    std::copy_n(levels.data(), std::min<qsizetype>(levels.size(), Slots), p + StartCodeAt + 1);
    // The sequence is a quint8, so it wraps from 255 to 0.
    ++sequence;
    return packet;
}
