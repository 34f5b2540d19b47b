// The emulator's decisions without a window: keys with and without Hold, releases, the
// channel and the connection, faders, incoming MIDI, the senders' checks, fades stepped
// with the test's clock, and what goes out: MIDI, log lines, warnings and DMX batches.
#include "emulatorengine.h"
#include "globaldata.h"
#include "ruleset.h"

#include <QtTest>

namespace {

using Keyboard = EmulatorEngine::Keyboard;

// One `logged` signal, kept as its four arguments. The defaulted operator== lets QCOMPARE check
// whole lists of them.
struct LogLine
{
    QString event;
    int channel;
    QString number, value;
    bool operator==(const LogLine &) const = default;
};

} // namespace

// Registers LogLine so that it, and lists of it, can serve as test data columns.
Q_DECLARE_METATYPE(LogLine)

namespace {

// QTest finds this overload through the anonymous namespace when a LogLine comparison fails and
// prints the text. The result is made with qstrdup because QTest frees it with delete[].
char *toString(const LogLine &l)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2 %3 %4").arg(l.event).arg(l.channel).arg(l.number, l.value)));
}

// An engine over a small rule table with its own registry holding "Spot" (DMX 5 and 6),
// connected on channel 1, coefficient 2, a fixture selected, everything it emits recorded.
class Rig
{
public:
    // The engine is given pointers to the rule model, its mirror and `coefficient`, not copies, so
    // later changes to these fields reach it. Assignments for both keyboards and the driven
    // channels are refreshed once here. Tests that change channels or rules must refresh again
    // themselves. Every signal is recorded in its own list. MIDI is kept as spaced upper-case hex,
    // for example "90 3C 64" for a note on channel 1.
    explicit Rig(const QList<QStringList> &rows, bool connected = true) : rules(rows), engine(&registry)
    {
        LightFixture spot;
        spot.name = QStringLiteral("Spot");
        spot.channels << DmxChannel{1, 5, QStringLiteral("red"), 0} << DmxChannel{2, 6, QStringLiteral("dim"), 0};
        registry.addLightFixture(spot);
        engine.setRuleInputs(&rules.model, &rules.mirror, &coefficient);
        engine.refreshAssigned(Keyboard::Note);
        engine.refreshAssigned(Keyboard::AT);
        engine.refreshDriven();
        engine.setFixtureSelected(true);
        engine.setConnected(connected, now);
        QObject::connect(&engine, &EmulatorEngine::midiOut, [this](const MidiMessage &m) {
            sent << m.toBytes().toHex(' ').toUpper();
        });
        QObject::connect(&engine, &EmulatorEngine::logged, [this](const QString &e, int ch, const QString &n, const QString &v) {
            log << LogLine{e, ch, n, v};
        });
        QObject::connect(&engine, &EmulatorEngine::warning, [this](const QString &title, const QString &text) {
            warnings << title + QStringLiteral(": ") + text;
        });
        QObject::connect(&engine, &EmulatorEngine::dmxChanged, [this](const DmxBatch &b) { dmx << b; });
        QObject::connect(&engine, &EmulatorEngine::fixturesChanged, [this](const DmxBatch &b) { fixtures << b; });
        QObject::connect(&engine, &EmulatorEngine::nextTickChanged, [this](qint64 next) { nextTick = next; });
        QObject::connect(&engine, &EmulatorEngine::reported, [this](const MidiLogEntry &e) { reports << e; });
    }

    // Reads the registry's Spot fixture, not the monitor, so it only sees channels 5 and 6 and
    // only while a fixture is selected.
    int value(int dmx) const { return registry.getFixtureChannelValue(QStringLiteral("Spot"), dmx); }
    void press(Keyboard k, int note, int velocity) { engine.keyPressed(k, note, velocity, now); }
    void release(Keyboard k, int note) { engine.keyReleased(k, note, now); }
    // One fade tick is 50 ms, the same step that nextTick reports.
    void tick()
    {
        now += 50;
        engine.advance(now);
    }

    RuleSet rules;
    GlobalData registry;
    double coefficient = 2.0;
    EmulatorEngine engine;
    // Starts at 1000 ms, so the times a test computes stay positive.
    qint64 now = 1000;
    QByteArrayList sent;
    QList<LogLine> log;
    QStringList warnings;
    QList<DmxBatch> dmx, fixtures;
    QList<MidiLogEntry> reports;
    // -2 means nextTickChanged was never emitted, which keeps it apart from -1, the value the
    // engine reports when no tick is wanted.
    qint64 nextTick = -2;
};

// Keys warn with this text when disconnected; the control change path and notes sent directly warn
// with NotConnectedToSend. The two texts differ.
const QString NotConnectedToPlay =
    QStringLiteral("Connection Failed: The device is not connected. Unable to send control change message.");
const QString NotConnectedToSend =
    QStringLiteral("Connection Failed: Device is not connected, unable to send control change messages!");

} // namespace

class TestEmulatorEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendersSendExactBytes_data();
    void sendersSendExactBytes();
    void controlChangeChecksInOrder_data();
    void controlChangeChecksInOrder();
    void keyPlaysSendsLogsAndPublishes();
    void disconnectedKeys_data();
    void disconnectedKeys();
    void keysWithoutRuleDoNothing();
    void holdLatchesOnItsOwnKeyboard();
    void releaseDecidedByItsOwnKind_data();
    void releaseDecidedByItsOwnKind();
    void heldNotesReleased_data();
    void heldNotesReleased();
    void heldNoteReleasedWithItsOwnChannelsRules();
    void holdAppliesToKeysAssignedWhenTicked();
    void faderMoves_data();
    void faderMoves();
    void midiInConvertsOnItsOwnChannel_data();
    void midiInConvertsOnItsOwnChannel();
    void reportsWhatAMessageMatched_data();
    void reportsWhatAMessageMatched();
    void withoutFixtureOnlyTheMonitorFollows();
    void fadesStepWithTheClock();
    void dmxBatchesOnePerEventAndRound();
    void coefficientIsReadLive();
    void resetForgetsValuesAndFades();
    void findMatchingRowsListsCandidates();
    void isGroupActive();
};

// The channel goes 1 to 16 into the low nibble of the status byte, so channel 16 gives 9F and AF.
// Velocity 0 is sent as a note off: channel 3 gives 82 with value 00. Out-of-range channels,
// notes, velocities and pressures send nothing and warn nothing.
void TestEmulatorEngine::sendersSendExactBytes_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QByteArray>("bytes"); // empty: nothing goes out

    QTest::newRow("note 16 60 100") << "note" << QList<int>{16, 60, 100} << QByteArray("9F 3C 64");
    QTest::newRow("note velocity 0 is a note off") << "note" << QList<int>{3, 60, 0} << QByteArray("82 3C 00");
    QTest::newRow("aftertouch 16 60 100") << "at" << QList<int>{16, 60, 100} << QByteArray("AF 3C 64");
    QTest::newRow("control change 1 7 127") << "cc" << QList<int>{1, 7, 127} << QByteArray("B0 07 7F");
    QTest::newRow("note channel 17") << "note" << QList<int>{17, 60, 100} << QByteArray();
    QTest::newRow("note 128") << "note" << QList<int>{1, 128, 100} << QByteArray();
    QTest::newRow("note velocity -1") << "note" << QList<int>{1, 60, -1} << QByteArray();
    QTest::newRow("aftertouch channel 0") << "at" << QList<int>{0, 60, 100} << QByteArray();
    QTest::newRow("aftertouch pressure 128") << "at" << QList<int>{1, 60, 128} << QByteArray();
}

void TestEmulatorEngine::sendersSendExactBytes()
{
    QFETCH(QString, sender);
    QFETCH(QList<int>, args);
    QFETCH(QByteArray, bytes);
    // An empty rule table; the senders do not depend on rules.
    Rig rig({});
    if (sender == QLatin1String("note"))
        rig.engine.sendNote(args[0], args[1], args[2]);
    else if (sender == QLatin1String("at"))
        rig.engine.sendAftertouch(args[0], args[1], args[2]);
    else
        rig.engine.sendControlChange(args[0], args[1], args[2]);
    QCOMPARE(rig.sent, bytes.isEmpty() ? QByteArrayList() : QByteArrayList{bytes});
    QVERIFY(rig.warnings.isEmpty());
}

// Every argument in the first two rows is invalid, so the warning shows which check runs first:
// connection, then channel, then controller, then value.
void TestEmulatorEngine::controlChangeChecksInOrder_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QString>("warning");

    QTest::newRow("not connected comes first") << false << QList<int>{0, 200, 200} << NotConnectedToSend;
    QTest::newRow("channel before controller")
        << true << QList<int>{0, 200, 200} << "Invalid Parameter: Channel number must be between 1 and 16!";
    QTest::newRow("controller before value")
        << true << QList<int>{16, -1, 200} << "Invalid Parameter: Controller number must be between 0 and 127!";
    QTest::newRow("value") << true << QList<int>{1, 7, 128} << "Invalid Parameter: Control value must be between 0 and 127!";
}

void TestEmulatorEngine::controlChangeChecksInOrder()
{
    QFETCH(bool, connected);
    QFETCH(QList<int>, args);
    QFETCH(QString, warning);
    Rig rig({}, connected);
    rig.engine.sendControlChange(args[0], args[1], args[2]);
    QCOMPARE(rig.warnings, QStringList{warning});
    QVERIFY(rig.sent.isEmpty());
    // A note without connection gets the same warning; aftertouch leaves it to the port.
    if (!connected) {
        rig.engine.sendNote(1, 60, 100);
        QCOMPARE(rig.warnings, (QStringList{warning, warning}));
        rig.engine.sendAftertouch(1, 60, 100);
        // Aftertouch went out even though the engine counts itself disconnected.
        QCOMPARE(rig.sent, QByteArrayList{"A0 3C 64"});
    }
}

