// QMidiOut against a real MIDI service: a JACK server of the test's own with the dummy
// driver, and a recorder process whose virtual inputs are the destinations.
#include "jackserver.h"
#include "qmidiout.h"
#include "rtmidisink.h"

#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// Number of recorder inputs started for the listing test. Twelve is enough to make the text order
// of the keys ("10" before "2") differ from their numeric order.
constexpr int Destinations = 12;

// Packs a short message into the integer layout that sendMidiMessage takes: status in bits 0-7,
// data1 in bits 8-15 and data2 in bits 16-23. The extra byte goes in bits 24-31, and the "top byte
// dropped" row expects it to be ignored. Example: packed(0x90, 0x3C, 0x64) is 0x643C90.
qint64 packed(int status, int data1, int data2, int top = 0)
{
    return qint64(status) | qint64(data1) << 8 | qint64(data2) << 16 | qint64(top) << 24;
}

// Builds a SysEx of size bytes: 0xF0 first, 0xF7 last and filler 0x11 in between. size must be at
// least 2, because both ends are written by index.
QByteArray sysex(int size)
{
    QByteArray bytes(size, '\x11');
    bytes[0] = char(0xF0);
    bytes[size - 1] = char(0xF7);
    return bytes;
}

} // namespace

class TestQMidiOut : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noDestinations();
    void serverFoundByItsSocket();
    void twelveDestinationsInTextOrder();
    void sendsExactBytes_data();
    void sendsExactBytes();
    void sendsWhileNotConnectedHaveNoEffect();
    void connectMinusOneLeavesNotConnected();
    void reconnectMovesToAnotherDestination();

private:
    int indexOf(const QString &inputName);
    // Connects and waits until the route carries messages: JACK makes a new connection
    // live from its next cycle on, and what is sent before that is dropped.
    bool connectLive(QMidiOut &out, const QString &inputName);
    // Sends a note off as a marker and returns what the recorder saw up to and including it.
    QList<QByteArray> receivedUpToMarker(QMidiOut &out);

    // Owned through a pointer so that cleanupTestCase can stop the server by resetting it before
    // the forced API is cleared.
    std::unique_ptr<JackServer> jack;
};

void TestQMidiOut::initTestCase()
{
    // Forces the JACK backend before any server or QMidiOut exists. Every listing and connect in
    // this test then goes to the test's private server.
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    jack = std::make_unique<JackServer>();
    QVERIFY2(jack->isRunning(), "jackd with the dummy driver did not start");
}

void TestQMidiOut::cleanupTestCase()
{
    jack.reset();
    RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
}

void TestQMidiOut::noDestinations()
{
    // Runs before twelveDestinationsInTextOrder starts the recorder, because Qt Test runs the
    // slots in their declared order, so the server has no inputs yet. Connecting to index 0 of the
    // empty list fails with the logged range error.
    QVERIFY(QMidiOut::devices().isEmpty());
    QMidiOut out;
    QTest::ignoreMessage(QtDebugMsg, "Error: Index out of range.");
    QVERIFY(!out.connect(0));
    QVERIFY(!out.isConnected());
}

void TestQMidiOut::serverFoundByItsSocket()
{
    // Builds the socket path from the server name in JACK_DEFAULT_SERVER and this user's id. The
    // file existing shows that jackServerPresent looks where the running server really listens.
    const QString socket = RtMidiSink::jackServerSocket(qEnvironmentVariable("JACK_DEFAULT_SERVER"), uint(getuid()));
    QVERIFY2(QFile::exists(socket), qPrintable(socket));
    QVERIFY(RtMidiSink::jackServerPresent());
}

