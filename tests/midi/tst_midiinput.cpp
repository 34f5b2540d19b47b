// MIDI input without a MIDI service: the queue between the service's thread and the main
// thread, and MidiInput over a source the test plays.
#include "midiinput.h"
#include "midiinputqueue.h"
#include "fakemidisource.h"
#include "midisource.h"
#include "qmidiout.h"

#include <QtTest>

namespace {

// Re-encodes each entry and turns it into upper-case hex, so results compare directly with
// literals such as "903C64".
QList<QByteArray> bytesOf(const std::vector<MidiInputQueue::Entry> &entries)
{
    QList<QByteArray> list;
    for (const MidiInputQueue::Entry &entry : entries)
        list << entry.message.toBytes().toHex().toUpper();
    return list;
}

} // namespace

class TestMidiInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void queueKeepsChannelMessagesOnly();
    void fullQueueDropsTheOldestAndCounts();
    void oneWakeUpPerBatch();
    void batchesArriveInOrder();
    void noServiceIsSaidOnceAndChangesNothing();
    void missingInputIsOpenedWhenItComes();
    void choicesLeaveOutOurOwnOutput();

private:
    std::unique_ptr<FakeMidiService> service;
};

// Each test gets a fresh FakeMidiService, installed before any MidiInput is built; cleanup
// destroys it, so no names or handler carry over to the next test.
void TestMidiInput::init()
{
    service = std::make_unique<FakeMidiService>();
    service->install();
}

void TestMidiInput::cleanup()
{
    service.reset();
}

void TestMidiInput::queueKeepsChannelMessagesOnly()
{
    MidiInputQueue queue;
    // Running status, clock inside a message, active sensing, SysEx and a system common message.
    queue.push(QByteArray::fromHex("903C64"), 1);
    // 3E00 has no status of its own: the queue reuses 90 from the previous push, and velocity 0
    // makes it note off 803E00.
    queue.push(QByteArray::fromHex("3E00"), 2);
    // The clock byte F8 sits inside a control change and is removed, leaving B00705; the FE after
    // it is dropped as well.
    queue.push(QByteArray::fromHex("B0F807FE05"), 3);
    queue.push(QByteArray::fromHex("F07E7F0901F7"), 4);
    queue.push(QByteArray::fromHex("F305"), 5);
    queue.push(QByteArray::fromHex("A03C40"), 6);
    bool more = true;
    const std::vector<MidiInputQueue::Entry> taken = queue.take(100, &more);
    QVERIFY(!more);
    QCOMPARE(bytesOf(taken), (QList<QByteArray>{"903C64", "803E00", "B00705", "A03C40"}));
    // arrivalNs is the second argument of push, so the third kept entry carries the time 3 from
    // its push.
    QCOMPARE(taken.at(2).arrivalNs, qint64(3));
}

void TestMidiInput::fullQueueDropsTheOldestAndCounts()
{
    // With capacity 4, pushes 0..5 keep only the last four (values 2..5), and dropped() counts the
    // two oldest, which were discarded.
    MidiInputQueue queue(4);
    for (int i = 0; i < 6; ++i)
        queue.push(QByteArray::fromHex("B000") + char(i), i);
    bool more = true;
    QCOMPARE(bytesOf(queue.take(100, &more)), (QList<QByteArray>{"B00002", "B00003", "B00004", "B00005"}));
    QCOMPARE(queue.dropped(), quint64(2));
}

void TestMidiInput::oneWakeUpPerBatch()
{
    MidiInputQueue queue;
    int wakes = 0;
    // The three pushes below give one wake: a wake comes only on a push after the consumer has
    // emptied the queue, not on every push.
    queue.setWake([&wakes] { ++wakes; });
    for (int i = 0; i < 3; ++i)
        queue.push(QByteArray::fromHex("B00101"), i);
    QCOMPARE(wakes, 1);
    bool more = false;
    // take returns at most the count asked for and sets more when entries are still waiting; here
    // 2 of 3 are taken, so more is true.
    QCOMPARE(queue.take(2, &more).size(), std::size_t(2));
    QVERIFY(more);
    queue.push(QByteArray::fromHex("B00101"), 4);
    QCOMPARE(wakes, 1);   // the consumer still takes what waits
    QCOMPARE(queue.take(10, &more).size(), std::size_t(2));
    QVERIFY(!more);
    queue.push(QByteArray::fromHex("B00101"), 5);
    QCOMPARE(wakes, 2);
}