// The table holds two note rules on DMX 5 and an aftertouch rule on DMX 6. Note 60 at velocity 100
// sends 90 3C 64, logs it, and publishes DMX 5 at 200 to the registry and the fixtures. Its
// release sends 80 3C 00 and logs the value as "0". Aftertouch 61 at 90 reaches only the AT rule
// on DMX 6 (180); the note rule for 61 is of the other kind, so DMX 5 stays 0.
void TestEmulatorEngine::keyPlaysSendsLogsAndPublishes()
{
    Rig rig({rule("5", "Note", "60 / C4"), rule("6", "AT", "61 / C#4"), rule("5", "Note", "61 / C#4")});
    rig.press(Keyboard::Note, 60, 100);
    QCOMPARE(rig.sent, QByteArrayList{"90 3C 64"});
    QCOMPARE(rig.log, (QList<LogLine>{{"Note On", 1, "60", "100"}}));
    QCOMPARE(rig.value(5), 200);
    QCOMPARE(rig.engine.monitor().value(5), 200);
    QCOMPARE(rig.fixtures.last(), (DmxBatch{{5, 200}}));
    rig.release(Keyboard::Note, 60);
    QCOMPARE(rig.sent.last(), QByteArray("80 3C 00"));
    QCOMPARE(rig.log.last(), (LogLine{"Note Off", 1, "60", "0"}));
    QCOMPARE(rig.value(5), 0);

    // After Touch: its own rule kind and log text.
    rig.press(Keyboard::AT, 61, 90);
    QCOMPARE(rig.sent.last(), QByteArray("A0 3D 5A"));
    QCOMPARE(rig.log.last(), (LogLine{"AT", 1, "61", "90"}));
    QCOMPARE(rig.value(6), 180);
    QCOMPARE(rig.value(5), 0);
    QVERIFY(rig.warnings.isEmpty());
}

// Disconnected, a key warns unless Hold is ticked. A press of a key without a rule also stays
// silent. A release warns whether the key has a rule or not.
void TestEmulatorEngine::disconnectedKeys_data()
{
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("release");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<bool>("warned");
    QTest::newRow("press, no Hold") << false << false << true << true;
    QTest::newRow("press, no Hold, key without rule") << false << false << false << false;
    QTest::newRow("release, no Hold") << false << true << true << true;
    QTest::newRow("release, no Hold, key without rule") << false << true << false << true;
    QTest::newRow("press, Hold ticked") << true << false << true << false;
    QTest::newRow("release, Hold ticked") << true << true << true << false;
}

// In every row nothing is sent or logged, and the simulation never records note 60 (its value
// stays -1).
void TestEmulatorEngine::disconnectedKeys()
{
    QFETCH(bool, hold);
    QFETCH(bool, release);
    QFETCH(bool, assigned);
    QFETCH(bool, warned);
    Rig rig({rule("5", "Note", assigned ? "60 / C4" : "61 / C#4")}, false);
    rig.engine.setHold(Keyboard::Note, hold, rig.now);
    if (release)
        rig.release(Keyboard::Note, 60);
    else
        rig.press(Keyboard::Note, 60, 0);
    QCOMPARE(rig.warnings, warned ? QStringList{NotConnectedToPlay} : QStringList());
    QVERIFY(rig.sent.isEmpty());
    QVERIFY(rig.log.isEmpty());
    QCOMPARE(rig.engine.monitor().simulation().state(EventKind::Note).currentValue(60), -1);
}

