// The host side of the box protocol, fed byte sequences in every cut, with time stepped by hand.
#include "boxreceiver.h"
#include "tablestream.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rules whose bytes spell replies: "end" in Fixed Value, Fade Out and Fade In, "ok" in
// Controller and DMX, and rules at both ends of the table.
QList<QByteArray> trickyRecords()
{
    // Every record starts as eight zero bytes, so only the rows set below carry content, and the
    // list has RecordCount entries so build gets a full table.
    QList<QByteArray> records(TableStream::RecordCount, QByteArray(8, '\0'));
    records[0] = QByteArray::fromHex("903C001C00000000");
    records[1] = QByteArray::fromHex("9001001C656E6400"); // ... 'e' 'n' 'd'
    records[2] = QByteArray::fromHex("B06F6B1400000000"); // ... 'o' 'k'
    // Four hex bytes plus "ERA" and the closing zero make the record's eight bytes.
    records[3] = QByteArray::fromHex("9001001C") + "ERA" + '\0';
    records[3071] = QByteArray::fromHex("AF7FFF3701323200");
    return records;
}

QByteArray trickyStream()
{
    // Built anew on each call, so each test gets its own copy to cut or damage.
    return TableStream::build(trickyRecords());
}

// Feeds `bytes` cut at the given positions, one millisecond apart.
void feedCut(BoxReceiver &receiver, const QByteArray &bytes, QList<qsizetype> cuts, qint64 start = 0)
{
    // Appending the total size makes the last piece run to the end; cuts must ascend. For example,
    // 10 bytes with cuts {3} give bytes 0–2 at start and bytes 3–9 at start + 1. No cuts gives one
    // whole read, and a cut at 0 or a repeated cut gives an empty read.
    cuts << bytes.size();
    qsizetype from = 0;
    qint64 now = start;
    for (const qsizetype cut : std::as_const(cuts)) {
        receiver.feed(bytes.mid(from, cut - from), now++);
        from = cut;
    }
}

// Every block goes in at time 0, so no time-out can fire between blocks; the last block holds what
// is left, e.g. 130 bytes in blocks of 64 give 64, 64 and 2.
void feedInBlocksOf(BoxReceiver &receiver, const QByteArray &bytes, int size)
{
    for (qsizetype pos = 0; pos < bytes.size(); pos += size)
        receiver.feed(bytes.mid(pos, size), 0);
}

QByteArray randomBytes(QRandomGenerator &random, int size)
{
    // bounded(256) gives 0 to 255, so every byte value can appear.
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// One spy per signal the tests count; it must be built before the first feed, since a spy sees
// only emissions made after it exists.
struct Spies
{
    explicit Spies(BoxReceiver &r)
        : tables(&r, &BoxReceiver::tableReceived), refused(&r, &BoxReceiver::tableRefused),
          accepted(&r, &BoxReceiver::accepted), timeOuts(&r, &BoxReceiver::timedOut),
          settingEnds(&r, &BoxReceiver::settingEnd)
    {
    }
    QSignalSpy tables;
    QSignalSpy refused;
    QSignalSpy accepted;
    QSignalSpy timeOuts;
    QSignalSpy settingEnds;
};

// Hex of all records joined, so two events match only when every byte of every record matches, in
// order.
QString tableEvent(const QList<QByteArray> &records)
{
    return QStringLiteral("table %1").arg(QString::fromLatin1(records.join().toHex()));
}

// Every reply as one line of text, in the order they came.
class EventLog
{
public:
    // The lambdas have no context object and reach events through this, so the log must outlive
    // every feed to the receiver; the tests build it after the receiver, so it is destroyed first,
    // once feeding is over.
    explicit EventLog(BoxReceiver &r)
    {
        const auto add = [this](const QString &event) { events << event; };
        QObject::connect(&r, &BoxReceiver::tableReceived, [add](const QList<QByteArray> &records) { add(tableEvent(records)); });
        QObject::connect(&r, &BoxReceiver::tableRefused, [add] { add(QStringLiteral("refused")); });
        QObject::connect(&r, &BoxReceiver::settingsReported, [add](int a, int b, int c) {
            add(QStringLiteral("report %1 %2 %3").arg(a).arg(b).arg(c));
        });
        QObject::connect(&r, &BoxReceiver::settingEnd, [add] { add(QStringLiteral("setting end")); });
        QObject::connect(&r, &BoxReceiver::downloadSuccess, [add] { add(QStringLiteral("download success")); });
        QObject::connect(&r, &BoxReceiver::modelReply, [add](const QString &m) { add("model " + m); });
        QObject::connect(&r, &BoxReceiver::versionReply, [add](const QString &v) { add("version " + v); });
        QObject::connect(&r, &BoxReceiver::eraseEnd, [add] { add(QStringLiteral("erase end")); });
    }
    QStringList events;
};

// Reads the first argument of the i-th emission; i must be below spy.count().
QList<QByteArray> tableAt(const QSignalSpy &spy, int i)
{
    return spy.at(i).first().value<QList<QByteArray>>();
}

} // namespace

