// The receiver on the input's bytes around a sound table stream of the input's records: the
// same bytes must give the same replies in one read and in the input's cuts, an undamaged
// stream must arrive as sent, and the bytes held stay small.
#include "boxreceiver.h"
#include "fuzzinput.h"
#include "tablestream.h"

#include <QStringList>

#include <cstdlib>

namespace {

QStringList repliesOf(const QByteArray &line, const QList<qsizetype> &cuts, QList<QList<QByteArray>> *tables)
{
    BoxReceiver receiver;
    QStringList events;
    QObject::connect(&receiver, &BoxReceiver::tableReceived, [&](const QList<QByteArray> &records) {
        events << QStringLiteral("table");
        tables->append(records);
    });
    QObject::connect(&receiver, &BoxReceiver::tableRefused, [&] { events << QStringLiteral("refused"); });
    QObject::connect(&receiver, &BoxReceiver::settingsReported,
                     [&](int a, int b, int c) { events << QStringLiteral("report %1 %2 %3").arg(a).arg(b).arg(c); });
    QObject::connect(&receiver, &BoxReceiver::settingEnd, [&] { events << QStringLiteral("setting end"); });
    QObject::connect(&receiver, &BoxReceiver::downloadSuccess, [&] { events << QStringLiteral("download success"); });
    QObject::connect(&receiver, &BoxReceiver::accepted, [&] { events << QStringLiteral("ok"); });
    QObject::connect(&receiver, &BoxReceiver::eraseEnd, [&] { events << QStringLiteral("erase end"); });
    QObject::connect(&receiver, &BoxReceiver::modelReply, [&](const QString &m) { events << "model " + m; });
    QObject::connect(&receiver, &BoxReceiver::versionReply, [&](const QString &v) { events << "version " + v; });
    receiver.helloSent(0);
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        receiver.feed(line.mid(from, cut - from), 0);
        from = cut;
        if (receiver.heldBytes() > TableStream::Size)
            std::abort();
    }
    receiver.feed(line.mid(from), 0);
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int before = input.take(512);
    const int recordBytes = input.take(64);
    const bool withStream = input.take(2) == 1;
    const QByteArray bytes = input.rest();

    // The stream's records repeat a piece of the input, so they may spell any reply.
    QList<QByteArray> records;
    QByteArray body;
    if (withStream) {
        QByteArray piece = bytes.right(recordBytes);
        if (piece.isEmpty())
            piece = QByteArray(1, '\0');
        body.reserve(TableStream::RecordCount * 8 + piece.size());
        while (body.size() < TableStream::RecordCount * 8)
            body += piece;
        // Views into the body, which outlives them: no copy per record.
        records.reserve(TableStream::RecordCount);
        for (int k = 0; k < TableStream::RecordCount; ++k)
            records << QByteArray::fromRawData(body.constData() + k * 8, 8);
    }
    const QByteArray line = bytes.left(before) + (withStream ? TableStream::build(records) : QByteArray())
        + bytes.mid(before);

    // Cuts from the input's own bytes, so that every cutting gets tried.
    QList<qsizetype> cuts;
    qsizetype at = 0;
    for (int k = 0; k < bytes.size() && at < line.size(); ++k) {
        at += 1 + quint8(bytes.at(k)) % 97;
        if (at < line.size())
            cuts << at;
    }

    QList<QList<QByteArray>> whole, cut;
    const QStringList inOneRead = repliesOf(line, {}, &whole);
    if (repliesOf(line, cuts, &cut) != inOneRead || cut != whole)
        std::abort();
    for (const QList<QByteArray> &table : std::as_const(whole)) {
        if (table.size() != TableStream::RecordCount)
            std::abort();
    }
    // The stream after noise where no reply that takes bytes after its marker (a report, a
    // model or version line, a stream) starts arrives as it was sent.
    const QByteArray noise = bytes.left(before);
    const bool quiet = !noise.contains('d') && !noise.contains('s') && !noise.contains('Z') && !noise.contains('\xAA');
    if (withStream && quiet && !whole.contains(records))
        std::abort();
    return 0;
}
