// A controller plays the emulator end to end: a sender process is the controller on a JACK
// server of the test's own, the emulator window hears it through the program's MIDI input
// (chosen in its "MIDI Input" list), and its MIDI output goes to a recorder process.
#include "../support/testsupport.h"

#include "jackserver.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midiinput.h"
#include "midiinputchooser.h"
#include "midikeybutton.h"
#include "midisenderprocess.h"
#include "playrules.h"
#include "qmidiout.h"
#include "rtmidisink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

const QString SenderClient = QStringLiteral("lumetra-controller");
// Played by the sender to learn that all before it has been handed over: a program change,
// which converts nothing.
const QByteArray Marker = "CF7F";

// Note 60, aftertouch 60 and CC 7 on each channel the test plays, each rule on its own DMX
// channel.
QList<PlayRule> rules()
{
    QList<PlayRule> list;
    for (const char *channel : {"1", "3", "16"}) {
        list << PlayRule{"Note", "60 / C4", channel, "ON"} << PlayRule{"AT", "60 / C4", channel, "ON"}
             << PlayRule{"CC", "7", channel, "ON"};
    }
    return list;
}

// The emulator window with its MIDI output connected to the recorder and its input listening
// to the sender.
struct Rig
{
    ScratchDir scratch;
    FakeUser user;
    QObject owner;
    MidiInput input;
    light_Form window;
    int markers = 0;

    bool setUp(JackServer &jack, MidiSenderProcess &sender)
    {
        window.setTableModel(ruleModelWith(rules(), &owner));
        window.extractColumnsDataToMember();
        window.coefficient = 2.0;
        window.setMidiInput(&input);
        window.show();
        QObject::connect(&input, &MidiInput::received, &owner, [this](const QList<MidiInputQueue::Entry> &batch) {
            for (const MidiInputQueue::Entry &entry : batch)
                markers += entry.message == *MidiMessage::programChange(16, 127);
        });
        return chooseFromList(window.findChild<QComboBox *>(QStringLiteral("midiInputBox")), SenderClient + ":out")
               && chooseFromList(window.findChild<QComboBox *>(QStringLiteral("comboBox")), ":in0")
               && connectOutput(jack) && inputLive(sender);
    }

    static bool chooseFromList(QComboBox *list, const QString &ending)
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->itemText(row).endsWith(ending)) {
                list->setCurrentIndex(row);
                Q_EMIT list->activated(row);
                return true;
            }
        }
        return false;
    }

    bool connectOutput(JackServer &jack)
    {
        window.findChild<QPushButton *>(QStringLiteral("pushButton_5"))->click();
        return window.midiConnected() && drainRecorder(jack);
    }

    // JACK carries a new route from its next cycle on: a probe is sent until it gets through.
    bool inputLive(MidiSenderProcess &sender)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (!sender.command(Marker))
                return false;
            if (QTest::qWaitFor([this] { return markers > 0; }, 200))
                return true;
        }
        return false;
    }

    // Forgets what the recorder printed so far: a probe from the window's output is sent
    // until it arrives, and everything up to it is dropped.
    bool drainRecorder(JackServer &jack)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            window.midiOut->sendMsg(QByteArray::fromHex("8F0101"));
            for (QByteArray line = jack.nextLine(100); !line.isEmpty(); line = jack.nextLine(100)) {
                if (line.endsWith(" 8F0101")) {
                    // Late copies of earlier probes may still be under way.
                    while (!jack.nextLine(300).isEmpty()) {}
                    return true;
                }
            }
        }
        return false;
    }

    // Waits until the sender's messages so far have been handed over.
    bool settle(MidiSenderProcess &sender)
    {
        const int before = markers;
        return sender.command(Marker) && QTest::qWaitFor([&] { return markers > before; }, 10000);
    }

    QList<int> dmx() const
    {
        QList<int> values;
        for (int channel = 1; channel <= rules().size(); ++channel)
            values << window.engine.monitor().value(channel);
        return values;
    }

    void selectChannel(int channel)
    {
        window.findChild<QComboBox *>(QStringLiteral("comboBox_2"))->setCurrentIndex(channel - 1);
    }
};

QByteArray hex(int status, int number, int value)
{
    return QByteArray::number(status, 16).toUpper() + QByteArray::number(number, 16).rightJustified(2, '0').toUpper()
           + QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
}

} // namespace

class TestControllerJack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void incomingPlaysAsTheWindowDoes_data();
    void incomingPlaysAsTheWindowDoes();
    void thruSendsEachMessageUnchanged();
    void thruOffSendsNothing();

private:
    std::unique_ptr<JackServer> jack;
    std::unique_ptr<MidiSenderProcess> sender;
    std::unique_ptr<Rig> rig;
};