// QTest runs each private slot in turn, and each _data slot fills the rows for which its namesake
// runs once per row.
class TestBoxReceiver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streamCutAnywhere_data();
    void streamCutAnywhere();
    void damagedStreamIsRefused_data();
    void damagedStreamIsRefused();
    void bytesAroundStreamsAreDropped_data();
    void bytesAroundStreamsAreDropped();
    void noiseNeverGivesATable_data();
    void noiseNeverGivesATable();
    void replySplitAnywhere_data();
    void replySplitAnywhere();
    void okCountsOnlyAfterHello();
    void repliesKeepTheirOrder();
    void timeOut_data();
    void timeOut();
    void bytesKeepAReceptionAlive();
    void resetForgetsEverything();
    void sameRepliesWhateverTheCuts_data();
    void sameRepliesWhateverTheCuts();
};

void TestBoxReceiver::streamCutAnywhere_data()
{
    // Each row holds a list of cut plans, so a single row tries many cuts, each on a fresh
    // receiver.
    QTest::addColumn<QList<QList<qsizetype>>>("cutPlans");
    QList<QList<qsizetype>> header, tail, pairs;
    // One cut at each position from 1 to HeaderSize, so the first read ends anywhere from the
    // first byte to the whole header.
    for (qsizetype pos = 1; pos <= TableStream::HeaderSize; ++pos)
        header << QList<qsizetype>{pos};
    // One cut at each of the last 300 offsets, down to Size - 1, where the last read is a single
    // byte.
    for (qsizetype pos = TableStream::Size - 300; pos < TableStream::Size; ++pos)
        tail << QList<qsizetype>{pos};
    // The offset that once lost the table, and cuts inside the end marker by twos.
    for (qsizetype pos = TableStream::EndOffset; pos < TableStream::Size - 1; ++pos)
        pairs << QList<qsizetype>{pos, pos + 1} << QList<qsizetype>{24836};
    QTest::newRow("every cut of the header") << header;
    QTest::newRow("every cut of the last 300 bytes") << tail;
    QTest::newRow("two cuts inside the end marker") << pairs;
}

void TestBoxReceiver::streamCutAnywhere()
{
    QFETCH(QList<QList<qsizetype>>, cutPlans);
    const QByteArray stream = trickyStream();
    for (const QList<qsizetype> &cuts : cutPlans) {
        // A fresh receiver per plan, so nothing held from one plan reaches the next.
        BoxReceiver receiver;
        Spies spies(receiver);
        feedCut(receiver, stream, cuts);
        QCOMPARE(spies.tables.count(), 1);
        QCOMPARE(tableAt(spies.tables, 0), trickyRecords());
        QCOMPARE(spies.refused.count(), 0);
        // The reception must be closed by the end marker, not left open waiting for more bytes.
        QVERIFY(!receiver.receivingTable());
    }
}

void TestBoxReceiver::damagedStreamIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray sound = trickyStream();
    QByteArray flipped = sound;
    // XOR with 0x04 turns over one bit of byte 3000 and leaves the length unchanged.
    flipped[3000] = char(flipped[3000] ^ 0x04);
    QByteArray badSum = sound;
    // Adding one to the stored checksum byte makes it differ from the one the records give.
    badSum[TableStream::ChecksumOffset] = char(badSum[TableStream::ChecksumOffset] + 1);
    QByteArray badEnd = sound;
    badEnd[TableStream::Size - 1] = 'x';
    // A stream one byte short, followed by a reply text, so text arrives where the rest of the
    // stream was due.
    QTest::newRow("a record byte lost") << QByteArray(sound).remove(5000, 1) + "download success";
    QTest::newRow("a header byte lost") << QByteArray(sound).remove(100, 1) + "download success";
    QTest::newRow("a byte too many") << QByteArray(sound).insert(9000, 'x');
    QTest::newRow("a bit flipped") << flipped;
    QTest::newRow("checksum wrong") << badSum;
    QTest::newRow("end marker wrong") << badEnd;
    // The first 20000 bytes and then nothing, so the outcome may only come when the tick runs.
    QTest::newRow("cut short, box silent") << sound.left(20000);
}

