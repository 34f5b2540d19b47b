// Test-side readers of ArtDmx and E1.31 data packets, written from the protocol layouts
// and sharing nothing with the program's encoders.
#pragma once

#include <QByteArray>
#include <QString>

namespace DmxNetDecoder {

// QByteArray::at returns a signed char, so the cast to quint8 keeps bytes above 127 from turning
// negative.
inline int u8(const QByteArray &b, int at) { return quint8(b.at(at)); }
// Big-endian order: the bytes 0x01 0x02 give 0x0102 = 258.
inline int be16(const QByteArray &b, int at) { return u8(b, at) << 8 | u8(b, at + 1); }
// Joins two big-endian halves, with the first half as the high 16 bits.
inline quint32 be32(const QByteArray &b, int at) { return quint32(be16(b, at)) << 16 | quint32(be16(b, at + 2)); }

struct ArtDmx
{
    bool valid = false;
    QString error;
    int opCode = 0, protocolVersion = 0, sequence = 0, physical = 0;
    int subUni = 0, net = 0, portAddress = 0, length = 0;
    QByteArray data;
};

inline ArtDmx readArtDmx(const QByteArray &b)
{
    ArtDmx d;
    // 18 bytes is the ArtDmx header that comes before the DMX data.
    if (b.size() < 18) {
        d.error = QStringLiteral("short packet");
        return d;
    }
    if (b.left(8) != QByteArray("Art-Net\0", 8)) {
        d.error = QStringLiteral("no Art-Net identifier");
        return d;
    }
    // OpCode is read low byte first, unlike the big-endian fields after it.
    d.opCode = u8(b, 8) | u8(b, 9) << 8;
    d.protocolVersion = be16(b, 10);
    d.sequence = u8(b, 12);
    d.physical = u8(b, 13);
    d.subUni = u8(b, 14);
    d.net = u8(b, 15);
    // Net is the high byte and SubUni the low byte; for example, net 1 and subUni 2 give 258.
    d.portAddress = d.net << 8 | d.subUni;
    d.length = be16(b, 16);
    // A mismatch leaves valid false but keeps the fields read so far, so a test can print them.
    if (b.size() != 18 + d.length) {
        d.error = QStringLiteral("length %1 does not match the packet of %2 bytes").arg(d.length).arg(b.size());
        return d;
    }
    d.data = b.mid(18);
    d.valid = true;
    return d;
}

struct E131
{
    bool valid = false;
    QString error;
    int preamble = 0, postamble = 0;
    QByteArray identifier;
    int rootFlagsLength = 0, framingFlagsLength = 0, dmpFlagsLength = 0;
    quint32 rootVector = 0, framingVector = 0;
    QByteArray cid;
    QString sourceName;
    QByteArray sourceNameField;
    int priority = 0, syncAddress = 0, sequence = 0, options = 0, universe = 0;
    int dmpVector = 0, addressType = 0, firstAddress = 0, increment = 0, valueCount = 0, startCode = -1;
    QByteArray levels;
};

inline E131 readE131(const QByteArray &b)
{
    E131 d;
    // 126 bytes covers every fixed field up to the start code at offset 125.
    if (b.size() < 126) {
        d.error = QStringLiteral("short packet");
        return d;
    }
    d.preamble = be16(b, 0);
    d.postamble = be16(b, 2);
    d.identifier = b.mid(4, 12);
    d.rootFlagsLength = be16(b, 16);
    d.rootVector = be32(b, 18);
    d.cid = b.mid(22, 16);
    d.framingFlagsLength = be16(b, 38);
    d.framingVector = be32(b, 40);
    d.sourceNameField = b.mid(44, 64);
    // When the field has no NUL, indexOf gives -1 and left(-1) returns all 64 bytes.
    d.sourceName = QString::fromUtf8(d.sourceNameField.left(d.sourceNameField.indexOf('\0')));
    d.priority = u8(b, 108);
    d.syncAddress = be16(b, 109);
    d.sequence = u8(b, 111);
    d.options = u8(b, 112);
    d.universe = be16(b, 113);
    d.dmpFlagsLength = be16(b, 115);
    d.dmpVector = u8(b, 117);
    d.addressType = u8(b, 118);
    d.firstAddress = be16(b, 119);
    d.increment = be16(b, 121);
    d.valueCount = be16(b, 123);
    d.startCode = u8(b, 125);
    // The property value count includes the start code, so 512 levels give a count of 513 and a
    // packet of 638 bytes; the levels then start at 126.
    if (b.size() != 125 + d.valueCount) {
        d.error = QStringLiteral("%1 property values do not match the packet of %2 bytes").arg(d.valueCount).arg(b.size());
        return d;
    }
    d.levels = b.mid(126);
    d.valid = true;
    return d;
}

} // namespace DmxNetDecoder