void TestMidiInput::batchesArriveInOrder()
{
    service->names = {"pads"};
    MidiInput input;
    QVERIFY(input.choose("pads"));
    QList<int> sizes;
    QList<int> values;
    connect(&input, &MidiInput::received, this, [&](const QList<MidiInputQueue::Entry> &batch) {
        sizes << int(batch.size());
        for (const MidiInputQueue::Entry &entry : batch)
            values << entry.message.number() * 128 + entry.message.value();
    });
    constexpr int Count = 1000;
    for (int i = 0; i < Count; ++i)
        service->play(QByteArray::fromHex("B0") + char(i / 128) + char(i % 128));
    QTRY_COMPARE(values.size(), Count);
    for (int i = 0; i < Count; ++i)
        QCOMPARE(values.at(i), i);
    // No batch exceeds BatchSize, so 1000 messages need at least Count / BatchSize received
    // signals.
    QVERIFY(sizes.size() >= Count / MidiInput::BatchSize);
    QVERIFY(*std::max_element(sizes.cbegin(), sizes.cend()) <= MidiInput::BatchSize);
}

void TestMidiInput::noServiceIsSaidOnceAndChangesNothing()
{
    // With the service unavailable, choose fails and poll does not repeat the notice, so exactly
    // one notice is seen.
    service->available = false;
    MidiInput input;
    QSignalSpy notices(&input, &MidiInput::notice);
    QVERIFY(!input.choose("pads"));
    QCOMPARE(input.state(), MidiInput::State::NoService);
    input.poll();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             QStringLiteral("No MIDI service: neither the ALSA sequencer nor a JACK server is running"));
    QVERIFY(input.sources().isEmpty());
}

void TestMidiInput::missingInputIsOpenedWhenItComes()
{
    service->names = {"keys"};
    MidiInput input;
    QSignalSpy notices(&input, &MidiInput::notice);
    // A name that is absent leaves the input Waiting, silently, until a poll finds the name; it is
    // then opened once and a single notice is emitted.
    QVERIFY(!input.choose("pads"));
    QCOMPARE(input.state(), MidiInput::State::Waiting);
    input.poll();
    QCOMPARE(notices.size(), 0);
    service->names = {"keys", "pads"};
    input.poll();
    QCOMPARE(input.state(), MidiInput::State::Open);
    QCOMPARE(service->opened, 1);
    QCOMPARE(notices.size(), 1);
    // Choosing an empty name closes the input and removes the handler from the service.
    QVERIFY(input.choose(QString()) == false && input.state() == MidiInput::State::Closed);
    QVERIFY(!service->handler);
}

void TestMidiInput::choicesLeaveOutOurOwnOutput()
{
    // Our own output as the input would feed what the emulator sends (and Thru) back in.
    service->names = {"keys", "QMidi Client:" + QMidiOut::portName(), "pads"};
    MidiInput input;
    input.choose("pads");
    // Removing "pads" after choosing it keeps it in the choices as "(not plugged in)", while the
    // output's own port is left out of the list.
    service->names.removeLast();
    input.poll();
    QStringList texts;
    for (const MidiInput::Choice &choice : input.choices())
        texts << choice.text;
    QCOMPARE(texts, (QStringList{"None", "Lumetra MIDI In (other programs connect to it)", "keys", "pads (not plugged in)"}));
}

QTEST_GUILESS_MAIN(TestMidiInput)
#include "tst_midiinput.moc"