// Never shown: a refusal or a time-out, and never a table.
void TestBoxReceiver::damagedStreamIsRefused()
{
    QFETCH(QByteArray, bytes);
    // Each damage is tried one byte at a time, in 64-byte reads and as reads of a whole stream's
    // size.
    for (const int blockSize : {1, 64, int(TableStream::Size)}) {
        BoxReceiver receiver;
        Spies spies(receiver);
        feedInBlocksOf(receiver, bytes, blockSize);
        // All bytes went in at time 0, so a tick at StreamGap ends any reception still waiting;
        // exactly one of a refusal or a time-out must then have come.
        receiver.tick(BoxReceiver::TimeOuts::StreamGap);
        QCOMPARE(spies.tables.count(), 0);
        QCOMPARE(spies.refused.count() + spies.timeOuts.count(), 1);
        if (!spies.refused.isEmpty())
            QVERIFY(!spies.refused.first().first().toString().isEmpty());
        // Fewer than 64 bytes may stay held afterwards, so the damaged stream is not kept.
        QVERIFY(receiver.heldBytes() < 64);
    }
}

void TestBoxReceiver::bytesAroundStreamsAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tables");
    const QByteArray sound = trickyStream();
    QTest::newRow("ok and noise before the header") << "okxx\x01" + sound << 1;
    QTest::newRow("two streams back to back") << sound + sound << 2;
    QTest::newRow("noise between two streams") << sound + "end download ok\x00" + sound << 2;
    QTest::newRow("a cut stream, then a whole one") << sound.left(12000) + sound << 1;
    QTest::newRow("download success after a stream") << sound + "download success" << 1;
}

void TestBoxReceiver::bytesAroundStreamsAreDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tables);
    // The fixed seed makes every run use the same cuts.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        BoxReceiver receiver;
        Spies spies(receiver);
        QList<qsizetype> cuts;
        // The first cut lies in [0, 300), then steps of 1 to 3000 follow, so pieces run from one
        // byte to a few thousand and fall at different places in each row.
        for (qsizetype pos = random.bounded(300); pos < bytes.size(); pos += 1 + random.bounded(3000))
            cuts << pos;
        feedCut(receiver, bytes, cuts);
        QCOMPARE(spies.tables.count(), tables);
        for (int i = 0; i < tables; ++i)
            QCOMPARE(tableAt(spies.tables, i), trickyRecords());
        // helloSent is never called, so an "ok" among the bytes must not count as acceptance.
        QCOMPARE(spies.accepted.count(), 0);
    }
}

