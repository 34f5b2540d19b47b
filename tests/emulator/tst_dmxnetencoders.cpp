// Art-Net and sACN frames, their pacing and the two-universe output, read back with the
// test's own decoder.
#include "artnetencoder.h"
#include "dmxnetdecoder.h"
#include "dmxoutsettings.h"
#include "dmxsendpacer.h"
#include "networkdmxoutput.h"
#include "sacnencoder.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace DmxNetDecoder;

namespace {

// Byte i holds i*7+1 modulo 256 (1, 8, 15, ...), so neighbouring slots differ; the pattern wraps,
// and byte 73 is 0 because 73*7+1 = 512.
QByteArray ramp(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 1);
    return b;
}

// sACN output with a fixed 16-byte CID; every other field keeps its default.
DmxOutSettings sacnSettings()
{
    DmxOutSettings s;
    s.protocol = DmxOutSettings::Protocol::Sacn;
    s.sacnCid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    return s;
}

} // namespace

class TestDmxNetEncoders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void artDmx_data();
    void artDmx();
    void artDmxSequence_data();
    void artDmxSequence();
    void e131_data();
    void e131();
    void e131Sequence();
    void universeLimits_data();
    void universeLimits();
    void multicastAddress_data();
    void multicastAddress();
    void pacer_data();
    void pacer();
    void pacerNeverPassesFortyFourASecond();
    void outputsSplitTheChannels();
    void outputPacesEachUniverse();
    void blackoutSendsZerosAndKeepsValues();
    void terminationFrames_data();
    void terminationFrames();
    void settingsCheck_data();
    void settingsCheck();
    void settingsKeepTheirCid();
};

void TestDmxNetEncoders::artDmx_data()
{
    // The port-address is 15 bits: subUni carries its low 8 bits and net the top 7, so 256 = 0x100
    // gives net 1 and subUni 0, and 32767 = 0x7fff gives 0x7f and 0xff.
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("subUni");
    QTest::addColumn<int>("net");
    QTest::addColumn<int>("length");

    QTest::newRow("universe 0, full") << 0 << 512 << 0x00 << 0x00 << 512;
    QTest::newRow("last of sub-net 0") << 15 << 512 << 0x0f << 0x00 << 512;
    QTest::newRow("first of sub-net 1") << 16 << 512 << 0x10 << 0x00 << 512;
    QTest::newRow("first of net 1") << 256 << 512 << 0x00 << 0x01 << 512;
    QTest::newRow("last port-address") << 32767 << 512 << 0xff << 0x7f << 512;
    // The data length is even and runs from 2 to 512: 0 or 1 slots become 2, 3 is padded to 4, and
    // 600 is cut to 512.
    QTest::newRow("no levels: 2") << 1 << 0 << 0x01 << 0x00 << 2;
    QTest::newRow("one slot: 2") << 1 << 1 << 0x01 << 0x00 << 2;
    QTest::newRow("odd count padded") << 1 << 3 << 0x01 << 0x00 << 4;
    QTest::newRow("more than 512 cut") << 1 << 600 << 0x01 << 0x00 << 512;
}

void TestDmxNetEncoders::artDmx()
{
    QFETCH(int, universe);
    QFETCH(int, slotCount);
    QFETCH(int, subUni);
    QFETCH(int, net);
    QFETCH(int, length);

    // The second constructor argument comes back as the physical field.
    ArtNetEncoder encoder(universe, 1);
    const QByteArray levels = ramp(slotCount);
    const ArtDmx d = readArtDmx(encoder.encode(levels));
    QVERIFY2(d.valid, qPrintable(d.error));
    QCOMPARE(d.opCode, 0x5000);
    QCOMPARE(d.protocolVersion, 14);
    // A fresh encoder numbers its first frame 1.
    QCOMPARE(d.sequence, 1);
    QCOMPARE(d.physical, 1);
    QCOMPARE(d.subUni, subUni);
    QCOMPARE(d.net, net);
    QCOMPARE(d.portAddress, universe);
    QCOMPARE(d.length, length);
    // Only the first min(slotCount, 512) bytes carry levels; any padding must be zero.
    const int taken = std::min(slotCount, 512);
    QCOMPARE(d.data.left(taken), levels.left(taken));
    QCOMPARE(d.data.mid(taken), QByteArray(length - taken, '\0'));
}