void TestControllerJack::initTestCase()
{
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    jack = std::make_unique<JackServer>();
    QVERIFY2(jack->isRunning(), "jackd with the dummy driver did not start");
    QVERIFY(jack->startDestinations(QStringLiteral(LUMETRA_MIDI_RECORDER), 1));
    sender = std::make_unique<MidiSenderProcess>(QStringLiteral(LUMETRA_MIDI_SENDER));
    QVERIFY(sender->start(SenderClient));
    rig = std::make_unique<Rig>();
    QVERIFY(rig->setUp(*jack, *sender));
    QVERIFY(!rig->window.midiInputChooser->thru());
}

void TestControllerJack::cleanupTestCase()
{
    // Our ports and clients first, then the sender's, then the server.
    rig.reset();
    sender.reset();
    jack.reset();
    RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
}

void TestControllerJack::incomingPlaysAsTheWindowDoes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channel");
    for (const char *kind : {"Note", "AT", "CC"}) {
        for (int channel : {1, 3, 16})
            QTest::addRow("%s on %d", kind, channel) << QString::fromLatin1(kind) << channel;
    }
}

void TestControllerJack::incomingPlaysAsTheWindowDoes()
{
    QFETCH(QString, kind);
    QFETCH(int, channel);
    light_Form &window = rig->window;
    const qsizetype boxes = rig->user.boxes.size();

    // The window's own key or fader, on the channel chosen in the window.
    rig->selectChannel(channel);
    window.resetSimulation();
    int status = 0;
    int number = 0;
    int value = 0;
    QList<int> played;
    QList<int> released;
    if (kind == QLatin1String("CC")) {
        status = 0xB0;
        number = 7;
        value = 100;
        window.faderSliders.at(number)->setValue(value);
        played = rig->dmx();
        window.faderSliders.at(number)->setValue(0);
    } else {
        status = kind == QLatin1String("Note") ? 0x90 : 0xA0;
        number = 60;
        KeyboardWidget *keyboard = kind == QLatin1String("Note") ? window.noteKeyboard : window.atKeyboard;
        MidiKeyButton *key = keyboard->key(number);
        QVERIFY(key->assigned());
        QTest::mousePress(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() * 2 / 3));
        value = key->velocity;
        played = rig->dmx();
        QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() * 2 / 3));
    }
    released = rig->dmx();
    QVERIFY(played != released);
    QCOMPARE(rig->user.boxes.size(), boxes);

    // The same from the controller, while the window shows another channel: the message's own
    // channel picks the rules, as in the box.
    rig->selectChannel(channel % 16 + 1);
    window.resetSimulation();
    const int off = status == 0x90 ? 0x80 : status;
    QVERIFY(sender->command(hex(status + channel - 1, number, value)));
    QTRY_COMPARE(rig->dmx(), played);
    QVERIFY(sender->command(hex(off + channel - 1, number, 0)));
    QTRY_COMPARE(rig->dmx(), released);
    QCOMPARE(rig->user.boxes.size(), boxes);
}

void TestControllerJack::thruSendsEachMessageUnchanged()
{
    QVERIFY(rig->drainRecorder(*jack));
    rig->window.midiInputChooser->thruBox->click();
    const QList<QByteArray> played{"903C64", "AF3C20", "B20764", "823C40", "E17F40", "C305", "D47F", "B00000", Marker};
    for (const QByteArray &message : played.first(played.size() - 1))
        QVERIFY(sender->command(message));
    QVERIFY(rig->settle(*sender));

    QList<QByteArray> arrived;
    while (arrived.size() < played.size()) {
        const QByteArray line = jack->nextLine();
        if (line.isEmpty())
            break;
        if (!line.endsWith(" 8F0101"))   // a late probe
            arrived << line.mid(line.indexOf(' ') + 1);
    }
    QCOMPARE(arrived, played);
    rig->window.midiInputChooser->thruBox->click();
}

void TestControllerJack::thruOffSendsNothing()
{
    QVERIFY(rig->drainRecorder(*jack));
    QVERIFY(!rig->window.midiInputChooser->thru());
    rig->selectChannel(3);
    MidiKeyButton *key = rig->window.noteKeyboard->key(60);
    QVERIFY(sender->command("923C64"));
    QVERIFY(sender->command("B20764"));
    QVERIFY(rig->settle(*sender));
    // The key lights and the fader moves, as played, but sends nothing again.
    QCOMPARE(key->keyColor, MidiKeyButton::playingColor());
    QCOMPARE(rig->window.faderSliders.at(7)->value(), 100);
    QVERIFY(sender->command("823C00"));
    QVERIFY(rig->settle(*sender));
    QCOMPARE(key->keyColor, MidiKeyButton::assignedColor());

    rig->window.midiOut->sendMsg(QByteArray::fromHex("807F00"));
    QByteArray first = jack->nextLine();
    while (first.endsWith(" 8F0101"))
        first = jack->nextLine();
    QCOMPARE(first, QByteArray("0 807F00"));
}

QTEST_MAIN(TestControllerJack)
#include "tst_controllerjack.moc"
