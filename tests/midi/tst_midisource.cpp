// MIDI input against a real MIDI service: a JACK server of the test's own with the dummy
// driver, and a sender process whose port is the source (or which connects to ours).
#include "jackserver.h"
#include "midiinput.h"
#include "midisenderprocess.h"
#include "midisource.h"
#include "rtmidisink.h"

#include <QtTest>

#include <memory>

namespace {

const QString SenderClient = QStringLiteral("lumetra-sender");
const QString SenderPort = SenderClient + QStringLiteral(":out");

// What arrived, as the bytes of each message.
struct Collector
{
    explicit Collector(MidiInput &input)
    {
        QObject::connect(&input, &MidiInput::received, &input, [this](const QList<MidiInputQueue::Entry> &batch) {
            for (const MidiInputQueue::Entry &entry : batch) {
                messages << entry.message.toBytes().toHex().toUpper();
                arrivals << entry.arrivalNs;
            }
        });
    }
    QList<QByteArray> messages;
    QList<qint64> arrivals;
};

} // namespace

class TestMidiSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listsTheSender();
    void messagesArriveDecodedInOrder();
    void ourVirtualPortReceives();
    void unplugAndReplugAreReportedOnce();

private:
    // Sends a marker until it arrives: JACK makes a new connection live from its next cycle
    // on, and what is sent before that is lost. Then forgets what arrived.
    bool waitUntilLive(MidiSenderProcess &sender, Collector &collector);

    std::unique_ptr<JackServer> jack;
};

void TestMidiSource::initTestCase()
{
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    jack = std::make_unique<JackServer>();
    QVERIFY2(jack->isRunning(), "jackd with the dummy driver did not start");
}

void TestMidiSource::cleanupTestCase()
{
    jack.reset();
    RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
}

bool TestMidiSource::waitUntilLive(MidiSenderProcess &sender, Collector &collector)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!sender.command("8F0101"))
            return false;
        if (QTest::qWaitFor([&] { return collector.messages.contains("8F0101"); }, 200)) {
            // Late copies of the marker may still be under way.
            QTest::qWait(300);
            collector.messages.clear();
            collector.arrivals.clear();
            return true;
        }
    }
    return false;
}

void TestMidiSource::listsTheSender()
{
    MidiInput input;
    QVERIFY(input.serviceAvailable());
    QVERIFY(!input.sources().contains(SenderPort));
    MidiSenderProcess sender(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender.start(SenderClient));
    QVERIFY2(input.sources().contains(SenderPort), qPrintable(input.sources().join(',')));
}

void TestMidiSource::messagesArriveDecodedInOrder()
{
    MidiSenderProcess sender(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender.start(SenderClient));
    MidiInput input;
    Collector collector(input);
    QVERIFY(input.choose(SenderPort));
    QCOMPARE(input.state(), MidiInput::State::Open);
    QVERIFY(waitUntilLive(sender, collector));

    for (const QByteArray line : {"903C64", "F8", "B20705", "FE", "913C00", "AF4001", "F07E7F0901F7", "E00040", "C105"})
        QVERIFY(sender.command(line));
    QVERIFY(sender.command("burst 1000 B30102"));
    QVERIFY(sender.command("807F00"));
    QTRY_VERIFY_WITH_TIMEOUT(collector.messages.contains("807F00"), 10000);

    // Clock, active sensing and SysEx are gone; a note on with velocity 0 is a note off.
    QList<QByteArray> expected{"903C64", "B20705", "813C00", "AF4001", "E00040", "C105"};
    for (int i = 0; i < 1000; ++i)
        expected << "B30102";
    expected << "807F00";
    QCOMPARE(collector.messages, expected);
    QVERIFY(std::is_sorted(collector.arrivals.cbegin(), collector.arrivals.cend()));
    QCOMPARE(input.dropped(), quint64(0));
}

void TestMidiSource::ourVirtualPortReceives()
{
    MidiInput input;
    Collector collector(input);
    QVERIFY(input.choose(MidiSource::virtualPortName()));
    MidiSenderProcess sender(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender.start(SenderClient, MidiSource::virtualPortName()));
    QVERIFY(waitUntilLive(sender, collector));
    QVERIFY(sender.command("B00A40"));
    QTRY_COMPARE(collector.messages, QList<QByteArray>{"B00A40"});
}

void TestMidiSource::unplugAndReplugAreReportedOnce()
{
    auto sender = std::make_unique<MidiSenderProcess>(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender->start(SenderClient));
    MidiInput input;
    Collector collector(input);
    QSignalSpy notices(&input, &MidiInput::notice);
    QVERIFY(input.choose(SenderPort));

    sender.reset();
    input.poll();
    input.poll();
    QCOMPARE(input.state(), MidiInput::State::Waiting);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             QStringLiteral("MIDI input \"%1\" was unplugged; it opens again when it is back.").arg(SenderPort));

    sender = std::make_unique<MidiSenderProcess>(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender->start(SenderClient));
    // The input's own poll finds it back.
    QTRY_COMPARE_WITH_TIMEOUT(input.state(), MidiInput::State::Open, 5000);
    input.poll();
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("MIDI input \"%1\" is back.").arg(SenderPort));
    QVERIFY(waitUntilLive(*sender, collector));
    QVERIFY(sender->command("B00B41"));
    QTRY_COMPARE(collector.messages, QList<QByteArray>{"B00B41"});
}

QTEST_GUILESS_MAIN(TestMidiSource)
#include "tst_midisource.moc"