void TestDmxNetEncoders::artDmxSequence_data()
{
    // Art-Net sequences run 1..255 and wrap to 1, never sending 0: the 256th frame carries 1
    // again, and so does the 511th.
    QTest::addColumn<int>("sentBefore");
    QTest::addColumn<int>("sequence");
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("second") << 1 << 2;
    QTest::newRow("255th") << 254 << 255;
    QTest::newRow("wraps past 0") << 255 << 1;
    QTest::newRow("second round's last") << 509 << 255;
    QTest::newRow("second wrap") << 510 << 1;
}

void TestDmxNetEncoders::artDmxSequence()
{
    QFETCH(int, sentBefore);
    QFETCH(int, sequence);
    ArtNetEncoder encoder(0, 0);
    // The earlier frames are sent only to advance the sequence counter.
    for (int i = 0; i < sentBefore; ++i)
        encoder.encode(ramp(2));
    QCOMPARE(readArtDmx(encoder.encode(ramp(2))).sequence, sequence);
}

void TestDmxNetEncoders::e131_data()
{
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("name");
    // The source name field is 64 bytes and keeps a trailing NUL, so at most 63 UTF-8 bytes are
    // sent: 70 ASCII letters become 63, and 40 × é (80 bytes) becomes 31 characters, 62 bytes,
    // because a 32nd would be split.
    QTest::addColumn<QString>("nameSent");
    QTest::addColumn<bool>("terminated");

    QTest::newRow("universe 1") << 1 << 100 << "Lumetra Emulator" << "Lumetra Emulator" << false;
    QTest::newRow("last universe, top priority") << 63999 << 200 << "a" << "a" << false;
    // Universe 258 = 0x0102 puts a nonzero value in both bytes.
    QTest::newRow("hi and lo bytes, priority 0") << 258 << 0 << "x" << "x" << false;
    QTest::newRow("terminated") << 7 << 100 << "end" << "end" << true;
    QTest::newRow("long name keeps its NUL") << 1 << 100 << QString(70, u'n') << QString(63, u'n') << false;
    QTest::newRow("name cut between characters")
        << 1 << 100 << QString(40, QChar(0x00e9)) << QString(31, QChar(0x00e9)) << false;
    QTest::newRow("empty name") << 1 << 100 << "" << "" << false;
}

void TestDmxNetEncoders::e131()
{
    QFETCH(int, universe);
    QFETCH(int, priority);
    QFETCH(QString, name);
    QFETCH(QString, nameSent);
    QFETCH(bool, terminated);

    const QByteArray cid = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
    SacnEncoder encoder(universe, cid, name, priority);
    const QByteArray levels = ramp(512);
    const QByteArray packet = encoder.encode(levels, terminated);
    // 638 bytes are 126 bytes of headers plus 512 levels.
    QCOMPARE(packet.size(), 638);
    const E131 d = readE131(packet);
    QVERIFY2(d.valid, qPrintable(d.error));
    QCOMPARE(d.preamble, 0x0010);
    QCOMPARE(d.postamble, 0);
    QCOMPARE(d.identifier, QByteArray("ASC-E1.17\0\0\0", 12));
    // Each layer's length counts from its own start, with 0x7000 as the flags: the root layer from
    // byte 16 (622), framing from byte 38 (600) and DMP from byte 115 (523).
    QCOMPARE(d.rootFlagsLength, 0x7000 | (638 - 16));
    QCOMPARE(d.rootVector, 0x00000004u);
    QCOMPARE(d.cid, cid);
    QCOMPARE(d.framingFlagsLength, 0x7000 | (638 - 38));
    QCOMPARE(d.framingVector, 0x00000002u);
    QCOMPARE(d.sourceName, nameSent);
    QCOMPARE(d.sourceNameField.at(63), '\0');
    QCOMPARE(d.priority, priority);
    QCOMPARE(d.syncAddress, 0);
    QCOMPARE(d.sequence, 0);
    // Option bit 0x40 marks a stream-terminated frame.
    QCOMPARE(d.options, terminated ? 0x40 : 0x00);
    QCOMPARE(d.universe, universe);
    QCOMPARE(d.dmpFlagsLength, 0x7000 | (638 - 115));
    QCOMPARE(d.dmpVector, 0x02);
    QCOMPARE(d.addressType, 0xa1);
    QCOMPARE(d.firstAddress, 0);
    QCOMPARE(d.increment, 1);
    // 513 values are the start code followed by the 512 levels.
    QCOMPARE(d.valueCount, 513);
    QCOMPARE(d.startCode, 0);
    QCOMPARE(d.levels, levels);
}