void TestBoxReceiver::noiseNeverGivesATable_data()
{
    QTest::addColumn<quint32>("seed");
    // Three fixed seeds, so a failure can be repeated from its row name.
    for (const quint32 seed : {1u, 42u, 2024u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random bytes mixed with reply texts and pieces of streams: no table, no acceptance, a
// bounded memory; a sound table afterwards still arrives.
void TestBoxReceiver::noiseNeverGivesATable()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QByteArray sound = trickyStream();
    // Reply texts and pieces of them, down to single letters of "ok", are inserted at random
    // places so they meet random neighbours.
    static const QByteArrayList fragments = {"download", "download request", "download success", "end of data",
                                             "ok", "o", "k", "setting end", "end", "ERASE END"};
    BoxReceiver receiver;
    Spies spies(receiver);
    qint64 now = 0;
    for (int i = 0; i < 2000; ++i) {
        // Up to 511 random bytes, with one fragment inserted at any position from the start to the
        // end.
        QByteArray block = randomBytes(random, random.bounded(512));
        block.insert(random.bounded(block.size() + 1), fragments.at(random.bounded(fragments.size())));
        // About one block in 20 also gets up to 4095 bytes of stream from a random offset, which
        // can open or continue a reception.
        if (random.bounded(20) == 0)
            block += sound.mid(random.bounded(sound.size()), random.bounded(4096));
        receiver.feed(block, now);
        // Time moves 5 ms per block, and each tick lets time-outs fire as they come due.
        now += 5;
        receiver.tick(now);
        // After every block, the bytes held stay within one stream plus 64, whatever the noise.
        QVERIFY(receiver.heldBytes() <= TableStream::Size + 64);
    }
    QCOMPARE(spies.tables.count(), 0);
    QCOMPARE(spies.accepted.count(), 0);

    // Ticking a full StreamGap past the last feed ends any reception a stream piece opened, so the
    // whole stream that follows starts afresh.
    receiver.tick(now + BoxReceiver::TimeOuts::StreamGap);
    feedInBlocksOf(receiver, sound, 1000);
    QCOMPARE(spies.tables.count(), 1);
    QCOMPARE(tableAt(spies.tables, 0), trickyRecords());
}

void TestBoxReceiver::replySplitAnywhere_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("arguments");
    // Each row gives the reply bytes, the normalized signature of the signal it must raise, and
    // that signal's expected arguments.
    QTest::newRow("ok") << QByteArray("ok") << QByteArray("accepted()") << QVariantList{};
    QTest::newRow("setting end") << QByteArray("setting end") << QByteArray("settingEnd()") << QVariantList{};
    QTest::newRow("download success") << QByteArray("download success") << QByteArray("downloadSuccess()")
                                      << QVariantList{};
    QTest::newRow("settings report") << "setting request" + QByteArray(4, '\0') + QByteArray::fromHex("03E800B40002")
                                     << QByteArray("settingsReported(int,int,int)")
                                     << QVariantList{1000, 180, 2};
    QTest::newRow("ERASE END") << QByteArray("ERASE END") << QByteArray("eraseEnd()") << QVariantList{};
    QTest::newRow("model") << QByteArray("ZKQ-1024\r\n") << QByteArray("modelReply(QString)")
                           << QVariantList{QStringLiteral("ZKQ-1024")};
    QTest::newRow("version") << QByteArray::fromHex("AACC06") + "V1.0.3\r\n"
                             << QByteArray("versionReply(QString)") << QVariantList{QStringLiteral("V1.0.3")};
}

void TestBoxReceiver::replySplitAnywhere()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, arguments);
    // Cuts run from 0 to the full size, so both an empty first half and an empty second half are
    // tried.
    for (qsizetype cut = 0; cut <= reply.size(); ++cut) {
        BoxReceiver receiver;
        // A hello must be pending for "ok" to count as acceptance.
        receiver.helloSent(0);
        const QMetaObject *meta = receiver.metaObject();
        // Looking the signal up by signature lets one test body serve every row.
        QSignalSpy spy(&receiver, meta->method(meta->indexOfSignal(signal.constData())));
        // "xx" before and "yy" after check that noise beside a reply neither hides it nor is read
        // into it; the two halves arrive 50 ms apart.
        receiver.feed("xx" + reply.left(cut), 0);
        receiver.feed(reply.mid(cut) + "yy", 50);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), arguments);
    }
}

void TestBoxReceiver::okCountsOnlyAfterHello()
{
    BoxReceiver receiver;
    Spies spies(receiver);
    // No hello yet, so this "ok" is ignored.
    receiver.feed("ok", 0);
    QCOMPARE(spies.accepted.count(), 0);
    receiver.helloSent(10);
    QCOMPARE(receiver.pendingExchange(), BoxReceiver::Exchange::Connect);
    // Three "ok"s after one hello give one acceptance: the first ends the Connect exchange, and
    // the rest find nothing pending.
    receiver.feed("okok", 20);
    receiver.feed("ok", 30);
    QCOMPARE(spies.accepted.count(), 1);
    QCOMPARE(receiver.pendingExchange(), BoxReceiver::Exchange::None);
}

void TestBoxReceiver::repliesKeepTheirOrder()
{
    BoxReceiver receiver;
    QStringList order;
    connect(&receiver, &BoxReceiver::settingsReported, this, [&] { order << "report"; });
    connect(&receiver, &BoxReceiver::settingEnd, this, [&] { order << "setting end"; });
    connect(&receiver, &BoxReceiver::tableReceived, this, [&] { order << "table"; });
    const QByteArray report = "setting request" + QByteArray(4, '\0') + QByteArray::fromHex("03E800B40002");
    // All in one read, so the emissions must follow the order of the bytes within a read.
    receiver.feed(report + "setting end" + trickyStream() + "setting end", 0);
    QCOMPARE(order, (QStringList{"report", "setting end", "table", "setting end"}));
}

