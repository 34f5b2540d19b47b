/*
 * Tests how MidiMessage decodes a single message, how its range-checked builders encode, and how
 * MidiStreamDecoder turns a byte stream into whole channel and SysEx messages. In the table rows,
 * each set of bytes comes with the expected kind, one-based channel, number and value. The stream
 * rows compare each decoded message, encoded back through encodedAll, against the expected bytes.
 * One test feeds the same input cut at every chunk size, which shows that partial messages carry
 * across feed calls. Another feeds an oversized SysEx, which is dropped without losing the
 * messages that follow it.
 */
#include "midimessage.h"

#include <QtTest>

using Kind = MidiMessage::Kind;

// Kind must be a registered metatype before it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(MidiMessage::Kind)

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Joins the toBytes of every message, so a whole list of decoded messages can be compared with one
// hex literal.
QByteArray encodedAll(const std::vector<MidiMessage> &messages)
{
    QByteArray bytes;
    for (const MidiMessage &m : messages)
        bytes += m.toBytes();
    return bytes;
}

} // namespace

class tst_MidiMessage : public QObject
{
    Q_OBJECT

private slots:
    void decodeOne_data();
    void decodeOne();
    void outOfRangeGivesNothing();
    void encodeDecodeRoundTrip();
    void stream_data();
    void stream();
    void streamIsTheSameWhateverTheCuts();
    void oversizedSysExIsDroppedAndDecodingGoesOn();
};

void tst_MidiMessage::decodeOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("value");

    // Channels are one-based: status 90 gives channel 1, and 9f (low nibble 15) gives channel 16.
    QTest::newRow("note on ch1") << hex("903c64") << true << Kind::NoteOn << 1 << 60 << 100;
    QTest::newRow("note on vel 0 is note off") << hex("9f3c00") << true << Kind::NoteOff << 16 << 60 << 0;
    QTest::newRow("note off ch3") << hex("82407f") << true << Kind::NoteOff << 3 << 64 << 127;
    QTest::newRow("poly aftertouch") << hex("a50a20") << true << Kind::PolyAftertouch << 6 << 10 << 32;
    QTest::newRow("cc 7 ch3") << hex("b2075a") << true << Kind::ControlChange << 3 << 7 << 90;
    QTest::newRow("program change") << hex("c105") << true << Kind::ProgramChange << 2 << 5 << 0;
    QTest::newRow("channel pressure") << hex("d07f") << true << Kind::ChannelPressure << 1 << 0 << 127;
    // Pitch bend is 14 bits, least significant byte first: 00 40 gives 0x40 << 7 = 8192, the
    // centre.
    QTest::newRow("pitch bend centre") << hex("e00040") << true << Kind::PitchBend << 1 << 0 << 8192;
    QTest::newRow("sysex") << hex("f07e7f0601f7") << true << Kind::SysEx << 0 << 0 << 0;
    // In invalid rows decodeOne returns before fetching kind and the other columns; they are
    // filled only because every row must give every column.
    QTest::newRow("empty") << QByteArray() << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("short note") << hex("903c") << false << Kind::NoteOff << 0 << 0 << 0;
    // decode takes exactly one message, so a fourth byte after a complete control change makes it
    // invalid.
    QTest::newRow("long cc") << hex("b0070000") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("data byte first") << hex("3c64") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("data byte with high bit") << hex("903c80") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("clock") << hex("f8") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("active sensing") << hex("fe") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("song position") << hex("f20000") << false << Kind::NoteOff << 0 << 0 << 0;
    QTest::newRow("sysex without end") << hex("f07e7f") << false << Kind::NoteOff << 0 << 0 << 0;
    // A status byte (0x90) inside the SysEx body makes the message invalid.
    QTest::newRow("sysex with status inside") << hex("f07e90f7") << false << Kind::NoteOff << 0 << 0 << 0;
}

void tst_MidiMessage::decodeOne()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const auto message = MidiMessage::decode(bytes);
    QCOMPARE(message.has_value(), valid);
    if (!valid)
        return;
    QFETCH(Kind, kind);
    QFETCH(int, channel);
    QFETCH(int, number);
    QFETCH(int, value);
    QCOMPARE(message->kind(), kind);
    QCOMPARE(message->channel(), channel);
    QCOMPARE(message->number(), number);
    QCOMPARE(message->value(), value);
    // Velocity 0 is read as note off, so only that row encodes to other bytes.
    if (quint8(bytes[0]) >> 4 != 0x9 || quint8(bytes[2]) != 0)
        QCOMPARE(message->toBytes(), bytes);
}