void TestDmxNetEncoders::e131Sequence()
{
    // sACN counts through 0: 0, 1, ..., 255, 0.
    SacnEncoder encoder(1, QByteArray(16, 'c'), QStringLiteral("s"), 100);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(readE131(encoder.encode(ramp(512))).sequence, i);
    QCOMPARE(readE131(encoder.encode(ramp(512))).sequence, 0);
    QCOMPARE(readE131(encoder.encode(ramp(512), true)).sequence, 1);
}

void TestDmxNetEncoders::universeLimits_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::addColumn<int>("universe");
    QTest::addColumn<QString>("message");

    // In-range universes give an empty message; Art-Net allows 0 to 32767 and sACN 1 to 63999.
    QTest::newRow("Art-Net -1") << false << -1 << "Art-Net universe -1 is out of range: use 0 to 32767.";
    QTest::newRow("Art-Net 0") << false << 0 << "";
    QTest::newRow("Art-Net 32767") << false << 32767 << "";
    QTest::newRow("Art-Net 32768") << false << 32768 << "Art-Net universe 32768 is out of range: use 0 to 32767.";
    QTest::newRow("sACN 0") << true << 0 << "sACN universe 0 is out of range: use 1 to 63999.";
    QTest::newRow("sACN 1") << true << 1 << "";
    QTest::newRow("sACN 63999") << true << 63999 << "";
    QTest::newRow("sACN 64000") << true << 64000 << "sACN universe 64000 is out of range: use 1 to 63999.";
}

void TestDmxNetEncoders::universeLimits()
{
    QFETCH(bool, sacn);
    QFETCH(int, universe);
    QFETCH(QString, message);
    QCOMPARE(sacn ? SacnEncoder::checkUniverse(universe) : ArtNetEncoder::checkUniverse(universe), message);
}

void TestDmxNetEncoders::multicastAddress_data()
{
    QTest::addColumn<int>("universe");
    QTest::addColumn<quint32>("address");
    // The address is 239.255 followed by the universe's two bytes: 63999 = 0xf9ff gives
    // 239.255.249.255.
    QTest::newRow("1") << 1 << quint32(0xefff0001);
    QTest::newRow("256") << 256 << quint32(0xefff0100);
    QTest::newRow("63999") << 63999 << quint32(0xeffff9ff);
}

void TestDmxNetEncoders::multicastAddress()
{
    QFETCH(int, universe);
    QFETCH(quint32, address);
    QCOMPARE(SacnEncoder::multicastAddress(universe), address);
}