void TestBoxReceiver::timeOut_data()
{
    // exchange picks the setup in timeOut's switch: 0 hello, 1 table request, 2 half a stream, 3
    // table sent.
    QTest::addColumn<int>("exchange");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<BoxReceiver::TimeOut>("which");
    QTest::newRow("no ok after hello") << 0 << BoxReceiver::TimeOuts::Acceptance << BoxReceiver::TimeOut::Acceptance;
    QTest::newRow("no table after upload request")
        << 1 << BoxReceiver::TimeOuts::TableStart << BoxReceiver::TimeOut::TableStart;
    QTest::newRow("stream stops half way") << 2 << BoxReceiver::TimeOuts::StreamGap << BoxReceiver::TimeOut::StreamGap;
    QTest::newRow("no download success after a Set")
        << 3 << BoxReceiver::TimeOuts::Confirmation << BoxReceiver::TimeOut::Confirmation;
}

void TestBoxReceiver::timeOut()
{
    QFETCH(int, exchange);
    QFETCH(qint64, limit);
    QFETCH(BoxReceiver::TimeOut, which);
    // Starting at 1000 rather than 0 shows the limit is counted from the send time.
    const qint64 start = 1000;
    BoxReceiver receiver;
    Spies spies(receiver);
    switch (exchange) {
    case 0: receiver.helloSent(start); break;
    case 1: receiver.tableRequested(start); break;
    case 2:
        // The request goes out 10 ms earlier and the partial stream arrives at start, so the gap
        // is counted from the last bytes received.
        receiver.tableRequested(start - 10);
        receiver.feed(trickyStream().left(12000), start);
        break;
    default: receiver.tableSent(start); break;
    }
    QVERIFY(receiver.pendingExchange() != BoxReceiver::Exchange::None);
    // One millisecond short of the limit nothing fires, and at start + limit exactly one time-out
    // fires; with a limit of 2000 that is 2999 and then 3000.
    receiver.tick(start + limit - 1);
    QCOMPARE(spies.timeOuts.count(), 0);
    receiver.tick(start + limit);
    QCOMPARE(spies.timeOuts.count(), 1);
    QCOMPARE(spies.timeOuts.first().first().value<BoxReceiver::TimeOut>(), which);
    QCOMPARE(receiver.pendingExchange(), BoxReceiver::Exchange::None);
    // A much later tick brings no second time-out, since nothing is pending any more.
    receiver.tick(start + 10 * limit);
    QCOMPARE(spies.timeOuts.count(), 1);
    // The rest of a stream given up on is never taken for a table.
    receiver.feed(trickyStream().mid(12000), start + 10 * limit);
    QCOMPARE(spies.tables.count(), 0);
}

void TestBoxReceiver::bytesKeepAReceptionAlive()
{
    BoxReceiver receiver;
    Spies spies(receiver);
    const QByteArray stream = trickyStream();
    qint64 now = 0;
    receiver.tableRequested(now);
    // A slow line: 100 bytes every 1.9 s, 8 minutes in all, never a gap of 2 s.
    for (qsizetype pos = 0; pos < stream.size(); pos += 100) {
        receiver.feed(stream.mid(pos, 100), now);
        // Each step moves StreamGap - 100, so the next bytes always come before the gap limit.
        now += BoxReceiver::TimeOuts::StreamGap - 100;
        receiver.tick(now);
    }
    QCOMPARE(spies.timeOuts.count(), 0);
    QCOMPARE(spies.tables.count(), 1);

    // A Set confirmed by "download success" 9 s later leaves nothing pending, so the tick at 20 s
    // fires nothing.
    receiver.tableSent(now);
    receiver.feed("download success", now + 9000);
    receiver.tick(now + 20000);
    QCOMPARE(spies.timeOuts.count(), 0);
}

void TestBoxReceiver::resetForgetsEverything()
{
    BoxReceiver receiver;
    Spies spies(receiver);
    const QByteArray stream = trickyStream();
    receiver.helloSent(0);
    receiver.feed(stream.left(10000), 0);
    // reset drops both the pending hello and the first 10000 bytes of the stream.
    receiver.reset();
    QCOMPARE(receiver.pendingExchange(), BoxReceiver::Exchange::None);
    // The rest of the stream lacks its header, so it must not form a table, and "ok" finds no
    // hello to answer.
    receiver.feed(stream.mid(10000) + "ok", 1);
    // Far past every limit, yet nothing is pending, so no time-out comes.
    receiver.tick(100000);
    QCOMPARE(spies.tables.count(), 0);
    QCOMPARE(spies.accepted.count(), 0);
    QCOMPARE(spies.timeOuts.count(), 0);
}

