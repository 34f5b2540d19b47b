// The receiver fed a sound table stream, broken and cut as the input says, mixed with the
// input's own bytes: it must never crash, hold more than one stream's worth of bytes, or
// hand out a table that is not the one sent.
#include "boxreceiver.h"
#include "fuzzinput.h"
#include "tablestream.h"

#include <cstdlib>

namespace {

const QList<QByteArray> &soundRecords()
{
    static const QList<QByteArray> records = [] {
        QList<QByteArray> list(TableStream::RecordCount, QByteArray(8, '\0'));
        list[0] = QByteArray::fromHex("903C001C00000000");
        list[1] = QByteArray::fromHex("9001001C656E6400");
        list[3071] = QByteArray::fromHex("AF7FFF3701323200");
        return list;
    }();
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    static const QByteArray sound = TableStream::build(soundRecords());

    // The line: noise from the input, the stream (perhaps damaged), more noise.
    QByteArray line = input.rest().left(input.take(512));
    QByteArray stream = sound;
    for (int edits = input.take(4); edits > 0; --edits) {
        const int at = input.take(int(stream.size()));
        switch (input.take(3)) {
        case 0: stream.remove(at, 1); break;
        case 1: stream[at] = char(stream[at] ^ (1 << input.take(8))); break;
        default: stream.insert(at, char(input.take(256))); break;
        }
    }
    line += stream;
    const QByteArray tail = input.rest();
    line += tail;
    const bool damaged = stream != sound;

    BoxReceiver receiver;
    QObject::connect(&receiver, &BoxReceiver::tableReceived, [&](const QList<QByteArray> &records) {
        // An undamaged stream must arrive as it was sent. (A damaged one may pass when its
        // changes cancel out in the 16-bit sum: that is the checksum's limit.)
        if (!damaged && records != soundRecords())
            std::abort();
    });
    receiver.helloSent(0);
    receiver.tableRequested(0);

    qint64 now = 0;
    qsizetype pos = 0;
    while (pos < line.size()) {
        // Once the input is used up, the rest of the line comes in large reads.
        const int block = input.empty() ? 4096 : 1 + input.take(4096);
        receiver.feed(line.mid(pos, block), now);
        pos += block;
        now += input.take(3000);
        receiver.tick(now);
        if (receiver.heldBytes() > TableStream::Size + 4096 + BoxReceiver::MaxLineReply)
            std::abort();
    }
    return 0;
}