void TestDmxNetEncoders::pacer_data()
{
    // Time steps 1 ms from 0 to `until`; values change at the times in `changes`; `sends`
    // are the times frames go out.
    QTest::addColumn<int>("until");
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<QList<int>>("sends");

    // The rows show the pacing rules: frames are at least 23 ms apart, and with no change a frame
    // is repeated 1000 ms after the last one. A change at 5 waits until 23; changes at 30, 31 and
    // 40 give frames at 30 and 53; a change every 10 ms goes out every 23 ms until 115, then rests
    // until 1115.
    QTest::newRow("idle: once a second") << 3000 << QList<int>{} << QList<int>{0, 1000, 2000, 3000};
    QTest::newRow("a change while idle goes at once") << 2600 << QList<int>{500} << QList<int>{0, 500, 1500, 2500};
    QTest::newRow("a change right after a frame waits 23 ms") << 1100 << QList<int>{5} << QList<int>{0, 23, 1023};
    QTest::newRow("changes within one gap make one frame") << 100 << QList<int>{30, 31, 40} << QList<int>{0, 30, 53};
    QTest::newRow("the refresh counts from the last frame") << 1700 << QList<int>{700} << QList<int>{0, 700, 1700};
    QTest::newRow("a sweep, then rest")
        << 1200 << QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100} << QList<int>{0, 23, 46, 69, 92, 115, 1115};
}

void TestDmxNetEncoders::pacer()
{
    QFETCH(int, until);
    QFETCH(QList<int>, changes);
    QFETCH(QList<int>, sends);

    DmxSendPacer pacer;
    QList<int> sent;
    for (int t = 0; t <= until; ++t) {
        // The change is marked before due() is asked, so a change at time t can go out in the same
        // millisecond.
        if (changes.contains(t))
            pacer.markChanged();
        if (pacer.due(t)) {
            sent << t;
            pacer.sent(t);
        }
    }
    QCOMPARE(sent, sends);
}

// Changing every millisecond keeps the pacer at its 23 ms minimum gap, so frames go out at 0, 23,
// ..., 989: 44 frames in the first second.
void TestDmxNetEncoders::pacerNeverPassesFortyFourASecond()
{
    DmxSendPacer pacer;
    QList<int> sent;
    for (int t = 0; t < 5000; ++t) {
        pacer.markChanged();
        if (pacer.due(t)) {
            sent << t;
            pacer.sent(t);
        }
    }
    // Every 1000 ms window, started at each millisecond, must hold 43 or 44 frames, since 1000 /
    // 23 is about 43.5.
    for (int start = 0; start + 1000 <= 5000; ++start) {
        const auto inWindow = std::count_if(sent.cbegin(), sent.cend(), [start](int t) { return t >= start && t < start + 1000; });
        QVERIFY2(inWindow <= 44 && inWindow >= 43, qPrintable(QString::number(inWindow)));
    }
}

void TestDmxNetEncoders::outputsSplitTheChannels()
{
    NetworkDmxOutput out;
    // Channels 1..512 go to the first output and 513..1024 to the second; 0 and 1025 are dropped
    // and 300 is clamped to 255.
    out.setChannels({1, 512, 513, 1024, 0, 1025, 700}, {10, 20, 30, 40, 99, 99, 300});
    // On the first tick both outputs are due.
    const QList<NetworkDmxOutput::Frame> frames = out.tick(0);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).output, 0);
    QCOMPARE(frames.at(1).output, 1);
    const ArtDmx first = readArtDmx(frames.at(0).bytes), second = readArtDmx(frames.at(1).bytes);
    QCOMPARE(first.portAddress, 0);
    QCOMPARE(second.portAddress, 1);
    QCOMPARE(first.physical, 0);
    QCOMPARE(second.physical, 1);
    QCOMPARE(u8(first.data, 0), 10);
    QCOMPARE(u8(first.data, 511), 20);
    QCOMPARE(u8(second.data, 0), 30);
    QCOMPARE(u8(second.data, 511), 40);
    // Channel 700 is slot 187 of the second universe.
    QCOMPARE(u8(second.data, 700 - 513), 255);
    // Only five slots are nonzero (channels 1, 512, 513, 1024 and 700), so 1019 of the 1024 bytes
    // are zero.
    QCOMPARE(first.data.count('\0') + second.data.count('\0'), 1024 - 5);
}