// Nothing plays here. The first rule is on channel 2 while the engine is on 1, note 61 has no
// rule, and the rule for 62 is disabled by its last column. With Hold ticked the key still finds
// no rule, so nothing is sent, logged, warned about or lit.
void TestEmulatorEngine::keysWithoutRuleDoNothing()
{
    Rig rig({rule("5", "Note", "60 / C4", "2"), rule("6", "Note", "62 / D4", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF")});
    for (int note : {60, 61, 62}) {
        rig.press(Keyboard::Note, note, 100);
        rig.release(Keyboard::Note, note);
    }
    rig.engine.setHold(Keyboard::Note, true, rig.now);
    rig.press(Keyboard::Note, 60, 100);
    rig.release(Keyboard::Note, 60);
    QVERIFY(rig.sent.isEmpty());
    QVERIFY(rig.log.isEmpty());
    QVERIFY(rig.warnings.isEmpty());
    QCOMPARE(rig.value(5), 0);
}

// Ticking Hold marks note 60 as held on the Note keyboard only. The first click sends 127, which
// gives 254 on DMX 5, and latches the key; its release sends the note off and clears the latch.
// After a press at 40 (0x28), two releases end with 90 3C 28 as the last message sent. The AT
// keyboard ignores the other keyboard's Hold: 50 gives 100 on DMX 6, and the release sends A0 3C
// 00 without latching.
void TestEmulatorEngine::holdLatchesOnItsOwnKeyboard()
{
    Rig rig({rule("5", "Note", "60 / C4"), rule("6", "AT", "60 / C4")});
    rig.engine.setHold(Keyboard::Note, true, rig.now);
    QVERIFY(rig.engine.keyStates(Keyboard::Note).holdsNote(60));
    QVERIFY(!rig.engine.keyStates(Keyboard::AT).holdsNote(60));
    // First click: 127 for a click on the top edge; second click's release: 0.
    rig.press(Keyboard::Note, 60, 0);
    QCOMPARE(rig.sent.last(), QByteArray("90 3C 7F"));
    QCOMPARE(rig.log.last(), (LogLine{"Note On", 1, "60", "127"}));
    QCOMPARE(rig.value(5), 254);
    QVERIFY(rig.engine.isLatched(Keyboard::Note, 60));
    QVERIFY(rig.engine.keyStates(Keyboard::Note).isLatched(60));
    rig.release(Keyboard::Note, 60);
    QCOMPARE(rig.sent.last(), QByteArray("80 3C 00"));
    QCOMPARE(rig.log.last(), (LogLine{"Note Off", 1, "60", "0"}));
    QCOMPARE(rig.value(5), 0);
    QVERIFY(!rig.engine.isLatched(Keyboard::Note, 60));
    // A stored velocity is sent again by the next latching release.
    rig.press(Keyboard::Note, 60, 40);
    rig.release(Keyboard::Note, 60);
    rig.release(Keyboard::Note, 60);
    QCOMPARE(rig.sent.last(), QByteArray("90 3C 28"));

    // The After Touch keyboard's Hold is off: it plays plainly while the other holds.
    rig.press(Keyboard::AT, 60, 50);
    QCOMPARE(rig.sent.last(), QByteArray("A0 3C 32"));
    QCOMPARE(rig.value(6), 100);
    rig.release(Keyboard::AT, 60);
    QCOMPARE(rig.sent.last(), QByteArray("A0 3C 00"));
    QCOMPARE(rig.log.last(), (LogLine{"AT", 1, "60", "0"}));
    QCOMPARE(rig.value(6), 0);
    QVERIFY(!rig.engine.isLatched(Keyboard::AT, 60));
}

// A note release is held back only by an enabled Note rule for the key whose toggle column reads
// ON, even when an AT rule is listed above it. An empty toggle text, a toggled AT rule and a
// disabled toggled rule all let the note off go out.
void TestEmulatorEngine::releaseDecidedByItsOwnKind_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("noteOff");
    QTest::newRow("toggled note rule holds the light")
        << QList<QStringList>{rule("5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")} << false;
    QTest::newRow("AT rule above a toggled note rule")
        << QList<QStringList>{rule("6", "AT", "60 / C4"), rule("5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")}
        << false;
    QTest::newRow("empty toggle text is not toggled")
        << QList<QStringList>{rule("5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "")} << true;
    QTest::newRow("toggled AT rule does not hold a note")
        << QList<QStringList>{rule("6", "AT", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON"), rule("5", "Note", "60 / C4")}
        << true;
    QTest::newRow("disabled toggled rule does not hold")
        << QList<QStringList>{rule("5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON", "OFF"), rule("5", "Note", "60 / C4")}
        << true;
}

// The key is released without a press, so only the rules decide whether anything goes out.
void TestEmulatorEngine::releaseDecidedByItsOwnKind()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, noteOff);
    Rig rig(rows);
    rig.release(Keyboard::Note, 60);
    QCOMPARE(rig.sent, noteOff ? QByteArrayList{"80 3C 00"} : QByteArrayList{});
    QCOMPARE(rig.log.size(), noteOff ? 1 : 0);
}

// Keyboard 0 and 1 are cast to Keyboard in the test: Note and AT, in that order.
void TestEmulatorEngine::heldNotesReleased_data()
{
    QTest::addColumn<int>("keyboard");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArrayList>("bytes");

    const QByteArrayList noteOffs{"80 3C 00", "80 40 00"};
    const QByteArrayList atOffs{"A0 3C 00", "A0 40 00"};
    QTest::newRow("Note: Hold cleared") << 0 << "hold" << noteOffs;
    QTest::newRow("Note: channel changed") << 0 << "channel" << noteOffs;
    QTest::newRow("Note: disconnected") << 0 << "disconnect" << noteOffs;
    QTest::newRow("AT: Hold cleared") << 1 << "hold" << atOffs;
    QTest::newRow("AT: channel changed") << 1 << "channel" << atOffs;
    QTest::newRow("AT: disconnected") << 1 << "disconnect" << atOffs;
}

// Both latched keys are let go in ascending order, 60 then 64, whether Hold is cleared, the
// channel changes or the connection drops. Every note off goes out on channel 1, the channel they
// were played on, even when switching to channel 6. On a disconnect the offs are still recorded as
// sent, so they leave before the engine counts itself disconnected. The second step finds nothing
// to release. It is skipped once disconnected.
void TestEmulatorEngine::heldNotesReleased()
{
    QFETCH(int, keyboard);
    QFETCH(QString, how);
    QFETCH(QByteArrayList, bytes);
    const Keyboard k = Keyboard(keyboard);
    Rig rig({rule("5", "Note", "60 / C4"), rule("6", "Note", "64 / E4"), rule("7", "AT", "60 / C4"), rule("8", "AT", "64 / E4")});
    rig.engine.setHold(k, true, rig.now);
    for (int note : {60, 64}) {
        rig.press(k, note, 90);
        QVERIFY(rig.engine.isLatched(k, note));
    }
    rig.sent.clear();
    rig.log.clear();

    if (how == QLatin1String("hold"))
        rig.engine.setHold(k, false, rig.now);
    else if (how == QLatin1String("channel"))
        rig.engine.setChannel(6, rig.now);
    else
        rig.engine.setConnected(false, rig.now);

    QCOMPARE(rig.sent, bytes);
    const QString event = k == Keyboard::Note ? QStringLiteral("Note Off") : QStringLiteral("AT");
    QCOMPARE(rig.log, (QList<LogLine>{{event, 1, "60", "0"}, {event, 1, "64", "0"}}));
    QVERIFY(!rig.engine.isLatched(k, 60));
    QVERIFY(!rig.engine.isLatched(k, 64));
    QCOMPARE(rig.engine.monitor().value(k == Keyboard::Note ? 5 : 7), 0);
    // Nothing is left to release.
    rig.sent.clear();
    if (how == QLatin1String("channel"))
        rig.engine.setChannel(1, rig.now);
    else if (rig.engine.isConnected())
        rig.engine.setHold(k, false, rig.now);
    QVERIFY(rig.sent.isEmpty());
}

// Note 60 has a rule on channel 1 (DMX 5) and one on channel 2 (DMX 6). Switching to channel 2
// sends the held note's off on channel 1 (80). That off is simulated with channel 1's rules, so
// DMX 5 falls to 0 and DMX 6 is never lit.
void TestEmulatorEngine::heldNoteReleasedWithItsOwnChannelsRules()
{
    Rig rig({rule("5", "Note", "60 / C4", "1"), rule("6", "Note", "60 / C4", "2")});
    rig.engine.setHold(Keyboard::Note, true, rig.now);
    rig.press(Keyboard::Note, 60, 100);
    QCOMPARE(rig.engine.monitor().value(5), 200);
    rig.sent.clear();
    rig.engine.setChannel(2, rig.now);
    QCOMPARE(rig.sent, QByteArrayList{"80 3C 00"});
    // The note off is simulated with channel 1's rules, as the box applies them.
    QCOMPARE(rig.engine.monitor().value(5), 0);
    QCOMPARE(rig.engine.monitor().value(6), 0);
    QCOMPARE(rig.engine.channel(), 2);
}

// Ticking Hold marks only the keys assigned at that moment. Note 62's rule is on channel 3, so on
// channel 1 it is not held. Clearing Hold drops note 60 again.
void TestEmulatorEngine::holdAppliesToKeysAssignedWhenTicked()
{
    Rig rig({rule("5", "Note", "60 / C4"), rule("6", "Note", "62 / D4", "3")});
    rig.engine.setHold(Keyboard::Note, true, rig.now);
    const KeyStates &keys = rig.engine.keyStates(Keyboard::Note);
    QVERIFY(keys.holdsNote(60));
    QVERIFY(!keys.holdsNote(62));
    // A key the rules take up later keeps its mode until Hold is ticked again.
    rig.engine.setChannel(3, rig.now);
    rig.engine.refreshAssigned(Keyboard::Note);
    QVERIFY(keys.isAssigned(62));
    QVERIFY(!keys.holdsNote(62));
    rig.engine.setHold(Keyboard::Note, false, rig.now);
    QVERIFY(!keys.holdsNote(60));
}

// Connected, every move sends its CC (0A, 14). Disconnected during a drag, the moves stay silent
// and the drag's end warns once. Disconnected outside a drag, each move warns at once and the
// drag's end adds nothing, so both lists match.
void TestEmulatorEngine::faderMoves_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QStringList>("warningsWhileMoving");
    QTest::addColumn<QStringList>("warningsAtDragEnd");
    QTest::newRow("connected drag") << true << true << QByteArrayList{"B0 07 0A", "B0 07 14"} << QStringList()
                                    << QStringList();
    QTest::newRow("drag without connection warns once, at its end")
        << false << true << QByteArrayList() << QStringList() << QStringList{NotConnectedToSend};
    QTest::newRow("each change without a drag warns")
        << false << false << QByteArrayList() << QStringList{NotConnectedToSend, NotConnectedToSend}
        << QStringList{NotConnectedToSend, NotConnectedToSend};
}

// Both moves are simulated at coefficient 2, so the last one leaves DMX 5 at 20 × 2 = 40. A drag
// with no move adds no warning, even when the drag before it warned.
void TestEmulatorEngine::faderMoves()
{
    QFETCH(bool, connected);
    QFETCH(bool, dragging);
    QFETCH(QByteArrayList, sent);
    QFETCH(QStringList, warningsWhileMoving);
    QFETCH(QStringList, warningsAtDragEnd);
    Rig rig({rule("5", "CC", "7")}, connected);
    rig.engine.faderDragStarted();
    rig.engine.faderMoved(7, 10, dragging, rig.now);
    rig.engine.faderMoved(7, 20, dragging, rig.now);
    QCOMPARE(rig.warnings, warningsWhileMoving);
    rig.engine.faderDragEnded();
    QCOMPARE(rig.warnings, warningsAtDragEnd);
    QCOMPARE(rig.sent, sent);
    // Every step is simulated and logged, sent or not.
    QCOMPARE(rig.log, (QList<LogLine>{{"CC", 1, "7", "10"}, {"CC", 1, "7", "20"}}));
    QCOMPARE(rig.value(5), 40);
    // The next drag starts afresh.
    rig.engine.faderDragStarted();
    rig.engine.faderDragEnded();
    QCOMPARE(rig.warnings, warningsAtDragEnd);
}

// The engine stays on channel 1 while messages arrive on channels 1, 3, 4, 6 and 7, each with its
// own rule. The first hex digit gives the kind and the second the channel minus one; 92 is a note
// on, channel 3. 83 3E 40 is a note off on channel 4 for the toggled rule on 62, so it is not even
// logged. C6 05 is a program change and is ignored.
void TestEmulatorEngine::midiInConvertsOnItsOwnChannel_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<LogLine>>("log");
    QTest::addColumn<int>("dmx");
    QTest::addColumn<int>("value");

    QTest::newRow("note on channel 3") << QByteArray::fromHex("923C64") << QList<LogLine>{{"Note On", 3, "60", "100"}} << 6 << 200;
    QTest::newRow("note on channel 1") << QByteArray::fromHex("903C64") << QList<LogLine>{{"Note On", 1, "60", "100"}} << 5 << 200;
    QTest::newRow("note on velocity 0 is a note off")
        << QByteArray::fromHex("923C00") << QList<LogLine>{{"Note Off", 3, "60", "0"}} << 6 << 0;
    QTest::newRow("note off of a toggled rule is ignored")
        << QByteArray::fromHex("833E40") << QList<LogLine>{} << 7 << 0;
    QTest::newRow("poly aftertouch") << QByteArray::fromHex("A53D10") << QList<LogLine>{{"AT", 6, "61", "16"}} << 8 << 32;
    QTest::newRow("control change") << QByteArray::fromHex("B60732") << QList<LogLine>{{"CC", 7, "7", "50"}} << 9 << 100;
    QTest::newRow("program change ignored") << QByteArray::fromHex("C605") << QList<LogLine>{} << 9 << 0;
}

void TestEmulatorEngine::midiInConvertsOnItsOwnChannel()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<LogLine>, log);
    QFETCH(int, dmx);
    QFETCH(int, value);
    // Channel 1 is selected: the message's own channel picks its rules all the same.
    Rig rig({rule("5", "Note", "60 / C4", "1"), rule("6", "Note", "60 / C4", "3"),
             rule("7", "Note", "62 / D4", "4", "OFF", "OFF", "OFF", "ON"), rule("8", "AT", "61 / C#4", "6"),
             rule("9", "CC", "7", "7")});
    const std::optional<MidiMessage> message = MidiMessage::decode(bytes);
    QVERIFY(message);
    rig.engine.midiIn(*message, rig.now);
    QCOMPARE(rig.log, log);
    QCOMPARE(rig.engine.monitor().value(dmx), value);
    // Only DMX 5 and 6 belong to Spot. For a rule on another DMX channel the fixture's DMX 5 must
    // stay 0.
    QCOMPARE(rig.value(dmx == 6 ? 6 : 5), dmx == 6 ? value : (dmx == 5 ? value : 0));
    // Never sent out again, never refused for want of a connection.
    QVERIFY(rig.sent.isEmpty());
    QVERIFY(rig.warnings.isEmpty());
}