void TestQMidiOut::twelveDestinationsInTextOrder()
{
    // The recorder's path comes from the build as a macro, and each of its inputs becomes one
    // destination.
    QVERIFY(jack->startDestinations(QStringLiteral(LUMETRA_MIDI_RECORDER), Destinations));
    const QMap<QString, QString> devices = QMidiOut::devices();
    QCOMPARE(devices.size(), Destinations);
    // Keys are the destination indexes as strings, and the QMap sorts them as text, so "10" and
    // "11" come right after "1".
    const QStringList expected{"0", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"};
    QCOMPARE(devices.keys(), expected);
    QStringList names = devices.values();
    // Each input name must appear exactly once. The "$" anchor stops ":in1" from also matching
    // ":in10" and ":in11".
    for (int i = 0; i < Destinations; ++i)
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral(":in%1$").arg(i))).size() == 1,
                 qPrintable(names.join(',')));

    // Every client costs the server time each cycle, and on a busy machine a late cycle
    // loses its messages: the sends go to a recorder of two inputs.
    jack->stopDestinations();
    // The later tests use only in0 and in1 of this two-input recorder and need it still running.
    QVERIFY(jack->startDestinations(QStringLiteral(LUMETRA_MIDI_RECORDER), 2));
}

// Turns a recorder input name into the index that connect expects, by searching the current
// listing for a name ending in ":" plus inputName. Returns -1 when there is no match, which
// connect then refuses.
int TestQMidiOut::indexOf(const QString &inputName)
{
    const QMap<QString, QString> devices = QMidiOut::devices();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        if (it.value().endsWith(QLatin1Char(':') + inputName))
            return it.key().toInt();
    }
    return -1;
}

bool TestQMidiOut::connectLive(QMidiOut &out, const QString &inputName)
{
    if (!out.connect(indexOf(inputName)))
        return false;
    // Sends up to 100 probes, waiting up to 100 ms for each, before giving up. A probe echoed on
    // any input counts. A probe that arrives only after a later one was sent is skipped afterwards
    // by receivedUpToMarker.
    for (int attempt = 0; attempt < 100; ++attempt) {
        out.sendMsg(QByteArray::fromHex("8F0101"));
        // Each recorder line is the number of the input that got the message, a space, and the
        // bytes as upper-case hex.
        if (jack->nextLine(100).endsWith(" 8F0101"))
            return true;
    }
    return false;
}

QList<QByteArray> TestQMidiOut::receivedUpToMarker(QMidiOut &out)
{
    out.sendMsg(QByteArray::fromHex("807F00"));
    QList<QByteArray> lines;
    for (;;) {
        // An empty line means nextLine waited and got nothing. The "timed out" entry then makes
        // the caller's comparison fail with a readable list.
        const QByteArray line = jack->nextLine();
        if (line.isEmpty())
            return lines << "timed out";
        if (line.endsWith(" 8F0101"))   // a late reply to connectLive
            continue;
        lines << line;
        // Messages from one sender keep their order, so everything sent before the marker is
        // already in lines when the marker arrives.
        if (line.endsWith(" 807F00"))
            return lines;
    }
}

void TestQMidiOut::sendsExactBytes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("arrives");   // hex; empty: nothing but the marker
    QTest::addColumn<QString>("refusal");

    // Each row gives the type, the value, the hex expected on in1, and the debug line logged when
    // the message is refused. Refused rows expect only the marker to arrive.
    QTest::newRow("note on 90 3C 64") << "short" << QVariant(packed(0x90, 0x3C, 0x64)) << QByteArray("903C64") << QString();
    QTest::newRow("top byte dropped") << "short" << QVariant(packed(0x90, 0x3C, 0x64, 0x7F)) << QByteArray("903C64") << QString();
    // An int value is accepted as well as a qint64, since 0x7F07B3 fits in an int.
    QTest::newRow("int value") << "short" << QVariant(int(packed(0xB3, 7, 127))) << QByteArray("B3077F") << QString();
    QTest::newRow("\"Short\" refused") << "Short" << QVariant(packed(0x90, 0x3C, 0x64)) << QByteArray()
                                       << QStringLiteral("Unknown message type: Short");
    QTest::newRow("short text not a number") << "short" << QVariant(QStringLiteral("loud")) << QByteArray()
                                             << QStringLiteral("Unsupported QVariant type (id: 10 ) for short message");
    // The sysex type takes only byte data, so an integer value is refused.
    QTest::newRow("sysex of an integer refused") << "sysex" << QVariant(42) << QByteArray()
                                                 << QStringLiteral("Unsupported QVariant type for sysex message");
    // 258 bytes is the largest SysEx this path delivers. One byte more is refused with the
    // packet-list message.
    QTest::newRow("sysex 258 bytes") << "sysex" << QVariant(sysex(258)) << sysex(258).toHex().toUpper() << QString();
    QTest::newRow("sysex 259 bytes refused") << "sysex" << QVariant(sysex(259)) << QByteArray()
                                             << QStringLiteral("Failed to add packet to MIDIPacketList");
    // Bytes without F0/F7 framing are passed through unchanged.
    QTest::newRow("sysex unframed") << "sysex" << QVariant(QByteArray::fromHex("7D0102")) << QByteArray("7D0102") << QString();
}