void TestDmxNetEncoders::outputPacesEachUniverse()
{
    NetworkDmxOutput out;
    QCOMPARE(out.tick(0).size(), 2);
    // After the first frames, with nothing changed, the next send is the refresh at 1000.
    QCOMPARE(out.nextDue(), 1000);
    out.setChannel(600, 5);       // output 2 only
    // A change on the second output brings its frame forward to 23, the minimum gap after the
    // frame at 0.
    QCOMPARE(out.nextDue(), 23);
    QVERIFY(out.tick(22).isEmpty());
    const auto frames = out.tick(23);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).output, 1);
    // Setting a channel to the value it already holds does not count as a change.
    out.setChannel(600, 5);       // the same value again is no change
    QCOMPARE(out.nextDue(), 1000);
    // At 1000 only the first output refreshes; the second one sent at 23, so its refresh falls at
    // 1023.
    QCOMPARE(out.tick(1000).size(), 1);
    QCOMPARE(out.tick(1023).size(), 1);
}

void TestDmxNetEncoders::blackoutSendsZerosAndKeepsValues()
{
    NetworkDmxOutput out;
    out.setChannel(3, 200);
    out.tick(0);
    out.setBlackout(true);
    // Turning blackout on counts as a change on both outputs, so both send at 23.
    auto frames = out.tick(23);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(readArtDmx(frames.at(0).bytes).data, QByteArray(512, '\0'));
    out.setChannel(4, 100);         // the simulation goes on underneath
    frames = out.tick(46);
    QCOMPARE(readArtDmx(frames.at(0).bytes).data, QByteArray(512, '\0'));
    QCOMPARE(out.value(4), 100);
    out.setBlackout(false);
    // Turning blackout off sends both outputs again with the values kept underneath: channel 3 in
    // slot 2 and channel 4 in slot 3.
    frames = out.tick(69);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(u8(readArtDmx(frames.at(0).bytes).data, 2), 200);
    QCOMPARE(u8(readArtDmx(frames.at(0).bytes).data, 3), 100);
}

void TestDmxNetEncoders::terminationFrames_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::addColumn<int>("count");
    // sACN sends three termination frames for each of the two universes; Art-Net sends none, so
    // the loop below does not run for it.
    QTest::newRow("sACN: three per universe") << true << 6;
    QTest::newRow("Art-Net: none") << false << 0;
}

void TestDmxNetEncoders::terminationFrames()
{
    QFETCH(bool, sacn);
    QFETCH(int, count);
    NetworkDmxOutput out;
    if (sacn)
        out.configure(sacnSettings());
    out.setChannel(513, 77);
    out.tick(0);
    const QList<NetworkDmxOutput::Frame> frames = out.terminationFrames();
    QCOMPARE(frames.size(), count);
    // The frame sent at tick 0 took sequence 0, so each universe's termination frames carry 1, 2
    // and 3.
    int sequence[2] = {1, 1}; // one frame of each went out before
    for (const NetworkDmxOutput::Frame &frame : frames) {
        const E131 d = readE131(frame.bytes);
        QVERIFY2(d.valid, qPrintable(d.error));
        QCOMPARE(d.options, 0x40);
        QCOMPARE(d.universe, frame.output + 1);
        QCOMPARE(d.sequence, sequence[frame.output]++);
        // The 77 on channel 513 is slot 0 of the second universe.
        QCOMPARE(u8(d.levels, 0), frame.output == 1 ? 77 : 0);
    }
    // A stream started again sends at once.
    QCOMPARE(out.tick(1).size(), sacn ? 2 : 0);
}

void TestDmxNetEncoders::settingsCheck_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("unicast");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    // Art-Net rows leave the priority at 100; priorities from 0 to 200 pass, and an address made
    // only of a space counts as missing.
    QTest::newRow("Art-Net defaults") << false << 0 << 1 << 100 << false << "" << "";
    QTest::newRow("sACN defaults") << true << 1 << 2 << 100 << false << "" << "";
    QTest::newRow("Art-Net past the top")
        << false << 0 << 32768 << 100 << false << "" << "Art-Net universe 32768 is out of range: use 0 to 32767.";
    QTest::newRow("sACN 0") << true << 0 << 2 << 100 << false << "" << "sACN universe 0 is out of range: use 1 to 63999.";
    QTest::newRow("one universe twice")
        << true << 5 << 5 << 100 << false << "" << "Both DMX outputs are set to universe 5: give each its own universe.";
    QTest::newRow("priority 201") << true << 1 << 2 << 201 << false << "" << "sACN priority 201 is out of range: use 0 to 200.";
    QTest::newRow("unicast without address") << false << 0 << 1 << 100 << true << " " << "Unicast needs the receiver's IP address.";
    QTest::newRow("unicast") << true << 1 << 2 << 100 << true << "10.0.0.9" << "";
}