void tst_MidiMessage::outOfRangeGivesNothing()
{
    QVERIFY(!MidiMessage::noteOn(0, 60, 1));
    QVERIFY(!MidiMessage::noteOn(17, 60, 1));
    QVERIFY(!MidiMessage::noteOn(1, 128, 1));
    QVERIFY(!MidiMessage::noteOff(1, -1));
    QVERIFY(!MidiMessage::controlChange(1, 7, 128));
    QVERIFY(!MidiMessage::polyAftertouch(16, 0, -1));
    QVERIFY(!MidiMessage::pitchBend(1, 16384));
    // An F7 inside the body, before the final F7, makes the SysEx invalid.
    QVERIFY(!MidiMessage::sysEx(hex("f0f7f7")));
    QVERIFY(MidiMessage::controlChange(16, 127, 127));
}

void tst_MidiMessage::encodeDecodeRoundTrip()
{
    const std::vector<MidiMessage> all = {
        *MidiMessage::noteOn(1, 0, 1),        *MidiMessage::noteOn(16, 127, 127),
        *MidiMessage::noteOff(9, 64, 64),     *MidiMessage::polyAftertouch(3, 60, 0),
        *MidiMessage::controlChange(3, 7, 90), *MidiMessage::programChange(10, 127),
        *MidiMessage::channelPressure(2, 1),   *MidiMessage::pitchBend(5, 16383),
        *MidiMessage::sysEx(hex("f00102f7")),
    };
    for (const MidiMessage &m : all)
        QVERIFY(MidiMessage::decode(m.toBytes()) == m);
}

void tst_MidiMessage::stream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("messages"); // the decoded messages encoded back

    // 3e64 has no status and reuses 90; 4000 reuses it as well, and velocity 0 turns it into note
    // off 804000.
    QTest::newRow("running status") << hex("903c64 3e64 4000") << hex("903c64 903e64 804000");
    QTest::newRow("clock inside a message") << hex("90 f8 3c fe 64") << hex("903c64");
    // Real-time bytes are removed even inside SysEx; the SysEx itself is still delivered whole.
    QTest::newRow("real-time inside sysex") << hex("f0 01 f8 02 f7 b00701") << hex("f00102f7 b00701");
    QTest::newRow("data without status") << hex("3c64 b00701") << hex("b00701");
    // F3 takes its one data byte (05) and clears running status, so the following 0702 has no
    // status and is discarded.
    QTest::newRow("system common cancels running status")
        << hex("b00701 f3 05 0702 b00703") << hex("b00701 b00703");
    QTest::newRow("song position skipped") << hex("f2 1020 903c64") << hex("903c64");
    QTest::newRow("status cuts unfinished message") << hex("903c b00701") << hex("b00701");
    // The status byte 90 ends the unterminated SysEx, which is dropped, and then starts the note
    // on.
    QTest::newRow("unterminated sysex dropped at next status") << hex("f0 0102 903c64") << hex("903c64");
    QTest::newRow("program change running status") << hex("c0 05 06") << hex("c005 c006");
}

void tst_MidiMessage::stream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, messages);
    MidiStreamDecoder decoder;
    QCOMPARE(encodedAll(decoder.feed(bytes)), messages);
}

void tst_MidiMessage::streamIsTheSameWhateverTheCuts()
{
    // Running status, real-time bytes inside messages, a split SysEx and a song position all
    // appear together; a0 3c 10 fe 3c 11 gives two poly aftertouches because fe is skipped and a0
    // is reused.
    const QByteArray bytes = hex("903c64 3e64 f8 b00701 f0 0102 fe 03 f7 a0 3c 10 fe 3c 11 f2 0000 e00040");
    MidiStreamDecoder whole;
    const QByteArray expected = encodedAll(whole.feed(bytes));
    QCOMPARE(expected, hex("903c64 903e64 b00701 f0010203f7 a03c10 a03c11 e00040"));

    // Each chunk size from 1 byte up to the whole stream is tried; with cut == size the stream is
    // a single feed, and the last chunk may be shorter than cut.
    for (int cut = 1; cut <= bytes.size(); ++cut) {
        MidiStreamDecoder decoder;
        QByteArray got;
        for (qsizetype at = 0; at < bytes.size(); at += cut)
            got += encodedAll(decoder.feed(bytes.mid(at, cut)));
        QCOMPARE(got, expected);
    }
}

void tst_MidiMessage::oversizedSysExIsDroppedAndDecodingGoesOn()
{
    MidiStreamDecoder decoder;
    // The body is MaxSysEx + 10 bytes, over the limit, so nothing is returned; the later F7 closes
    // the dropped SysEx without emitting it, and b00701 still decodes.
    QByteArray body(MidiStreamDecoder::MaxSysEx + 10, char(0x11));
    QVERIFY(decoder.feed(QByteArray(1, char(0xF0)) + body).empty());
    QCOMPARE(encodedAll(decoder.feed(hex("f7 b00701"))), hex("b00701"));
}

QTEST_APPLESS_MAIN(tst_MidiMessage)
#include "tst_midimessage.moc"