// The rule table below: rows 1 and 2 are CC 7 on any channel, row 3 is disabled and row 4 is on
// channel 4. Row 5 is a toggled note with a fixed 255, and row 6 has no DMX channel. `sns` lists
// the 1-based rows that matched, so the disabled row never appears. dmx and value come from the
// first matching row: 50 at coefficient 2 gives 100 on DMX 10. A rule with no DMX channel reports
// 0 for both.
void TestEmulatorEngine::reportsWhatAMessageMatched_data()
{
    // Played, in turn: "in:<HEX>" a message taken in, "fader:<cc>:<value>", "key:<note>:<velocity>",
    // "tick" 50 ms on. The last report is checked.
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<bool>("in");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("sns");
    QTest::addColumn<int>("dmx");
    QTest::addColumn<int>("value");

    QTest::newRow("CC in: both enabled rules, the first one's DMX channel")
        << QStringList{"in:B00732"} << true << "B0 07 32" << "CC" << 1 << QList<int>{1, 2} << 10 << 100;
    QTest::newRow("CC in on channel 4: its own rule too")
        << QStringList{"in:B30732"} << true << "B3 07 32" << "CC" << 4 << QList<int>{1, 2, 4} << 10 << 100;
    QTest::newRow("a rule without DMX channel matches but drives nothing")
        << QStringList{"in:B00809"} << true << "B0 08 09" << "CC" << 1 << QList<int>{6} << 0 << 0;
    QTest::newRow("no rule") << QStringList{"in:B00900"} << true << "B0 09 00" << "CC" << 1 << QList<int>{} << 0 << 0;
    QTest::newRow("toggle switched on")
        << QStringList{"in:903C40"} << true << "90 3C 40" << "Note On" << 1 << QList<int>{5} << 14 << 255;
    QTest::newRow("toggle switched off goes to 0")
        << QStringList{"in:903C40", "tick", "in:903C40"} << true << "90 3C 40" << "Note On" << 1 << QList<int>{5} << 14 << 0;
    QTest::newRow("fader out") << QStringList{"fader:7:50"} << false << "B0 07 32" << "CC" << 1 << QList<int>{1, 2} << 10 << 100;
    QTest::newRow("key out") << QStringList{"key:60:100"} << false << "90 3C 64" << "Note On" << 1 << QList<int>{5} << 14 << 255;
}