void TestBoxReceiver::sameRepliesWhateverTheCuts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");
    const QByteArray report = "setting request" + QByteArray(4, '\0') + QByteArray::fromHex("03E800B40002");
    const QByteArray version = QByteArray::fromHex("AACC0656");
    // A record holding CR LF, so that a model reply read up to any CR LF would swallow it.
    QList<QByteArray> crlf(TableStream::RecordCount, QByteArray(8, '\0'));
    crlf[5] = QByteArray::fromHex("9001001C0D0A0000");
    // Records whose bytes spell the end marker: the table still has all of them.
    QList<QByteArray> endInRecords(TableStream::RecordCount, QByteArray(8, '\0'));
    // "end of d" fills all eight bytes of record 1 and "ata" starts record 2, so the text runs
    // across a record boundary.
    endInRecords[1] = "end of d";
    endInRecords[2] = QByteArray("ata") + QByteArray(5, '\0');
    QList<QByteArray> endAtLast = endInRecords;
    // The same text moved into the last two records, with more bytes after it in record 3071.
    endAtLast[3070] = QByteArray("end of d");
    endAtLast[3071] = QByteArray("ataont\xff\n");

    QTest::newRow("ZKQ- then a table with CR LF in a record")
        << "ZKQ-" + TableStream::build(crlf) << QStringList{tableEvent(crlf)};
    QTest::newRow("a 67-byte version line around a report")
        << version + report + QByteArray(67 - 4 - 25 - 2, 'x') + "\r\n" << QStringList{"report 1000 180 2"};
    // 4 + 60 + 2 = 66 bytes, which gives no reply.
    QTest::newRow("a 66-byte model line is noise") << "ZKQ-" + QByteArray(60, 'n') + "\r\n" << QStringList{};
    QTest::newRow("a 64-byte model line is a reply")
        << "ZKQ-" + QByteArray(58, 'n') + "\r\n" + "setting end"
        << QStringList{"model ZKQ-" + QString(58, 'n'), "setting end"};
    // The trailing "ok" gives nothing, since no hello was sent.
    QTest::newRow("a version line in reach") << version + "1.0.3\r\nok" << QStringList{"version V1.0.3"};
    QTest::newRow("end of data in records 1 and 2")
        << TableStream::build(endInRecords) << QStringList{tableEvent(endInRecords)};
    QTest::newRow("end of data in the last records")
        << TableStream::build(endAtLast) + "download success"
        << QStringList{tableEvent(endAtLast), "download success"};
    QTest::newRow("a refused stream, then a report")
        << TableStream::build(crlf).insert(20000, 'x') + report
        << QStringList{"refused", "report 1000 180 2"};
}

// The same bytes give the same replies in one read, byte by byte, in 5- and 64-byte reads and
// in random cuts.
void TestBoxReceiver::sameRepliesWhateverTheCuts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    QRandomGenerator random(19);
    // The empty plan means one read of all the bytes.
    QList<QList<qsizetype>> cutsList = {{}};
    for (const int block : {1, 5, 64}) {
        QList<qsizetype> cuts;
        // One cut every block bytes, e.g. blocks of 5 on 12 bytes give cuts {5, 10}, so three
        // reads.
        for (qsizetype at = block; at < bytes.size(); at += block)
            cuts << at;
        cutsList << cuts;
    }
    for (int round = 0; round < 4; ++round) {
        QList<qsizetype> cuts;
        // bounded(1, 100) gives 1 to 99, so a step never repeats a cut.
        for (qsizetype at = random.bounded(1, 100); at < bytes.size(); at += random.bounded(1, 100))
            cuts << at;
        cutsList << cuts;
    }
    for (const QList<qsizetype> &cuts : std::as_const(cutsList)) {
        BoxReceiver receiver;
        EventLog log(receiver);
        feedCut(receiver, bytes, cuts);
        QCOMPARE(log.events, events);
        // After every plan, less than a whole stream stays held.
        QVERIFY(receiver.heldBytes() < TableStream::Size);
    }
}

// No application object is created, since these tests use no widgets.
QTEST_APPLESS_MAIN(TestBoxReceiver)
#include "tst_boxreceiver.moc"
