/*
 * Checks how RuleTexts turns a rule's ten text cells into an 8-byte record and back, and how
 * TableStream wraps records into a download stream and splits one apart again. Encode and decode
 * run from tables of hex records. The stream tests pin the header, the checksum bytes, the record
 * area and the end marker, and split must find the records again from a stream. A seeded random
 * table then goes from texts to records to stream and back, so a change to either side must keep
 * the other in step.
 */
#include "rulerecord.h"
#include "ruletexts.h"
#include "notenames.h"
#include "tablestream.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds a full ten-cell row with serial "1" in column 0 ahead of the nine rule cells given, in
// the order DMX, Status, Controller, Channel, Fixed, fade in, fade out, Toggle, Enable.
QStringList row(const QString &dmx, const QString &status, const QString &controller, const QString &channel,
                const QString &fixed, const QString &fadeIn, const QString &fadeOut, const QString &toggle,
                const QString &enable)
{
    return {QStringLiteral("1"), dmx, status, controller, channel, fixed, fadeIn, fadeOut, toggle, enable};
}

} // namespace

class TestRuleTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void checksumOfSingleRule();
    void streamLayout();
    void split_data();
    void split();
    void randomTableRoundTrip();
    void readRecordsEncodeBackTheSame_data();
    void readRecordsEncodeBackTheSame();
};

void TestRuleTexts::encode_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("note on all channels")
        << row("1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON")
        << QByteArray::fromHex("903C001C00000000");
    QTest::newRow("cc on output 2")
        << row("513", "CC", "7", "2", "255", "10", "20", "ON", "OFF")
        << QByteArray::fromHex("B1070032FF140A00");
    QTest::newRow("aftertouch at the top")
        << row("1024", "AT", "127", "16", "1", "50", "50", "ON", "ON")
        << QByteArray::fromHex("AF7FFF3701323200");
    QTest::newRow("alias form reads the number before the dash")
        << row("300-Spot 2", "CC", "1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON")
        << QByteArray::fromHex("B0012B1D00000000");
    // An empty Fixed cell turns the whole row into a free slot of eight zero bytes, even though
    // the other cells hold a complete rule.
    QTest::newRow("missing fixed value is a free slot")
        << row("1", "Note", "60 / C4", "ALL", "", "OFF", "OFF", "OFF", "ON")
        << QByteArray(8, '\0');
    QTest::newRow("missing enable encodes enable off")
        << row("1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "")
        << QByteArray::fromHex("903C001800000000");
    QTest::newRow("fixed value above 255 keeps its low bits")
        << row("1", "CC", "0", "1", "256", "OFF", "OFF", "OFF", "ON")
        << QByteArray::fromHex("B000001400000000");
    QTest::newRow("four-digit controller without a name reads 0")
        << row("1", "CC", "1234", "1", "OFF", "OFF", "OFF", "OFF", "ON")
        << QByteArray::fromHex("B000001400000000");
    QTest::newRow("unknown status uses code 0")
        << row("2", " ", "5", "3", "OFF", "OFF", "OFF", "OFF", "ON")
        << QByteArray::fromHex("0205011400000000");
}

void TestRuleTexts::encode()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, record);
    // Hex strings with spaces are compared, so a failure prints the differing bytes side by side.
    QCOMPARE(RuleTexts::encode(cells).toHex(' '), record.toHex(' '));
}

void TestRuleTexts::decode_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("cnum");
    QTest::addColumn<QStringList>("texts");
    // decode takes the record, the zero-based table row and cnum, and the serial cell is row + 1:
    // row 4 gives "5" and row 3071 gives "3072". With cnum 1, note 60 is named C3. The same record
    // in encode_data is written as "60 / C4".
    QTest::newRow("note in C3") << QByteArray::fromHex("903C001C00000000") << 0 << 1
                                << QStringList{"1", "1", "Note", "60 / C3", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    QTest::newRow("cc") << QByteArray::fromHex("B1070032FF140A00") << 4 << 2
                        << QStringList{"5", "513", "CC", "7", "2", "255", "10", "20", "ON", "OFF"};
    QTest::newRow("aftertouch") << QByteArray::fromHex("AF7FFF3701323200") << 3071 << 2
                                << QStringList{"3072", "1024", "AT", "127 / G9", "16", "1", "50", "50", "ON", "ON"};
    // A free slot decodes to its serial cell alone.
    QTest::newRow("free slot") << QByteArray(8, '\0') << 7 << 2 << QStringList{"8"};
    QTest::newRow("unknown status") << QByteArray::fromHex("C5050114C8000000") << 0 << 2
                                    << QStringList{"1", "2", " ", "5", "6", "200", "OFF", "OFF", "OFF", "ON"};
    // Fade values above what the editor offers are shown as stored, not clamped.
    QTest::newRow("fade above the editor's range") << QByteArray::fromHex("B0000014FFC8FF00") << 0 << 2
                                    << QStringList{"1", "1", "CC", "0", "1", "255", "255", "200", "OFF", "ON"};
    // A record shorter than 8 bytes decodes to an empty list, not even a serial.
    QTest::newRow("short record") << QByteArray::fromHex("903C00") << 0 << 2 << QStringList{};
}