void TestEmulatorEngine::reportsWhatAMessageMatched()
{
    QFETCH(QStringList, played);
    QFETCH(bool, in);
    QFETCH(QString, bytes);
    QFETCH(QString, event);
    QFETCH(int, channel);
    QFETCH(QList<int>, sns);
    QFETCH(int, dmx);
    QFETCH(int, value);
    Rig rig({rule("10", "CC", "7"), rule("11", "CC", "7"), rule("12", "CC", "7", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF"),
             rule("13", "CC", "7", "4"), rule("14", "Note", "60 / C4", "ALL", "255", "OFF", "OFF", "ON"),
             rule("", "CC", "8")});
    // The tag before the first ':' picks the step; any other text, such as "tick", advances the
    // clock 50 ms.
    for (const QString &step : played) {
        const QStringList parts = step.split(':');
        if (parts[0] == "in")
            rig.engine.midiIn(*MidiMessage::decode(QByteArray::fromHex(parts[1].toLatin1())), rig.now);
        else if (parts[0] == "fader")
            rig.engine.faderMoved(parts[1].toInt(), parts[2].toInt(), false, rig.now);
        else if (parts[0] == "key")
            rig.press(Keyboard::Note, parts[1].toInt(), parts[2].toInt());
        else
            rig.tick();
    }
    // One report per logged line, with the line's own texts.
    QCOMPARE(rig.reports.size(), rig.log.size());
    // The last report must carry the same four texts as the last log line, along with the
    // direction and raw bytes.
    const MidiLogEntry &e = rig.reports.last();
    QCOMPARE(e.direction, in ? MidiLogEntry::Direction::In : MidiLogEntry::Direction::Out);
    QCOMPARE(QString::fromLatin1(e.bytes.toHex(' ').toUpper()), bytes);
    QCOMPARE((LogLine{e.event, e.channel, e.number, e.value}), rig.log.last());
    QCOMPARE(e.event, event);
    QCOMPARE(e.channel, channel);
    QCOMPARE(e.sns, sns);
    QCOMPARE(e.dmx, dmx);
    QCOMPARE(e.dmxValue, value);
    if (dmx > 0)
        QCOMPARE(rig.engine.monitor().value(dmx), value);
}

// With no fixture selected, MIDI still goes out and is logged. The registry, the fixtures signal
// and the engine's simulation stay untouched, and the simulation has no fade. The monitor follows
// anyway. DMX 9's fade in of 10 asks for a tick 50 ms on, and after that tick the monitor reads 10
// there.
void TestEmulatorEngine::withoutFixtureOnlyTheMonitorFollows()
{
    Rig rig({rule("5", "CC", "7"), rule("9", "Note", "60 / C4", "ALL", "OFF", "10")});
    rig.engine.setFixtureSelected(false);
    rig.engine.faderMoved(7, 100, false, rig.now);
    rig.press(Keyboard::Note, 60, 100);
    QCOMPARE(rig.sent, (QByteArrayList{"B0 07 64", "90 3C 64"}));
    QCOMPARE(rig.log.size(), 2);
    QCOMPARE(rig.value(5), 0);
    QVERIFY(rig.fixtures.isEmpty());
    QCOMPARE(rig.engine.simulation().state(EventKind::CC).currentValue(7), -1);
    QVERIFY(!rig.engine.simulation().isFading());
    // The monitor runs on every event, fades included.
    QCOMPARE(rig.engine.monitor().value(5), 200);
    QCOMPARE(rig.nextTick, rig.now + 50);
    rig.tick();
    QCOMPARE(rig.engine.monitor().value(9), 10);
    QCOMPARE(rig.value(5), 0);
}

// Velocity 60 at coefficient 2 aims at 120. Fade In 50 climbs 50, 100, then 120 (capped at the
// target), after which nextTick becomes -1 and the loop ends. The cap of 20 values stops a fade
// that never reports its end. After the release, 20 ms is too early, so the next tick stays 30 ms
// away. At 100 ms both due ticks run: 120 − 100 = 20, then 0, and no tick is asked for.
void TestEmulatorEngine::fadesStepWithTheClock()
{
    // Fade In 50, Fade Out 100: each tick asks for the next and the last asks for none.
    Rig rig({rule("5", "Note", "60 / C4", "ALL", "OFF", "50", "100")});
    rig.press(Keyboard::Note, 60, 60);
    QCOMPARE(rig.value(5), 0);
    QList<int> values, fixtureValues;
    // Stops when no tick is wanted, or after 20 ticks if one is always wanted.
    while (rig.nextTick >= 0 && values.size() < 20) {
        QCOMPARE(rig.nextTick, rig.now + 50);
        rig.tick();
        values << rig.value(5);
        fixtureValues << rig.fixtures.last().first().second;
    }
    QCOMPARE(values, (QList<int>{50, 100, 120}));
    QCOMPARE(fixtureValues, values);
    QCOMPARE(rig.engine.monitor().value(5), 120);

    // A tick that comes late plays every tick due.
    rig.release(Keyboard::Note, 60);
    rig.now += 20;
    rig.engine.advance(rig.now);
    QCOMPARE(rig.value(5), 120);
    QCOMPARE(rig.nextTick, rig.now + 30);
    rig.now += 80;
    rig.engine.advance(rig.now);
    QCOMPARE(rig.value(5), 0);
    QCOMPARE(rig.nextTick, -1);
}

// A CC without a fade publishes at once: 100 × 2 = 200 on DMX 5. A fade of 100 toward 200 on DMX 8
// publishes one batch per tick, 100 then 200, for three batches in all. Moving the fader to the
// value it already has publishes nothing.
void TestEmulatorEngine::dmxBatchesOnePerEventAndRound()
{
    Rig rig({rule("5", "CC", "7"), rule("8", "CC", "8", "ALL", "OFF", "100")});
    rig.engine.faderMoved(7, 100, false, rig.now);
    QCOMPARE(rig.dmx, (QList<DmxBatch>{{{5, 200}}}));
    rig.engine.faderMoved(8, 100, false, rig.now);
    QCOMPARE(rig.dmx.size(), 1); // its fade has not ticked yet
    rig.tick();
    QCOMPARE(rig.dmx.last(), (DmxBatch{{8, 100}}));
    rig.tick();
    QCOMPARE(rig.dmx.last(), (DmxBatch{{8, 200}}));
    QCOMPARE(rig.dmx.size(), 3);
    // A value that does not change publishes nothing.
    rig.engine.faderMoved(7, 100, false, rig.now);
    QCOMPARE(rig.dmx.size(), 3);
}

// The engine reads rig.coefficient through its pointer on every move. Setting it to 3.0 changes
// the very next result: 100 × 3 = 300 comes out as 255, the largest DMX level. B2 shows the CC
// going out on channel 3.
void TestEmulatorEngine::coefficientIsReadLive()
{
    Rig rig({rule("5", "CC", "7", "3")});
    rig.engine.setChannel(3, rig.now);
    rig.coefficient = 2.01;
    rig.engine.faderMoved(7, 100, false, rig.now);
    QCOMPARE(rig.value(5), 200);
    rig.coefficient = 3.0;
    rig.engine.faderMoved(7, 100, false, rig.now);
    QCOMPARE(rig.value(5), 255);
    QCOMPARE(rig.sent.last(), QByteArray("B2 07 64"));
}

// The rule has a fixed 255, Fade In 5 and toggle ON. After one tick the note stands at 5 and its
// toggle's next press would switch it off. reset() clears the value (-1 again) and the toggle
// state. It also zeroes DMX 5 with a batch and cancels the tick.
void TestEmulatorEngine::resetForgetsValuesAndFades()
{
    Rig rig({rule("5", "Note", "60 / C4", "ALL", "255", "5", "OFF", "ON")});
    rig.press(Keyboard::Note, 60, 100);
    rig.tick();
    QCOMPARE(rig.engine.simulation().state(EventKind::Note).currentValue(60), 5);
    QVERIFY(!rig.engine.simulation().state(EventKind::Note).toggleNextOn(60));
    rig.engine.reset();
    QCOMPARE(rig.engine.simulation().state(EventKind::Note).currentValue(60), -1);
    QVERIFY(rig.engine.simulation().state(EventKind::Note).toggleNextOn(60));
    QCOMPARE(rig.engine.monitor().value(5), 0);
    QCOMPARE(rig.dmx.last(), (DmxBatch{{5, 0}}));
    QCOMPARE(rig.nextTick, -1);
}

// Lists every Note rule for 60 whatever its channel or enabled column; the CC rule on 60 is of
// another kind and is left out. Each row starts with its 1-based position, followed by the rule's
// columns with defaults filled in. A number that is not a number matches nothing.
void TestEmulatorEngine::findMatchingRowsListsCandidates()
{
    Rig rig({rule("5", "Note", "60 / C4", "2"), rule("6", "CC", "60"),
             rule("7", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF"), rule("8", "Note", "61 / C#4")});
    const QList<QStringList> rows = rig.engine.findMatchingRows(QStringLiteral("Note"), QStringLiteral("60"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{"1", "5", "Note", "60 / C4", "2", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(rows.at(1).at(0), QStringLiteral("3"));
    QVERIFY(rig.engine.findMatchingRows(QStringLiteral("Note"), QStringLiteral("x")).isEmpty());
}

// A group is active when at least one enabled rule has that kind, number and channel. CC 7 on
// channel 1 counts because row 2 is enabled, while CC 8 on channel 2 has only a disabled row. The
// kind is compared case by case, and "ALL" asked as the channel does not match rules on channel 1.
void TestEmulatorEngine::isGroupActive()
{
    Rig rig({rule("1", "CC", "7", "1", "OFF", "OFF", "OFF", "OFF", "OFF"), rule("2", "CC", "7", "1"),
             rule("3", "CC", "8", "2", "OFF", "OFF", "OFF", "OFF", "OFF")});
    QVERIFY(rig.engine.isGroupActive(QStringLiteral("CC"), QStringLiteral("7"), QStringLiteral("1")));
    QVERIFY(!rig.engine.isGroupActive(QStringLiteral("CC"), QStringLiteral("8"), QStringLiteral("2")));
    QVERIFY(!rig.engine.isGroupActive(QStringLiteral("cc"), QStringLiteral("7"), QStringLiteral("1")));
    QVERIFY(!rig.engine.isGroupActive(QStringLiteral("CC"), QStringLiteral("7"), QStringLiteral("ALL")));
    // Built with no rule inputs set, so no group can be active.
    EmulatorEngine empty;
    QVERIFY(!empty.isGroupActive(QStringLiteral("CC"), QStringLiteral("7"), QStringLiteral("1")));
}

// No application object is created; the engine's signals reach the recording lambdas directly.
QTEST_APPLESS_MAIN(TestEmulatorEngine)
#include "tst_emulatorengine.moc"
