// The stream decoder on any bytes (the framing check, the split and every record's
// decoding; a sound stream gives its 3072 records at their place), and on a sound stream of
// the input's records, which must split back into them whatever their bytes spell. A sound
// stream is 24844 bytes: the target runs with a longer -max_len than the others (run.sh).
#include "ruletexts.h"
#include "tablestream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool sound = TableStream::fault(bytes).isEmpty();
    if (sound && !TableStream::checksumMatches(bytes))
        std::abort();
    const QList<QByteArray> split = TableStream::split(bytes);
    int row = 0;
    for (const QByteArray &record : split) {
        if (record.size() > 8)
            std::abort();
        // A sound stream's records are the 8-byte pieces at their place, whatever they spell.
        if (sound && record != bytes.mid(TableStream::HeaderSize + row * 8, 8))
            std::abort();
        (void)RuleTexts::decode(record, row, 1 + row % 3);
        ++row;
    }
    if (sound && split.size() != TableStream::RecordCount)
        std::abort();

    // The input's bytes as records, repeated to fill the table. The records only look into
    // the body: 3072 copies per input would cost more than the check itself.
    QByteArray body = bytes.isEmpty() ? QByteArray(1, '\0') : bytes;
    while (body.size() < TableStream::RecordCount * 8)
        body += body;
    QList<QByteArray> records;
    records.reserve(TableStream::RecordCount);
    for (int k = 0; k < TableStream::RecordCount; ++k)
        records << QByteArray::fromRawData(body.constData() + k * 8, 8);
    const QByteArray stream = TableStream::build(records);
    if (!TableStream::fault(stream).isEmpty() || TableStream::split(stream) != records)
        std::abort();
    return 0;
}