void TestRuleTexts::decode()
{
    QFETCH(QByteArray, record);
    QFETCH(int, row);
    QFETCH(int, cnum);
    QFETCH(QStringList, texts);
    QCOMPARE(RuleTexts::decode(record, row, cnum), texts);
}

void TestRuleTexts::checksumOfSingleRule()
{
    // A stream with one rule still has the full fixed size. The checksum sits in bytes 17 and 18,
    // low byte first, right after the zero that ends the header text.
    const QByteArray stream = TableStream::build({QByteArray::fromHex("903C001C00000000")});
    QCOMPARE(stream.size(), TableStream::Size);
    QCOMPARE(quint8(stream.at(17)), quint8(0xE8));
    QCOMPARE(quint8(stream.at(18)), quint8(0x00));
}

void TestRuleTexts::streamLayout()
{
    QList<QByteArray> records(TableStream::RecordCount, QByteArray::fromHex("AF7FFF3701323200"));
    const QByteArray stream = TableStream::build(records);
    // 256 header bytes plus 3072 records of 8 bytes gives 24832, and the 12-byte end marker (its
    // text and a terminating zero) brings the total to 24844.
    QCOMPARE(stream.size(), 24844);
    QVERIFY(stream.startsWith("download request"));
    QCOMPARE(stream.at(16), '\0');
    // The checksum is the plain sum of every record byte, here 3072 copies of one record. Only its
    // low two bytes are stored.
    const quint32 sum = 3072u * (0xAF + 0x7F + 0xFF + 0x37 + 0x01 + 0x32 + 0x32);
    QCOMPARE(quint8(stream.at(17)), quint8(sum & 0xFF));
    QCOMPARE(quint8(stream.at(18)), quint8((sum >> 8) & 0xFF));
    // Bytes 19 to 255 pad the header with zeros, so the first record starts at offset 256.
    QCOMPARE(stream.mid(19, 237), QByteArray(237, '\0'));
    QCOMPARE(stream.mid(256, 8), records.first());
    QCOMPARE(stream.mid(24832), QByteArray("end of data", 12));
}

void TestRuleTexts::split_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastSize");
    // These streams start with a 256-byte header holding only "download" and zeros, which split
    // accepts. The cases therefore exercise how records are cut.
    const QByteArray header = QByteArray("download") + QByteArray(248, '\0');
    QTest::newRow("full stream") << TableStream::build({}) << true << 3072 << 8;
    QTest::newRow("no end marker") << header + QByteArray(16, '\x01') << false << 0 << 0;
    QTest::newRow("two records") << header + QByteArray(16, '\x01') + "end of data" << true << 2 << 8;
    // After the header, records are cut every 8 bytes up to the marker. Here 11 bytes give one
    // full record and a 3-byte remainder, which is kept as a short last record.
    QTest::newRow("short remainder") << header + QByteArray(11, '\x01') + "end of data" << true << 2 << 3;
    // A marker lying within the first 256 bytes does not count as the end of the table.
    QTest::newRow("marker inside the header only") << QByteArray("end of data") + QByteArray(300, '\0') << false << 0 << 0;
    QTest::newRow("empty table") << header + "end of data" << true << 0 << 0;
    // Records 1 and 2 together spell the end marker, yet split still returns all 3072 records.
    // Marker text inside the record area therefore does not end the table early, with or without
    // its trailing zero.
    QList<QByteArray> spelled(TableStream::RecordCount, QByteArray(8, '\0'));
    spelled[1] = "end of d";
    spelled[2] = QByteArray("ata") + QByteArray(5, '\0');
    QTest::newRow("records spelling the end marker") << TableStream::build(spelled) << true << 3072 << 8;
    spelled[2] = "ataont\xff\n";
    QTest::newRow("records spelling it without its 0") << TableStream::build(spelled) << true << 3072 << 8;
    QTest::newRow("shorter than a header") << QByteArray("download end of data") << false << 0 << 0;
}