void TestQMidiOut::sendsExactBytes()
{
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, arrives);
    QFETCH(QString, refusal);

    QMidiOut out;
    QVERIFY(connectLive(out, QStringLiteral("in1")));
    // ignoreMessage both silences the refusal line and requires it. A row whose send is refused
    // without logging that exact line fails.
    if (!refusal.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(refusal));
    out.sendMidiMessage(type, value);

    QList<QByteArray> expected;
    if (!arrives.isEmpty())
        expected << "1 " + arrives;
    // The marker always arrives last, and on input 1.
    expected << "1 807F00";
    QCOMPARE(receivedUpToMarker(out), expected);
}

void TestQMidiOut::sendsWhileNotConnectedHaveNoEffect()
{
    QMidiOut out;
    // Each of the three send paths logs its own not-connected line. None of them may reach the
    // recorder once a connection is made later.
    QTest::ignoreMessage(QtDebugMsg, "no connect");
    out.sendMidiMessage(QStringLiteral("short"), packed(0x90, 0x3C, 0x64));
    QTest::ignoreMessage(QtDebugMsg, "No connection");
    out.sendMsg(QByteArray::fromHex("903C64"));
    QTest::ignoreMessage(QtDebugMsg, "No connection");
    out.sendSysEx(sysex(4));

    QVERIFY(connectLive(out, QStringLiteral("in0")));
    // Only the marker may arrive, so nothing from the unconnected sends is held back and delivered
    // after connecting.
    QCOMPARE(receivedUpToMarker(out), QList<QByteArray>{"0 807F00"});
}

void TestQMidiOut::connectMinusOneLeavesNotConnected()
{
    QMidiOut out;
    QVERIFY(out.connect(indexOf(QStringLiteral("in1"))));
    QTest::ignoreMessage(QtDebugMsg, "Error: Index out of range.");
    // A failed connect drops the earlier connection to in1 instead of keeping it, as the
    // isConnected check and the refused send that follow show.
    QVERIFY(!out.connect(-1));
    QVERIFY(!out.isConnected());
    QTest::ignoreMessage(QtDebugMsg, "No connection");
    out.sendMsg(QByteArray::fromHex("903C64"));

    QVERIFY(connectLive(out, QStringLiteral("in1")));
    QCOMPARE(receivedUpToMarker(out), QList<QByteArray>{"1 807F00"});
}

void TestQMidiOut::reconnectMovesToAnotherDestination()
{
    QMidiOut out;
    QVERIFY(out.connect(indexOf(QStringLiteral("in1"))));
    // Connecting again moves the route. The message and the marker must both come back from input
    // 0, and nothing from input 1.
    QVERIFY(connectLive(out, QStringLiteral("in0")));
    out.sendMsg(QByteArray::fromHex("B00A40"));
    QCOMPARE(receivedUpToMarker(out), (QList<QByteArray>{"0 B00A40", "0 807F00"}));
}

QTEST_GUILESS_MAIN(TestQMidiOut)
#include "tst_qmidiout.moc"
