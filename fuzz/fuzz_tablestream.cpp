// The stream decoder on any bytes: the framing check, the split and every record's decoding.
#include "rulerecord.h"
#include "tablestream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Short inputs are grown into whole-size streams so the checks past the length run too.
    QByteArray stream = bytes;
    if (!stream.isEmpty() && stream.size() < TableStream::Size)
        stream = (QByteArray(TableStream::StartText) + stream).leftJustified(TableStream::Size, '\0');
    const bool sound = TableStream::fault(stream).isEmpty();
    (void)TableStream::checksumMatches(bytes);
    const QList<QByteArray> records = TableStream::split(stream);
    if (sound && records.size() != TableStream::RecordCount)
        std::abort();
    int row = 0;
    for (const QByteArray &record : records) {
        if (record.size() > 8)
            std::abort();
        (void)RuleRecord::decode(record, row++, 1 + row % 3);
    }
    return 0;
}