void TestDmxNetEncoders::settingsCheck()
{
    QFETCH(bool, sacn);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, priority);
    QFETCH(bool, unicast);
    QFETCH(QString, address);
    QFETCH(QString, message);
    DmxOutSettings s;
    s.protocol = sacn ? DmxOutSettings::Protocol::Sacn : DmxOutSettings::Protocol::ArtNet;
    // The pointer picks the universe array of the protocol under test, so one row can fill either.
    int *u = sacn ? s.sacnUniverses : s.artNetUniverses;
    u[0] = first;
    u[1] = second;
    s.sacnPriority = priority;
    (sacn ? s.sacnDestination : s.artNetDestination) = unicast ? DmxOutSettings::Destination::Unicast
                                                               : (sacn ? DmxOutSettings::Destination::Multicast
                                                                       : DmxOutSettings::Destination::Broadcast);
    (sacn ? s.sacnAddress : s.artNetAddress) = address;
    QCOMPARE(s.check(), message);
}

void TestDmxNetEncoders::settingsKeepTheirCid()
{
    // Settings are read from and written to config.ini in the current directory, so working in an
    // empty temporary folder makes load start from defaults.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir.path());

    const DmxOutSettings first = DmxOutSettings::load();
    QCOMPARE(first.protocol, DmxOutSettings::Protocol::ArtNet);
    QCOMPARE(first.artNetUniverses[0], 0);
    QCOMPARE(first.artNetUniverses[1], 1);
    QCOMPARE(first.sacnUniverses[0], 1);
    QCOMPARE(first.sacnUniverses[1], 2);
    QCOMPARE(first.sacnPriority, 100);
    QCOMPARE(first.sacnCid.size(), 16);
    // A second load with no save in between gives back the same 16-byte CID.
    QCOMPARE(DmxOutSettings::load().sacnCid, first.sacnCid);

    DmxOutSettings changed = first;
    changed.protocol = DmxOutSettings::Protocol::Sacn;
    changed.sacnUniverses[1] = 9;
    changed.sacnDestination = DmxOutSettings::Destination::Unicast;
    changed.sacnAddress = QStringLiteral("127.0.0.1");
    changed.interfaceName = QStringLiteral("lo");
    changed.sacnPriority = 150;
    changed.sacnSourceName = QStringLiteral("Stage left");
    changed.save();
    const DmxOutSettings back = DmxOutSettings::load();
    QCOMPARE(back.protocol, DmxOutSettings::Protocol::Sacn);
    QCOMPARE(back.sacnUniverses[1], 9);
    QCOMPARE(back.sacnDestination, DmxOutSettings::Destination::Unicast);
    QCOMPARE(back.sacnAddress, QStringLiteral("127.0.0.1"));
    QCOMPARE(back.interfaceName, QStringLiteral("lo"));
    QCOMPARE(back.sacnPriority, 150);
    QCOMPARE(back.sacnSourceName, QStringLiteral("Stage left"));
    QCOMPARE(back.sacnCid, first.sacnCid);
    QSettings file(QStringLiteral("config.ini"), QSettings::IniFormat);
    // The CID is stored as UUID text, and its RFC 4122 bytes equal the 16-byte CID.
    QCOMPARE(QUuid::fromString(file.value(QStringLiteral("dmxOut/sacnCid")).toString()).toRfc4122(), first.sacnCid);

    // The original working directory is restored for any test that runs later.
    QDir::setCurrent(was);
}

QTEST_APPLESS_MAIN(TestDmxNetEncoders)
#include "tst_dmxnetencoders.moc"
