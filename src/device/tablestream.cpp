/*
 * Builds and checks the table stream. The stream is a 256-byte header holding the start text and a
 * little-endian checksum at offset 17, then 3072 records of 8 bytes, then the end text and a zero
 * byte. build pads the records to fill it, split cuts a received stream back into records, and
 * checksumMatches and fault judge a received stream. All of them sum the record bytes the same
 * way.
 */
#include "tablestream.h"

#include "rulerecord.h"

namespace TableStream {

namespace {

quint16 sumOf(QByteArrayView records)
{
    quint32 sum = 0;
    for (const char c : records)
        sum += quint8(c);
    // The 32-bit sum is cut to its low 16 bits; for example, a sum of 70000 gives 4464.
    return quint16(sum & 0xFFFF);
}

quint16 storedChecksum(QByteArrayView stream)
{
    // Low byte first: stored bytes 0x34 then 0x12 read as 0x1234.
    return quint16(quint8(stream[ChecksumOffset]) | (quint8(stream[ChecksumOffset + 1]) << 8));
}

} // namespace

quint16 checksum(const QByteArray &records)
{
    return sumOf(records);
}

QByteArray build(const QList<QByteArray> &records)
{
    QByteArray body;
    body.reserve(RecordCount * RuleRecord::Size);
    for (int k = 0; k < RecordCount; ++k) {
        const QByteArray record = k < records.size() ? records.at(k) : QByteArray();
        // A record of any other length becomes a free slot, so the body always has 24576 bytes.
        body += record.size() == RuleRecord::Size ? record : QByteArray(RuleRecord::Size, '\0');
    }
    const quint16 sum = checksum(body);

    QByteArray stream;
    stream.reserve(Size);
    stream += StartText;
    stream += '\0';
    stream += char(sum & 0xFF);
    stream += char(sum >> 8);
    // Zero-fills the rest of the header after the 16-byte start text, its zero and the two
    // checksum bytes, that is from offset 19 up to 256.
    stream += QByteArray(HeaderSize - stream.size(), '\0');
    stream += body;
    stream += EndText;
    stream += '\0';
    return stream;
}

QList<QByteArray> split(const QByteArray &stream, bool *found)
{
    const QByteArrayView endText(EndText);
    // The fixed place is tried first, so record bytes that happen to spell the end text cannot cut
    // the table short.
    const bool inPlace = stream.size() >= EndOffset + endText.size()
        && QByteArrayView(stream).sliced(EndOffset, endText.size()) == endText;
    // Away from its place, the marker is searched for from the header's end; a stream with the
    // marker at 600 gives 43 records.
    const qsizetype end = inPlace ? EndOffset : stream.indexOf(EndText, HeaderSize);
    if (found)
        *found = end >= 0;
    QList<QByteArray> records;
    if (end < 0)
        return records;
    // Rounds up so that a short remainder has room: 345 record bytes give 44 records.
    records.reserve((end - HeaderSize + RuleRecord::Size - 1) / RuleRecord::Size);
    for (qsizetype pos = HeaderSize; pos < end; pos += RuleRecord::Size)
        records << stream.mid(pos, qMin<qsizetype>(RuleRecord::Size, end - pos));
    return records;
}

bool checksumMatches(const QByteArrayView stream)
{
    if (stream.size() < EndOffset)
        return false;
    // Both sides cover the 24576 record bytes between the header and the end marker's place.
    return storedChecksum(stream) == sumOf(stream.sliced(HeaderSize, EndOffset - HeaderSize));
}

QString fault(const QByteArrayView stream)
{
    // The sum is worked out from the stream itself, and only when the framing checks have passed.
    return fault(stream, [stream] { return sumOf(stream.sliced(HeaderSize, EndOffset - HeaderSize)); });
}

QString fault(const QByteArrayView stream, const std::function<quint16()> &recordsSum)
{
    // The size is checked first, so the slice at EndOffset and the read of the last byte stay in
    // range.
    if (stream.size() != Size)
        return QStringLiteral("it has %1 bytes instead of %2").arg(stream.size()).arg(Size);
    if (!stream.startsWith(QByteArrayView(StartText)))
        return QStringLiteral("its header is missing");
    const QByteArrayView end(EndText);
    if (stream.sliced(EndOffset, end.size()) != end || stream[Size - 1] != '\0')
        return QStringLiteral("its end marker is not where it belongs");
    // The checksum is checked last, after every framing fault has had its own message.
    if (storedChecksum(stream) != recordsSum())
        return QStringLiteral("its checksum does not match its rules");
    return QString();
}

} // namespace TableStream
