// The 24844-byte table stream that carries all rule records to and from the box and files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace TableStream {

constexpr int RecordCount = 3072;
constexpr int HeaderSize = 256;
constexpr int Size = 24844;
constexpr int ChecksumOffset = 17;
constexpr int EndOffset = HeaderSize + RecordCount * 8;
inline constexpr char StartText[] = "download request";
inline constexpr char EndText[] = "end of data";

// Sum of all record bytes, modulo 65536.
quint16 checksum(const QByteArray &records);

// The whole stream around 3072 records (missing records are free slots).
QByteArray build(const QList<QByteArray> &records);

// Records of a received stream cut in 8-byte pieces (a short remainder is one last record).
// When "end of data" stands at its place (offset 24832) the records are the 3072 pieces
// before it, whatever their bytes spell; otherwise they run from offset 256 up to the first
// "end of data" found after it. `found` tells whether the end marker was there; without it
// there are no records.
QList<QByteArray> split(const QByteArray &stream, bool *found = nullptr);

// Whether the checksum in the header is the sum of the records; false when the stream is
// too short to hold both.
bool checksumMatches(const QByteArrayView stream);

// Why a stream received from the box is not a sound table, in plain words; empty when it
// is one: exactly Size bytes, "download request" at 0, "end of data" and 0x00 at 24832,
// and the checksum of its records.
QString fault(const QByteArrayView stream);
// The same, with the sum of the stream's records given by `recordsSum`, asked only once the
// framing is sound: for a reader that keeps running sums.
QString fault(const QByteArrayView stream, const std::function<quint16()> &recordsSum);

} // namespace TableStream