void TestRuleTexts::split()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, found);
    QFETCH(int, count);
    QFETCH(int, lastSize);
    // Starting the flag at the opposite of the expected value shows that split writes it in every
    // case.
    bool wasFound = !found;
    const QList<QByteArray> records = TableStream::split(stream, &wasFound);
    QCOMPARE(wasFound, found);
    QCOMPARE(records.size(), count);
    if (count > 0)
        QCOMPARE(records.last().size(), lastSize);
}

void TestRuleTexts::randomTableRoundTrip()
{
    static const QStringList statuses = {"Note", "AT", "CC"};
    // The fixed seed makes every run build the same table, so a failure can be reproduced.
    QRandomGenerator random(20261211);
    // Gives "OFF" for a draw of 0 and otherwise a number from 1 to max, the way Fixed and fade
    // cells show an unset value.
    const auto offOr = [&random](int max) {
        const int v = int(random.bounded(max + 1));
        return v == 0 ? QStringLiteral("OFF") : QString::number(v);
    };
    QList<QStringList> rows;
    QList<QByteArray> records;
    for (int r = 0; r < TableStream::RecordCount; ++r) {
        // About one row in five is a free slot holding only its serial. Encoding that row must
        // give a record that decodes back to the same one-cell list.
        if (random.bounded(5) == 0) {
            rows << QStringList{QString::number(r + 1)};
            records << RuleTexts::encode(rows.last());
            continue;
        }
        const QString status = statuses.at(int(random.bounded(3)));
        const int controller = int(random.bounded(128));
        const int channel = int(random.bounded(17));
        // DMX is drawn from 1 to 1024 (the upper bound is exclusive), and channel 0 becomes "ALL".
        // Note and AT controllers carry the NoteNames name for cnum 2, the cnum used when decoding
        // below, so the texts must match exactly.
        const QStringList cells = {QString::number(r + 1),
                                   QString::number(random.bounded(1, 1025)),
                                   status,
                                   status == QLatin1String("CC") ? QString::number(controller)
                                                                 : QString::number(controller) + " / " + NoteNames::name(controller, 2),
                                   channel == 0 ? QStringLiteral("ALL") : QString::number(channel),
                                   offOr(255), offOr(50), offOr(50),
                                   random.bounded(2) ? QStringLiteral("ON") : QStringLiteral("OFF"),
                                   random.bounded(2) ? QStringLiteral("ON") : QStringLiteral("OFF")};
        rows << cells;
        records << RuleTexts::encode(cells);
    }
    // The stream is built from all records and split again without asking for the found flag.
    const QList<QByteArray> back = TableStream::split(TableStream::build(records));
    QCOMPARE(back.size(), TableStream::RecordCount);
    for (int r = 0; r < TableStream::RecordCount; ++r)
        QCOMPARE(RuleTexts::decode(back.at(r), r, 2), rows.at(r));
}

void TestRuleTexts::readRecordsEncodeBackTheSame_data()
{
    QTest::addColumn<QByteArray>("record");
    // Note 200 is past the named notes, so decode shows only its number, and encode must still
    // accept that text.
    QTest::newRow("Note 200, no note name") << QByteArray::fromHex("90C8001000000000");
    QTest::newRow("AT 255") << QByteArray::fromHex("A5FF0014FF33FF00");
    QTest::newRow("CC 200") << QByteArray::fromHex("B0C8001C05050500");
}

// A rule a read shows is stored back as the box sent it.
void TestRuleTexts::readRecordsEncodeBackTheSame()
{
    QFETCH(QByteArray, record);
    // Values beyond the editor's ranges, such as AT 255 or fades of 255, must survive decode
    // followed by encode byte for byte.
    QCOMPARE(RuleTexts::encode(RuleTexts::decode(record, 0, 2)).toHex(), record.toHex());
}

// QTEST_APPLESS_MAIN runs without a QApplication, which these pure data conversions do not need.
QTEST_APPLESS_MAIN(TestRuleTexts)
#include "tst_ruletexts.moc"
