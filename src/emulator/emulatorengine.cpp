/*
 * Turns each user action or incoming MIDI message into MIDI to send, panel lines, warnings and
 * simulated DMX. Every event passes through simulate, which points the rule source at the live
 * table, mirror, coefficient and the event's channel, has the DMX monitor convert it and, only
 * while a fixture is selected, the fixture simulation too, then announces the next fade tick. Each
 * keyboard has a board with its Hold box, assigned and held keys and latch. Latched notes are
 * released on latchChannel, so releases must run before the channel or the connection changes.
 */
#include "emulatorengine.h"

#include "conversion.h"
#include "globaldata.h"
#include "playsurfacerules.h"
#include "ruletable.h"

#include <QStandardItemModel>

namespace {

// A MIDI data byte: 0..127.
bool isData(int v) { return v >= 0 && v <= 127; }
// A MIDI channel as users number it: 1..16.
bool isChannel(int ch) { return ch >= 1 && ch <= 16; }

// The Note keyboard converts as Note events, the AT keyboard as AT events.
EventKind kindOf(EmulatorEngine::Keyboard keyboard)
{
    return keyboard == EmulatorEngine::Keyboard::Note ? EventKind::Note : EventKind::AT;
}

// Event names shared by the log lines and the report entries.
const QString NoteOn = QStringLiteral("Note On");
const QString NoteOff = QStringLiteral("Note Off");
const QString AT = QStringLiteral("AT");

} // namespace

// Each answer reads the engine's board live, so the keyboard view sees Hold and latch changes
// without a copy.
bool EmulatorEngine::BoardStates::isAssigned(int note) const
{
    return assignedIn(engine->board(keyboard), note);
}

bool EmulatorEngine::BoardStates::holdsNote(int note) const
{
    // Out-of-range notes hold nothing instead of indexing past 128.
    return note >= 0 && note < 128 && engine->board(keyboard).holdMode[note];
}

bool EmulatorEngine::BoardStates::isLatched(int note) const
{
    return engine->board(keyboard).latch.isLatched(note);
}

EmulatorEngine::EmulatorEngine(GlobalData *registry, QObject *parent)
    : QObject(parent), registryOutput(registry)
{
    // Zips the two parallel lists into pairs: channels {5, 6} with values {255, 0} become {(5,
    // 255), (6, 0)}.
    registryOutput.applied = [this](const QList<int> &channels, const QList<int> &values) {
        DmxBatch batch;
        batch.reserve(channels.size());
        for (qsizetype i = 0; i < channels.size(); ++i)
            batch.append({channels.at(i), values.at(i)});
        Q_EMIT fixturesChanged(batch);
    };
    // Each monitor batch goes out unchanged as dmxChanged.
    monitorModel.batchReady = [this](const DmxBatch &batch) { Q_EMIT dmxChanged(batch); };
}

// Only the pointers are kept, so the owner's objects must outlive their use here; the rule source
// is synced at once for the selected channel.
void EmulatorEngine::setRuleInputs(const QStandardItemModel *rules, const QList<MirrorEntry> *ruleMirror,
                                   const double *factor)
{
    table = rules;
    mirror = ruleMirror;
    coefficient = factor;
    syncRuleSource(selected);
}

// Fills the fixture simulation's rule source, then copies it whole into the monitor, so both
// convert with the same inputs. A null coefficient counts as 1.0.
void EmulatorEngine::syncRuleSource(int channel)
{
    RuleSource &rules = sim.rules();
    rules.table = table;
    rules.mirror = mirror;
    rules.channelText = QString::number(channel);
    rules.coefficient = coefficient ? *coefficient : 1.0;
    monitorModel.rules() = rules;
}

ConversionResult EmulatorEngine::simulate(EventKind kind, int number, int value, int channel, qint64 now)
{
    // The channel and the coefficient may change without notice: read them at each event,
    // as the rules themselves are read live.
    syncRuleSource(channel);
    // The monitor's result is the one returned, even when the fixtures follow too.
    const ConversionResult c = monitorModel.handleEvent(kind, number, value, now);
    if (fixtureSelected)
        sim.handleEvent(kind, number, value, now);
    // An event may start a fade, so the owner re-arms its timer after each one.
    tellNextTick();
    return c;
}

void EmulatorEngine::report(MidiLogEntry::Direction direction, const std::optional<MidiMessage> &message,
                            const QString &event, int channel, int number, int value, EventKind kind,
                            const ConversionResult &c)
{
    MidiLogEntry entry;
    entry.direction = direction;
    if (message)
        entry.bytes = message->toBytes();
    entry.event = event;
    entry.channel = channel;
    entry.number = QString::number(number);
    entry.value = QString::number(value);
    entry.sns = c.matched;
    entry.dmx = c.dmx;
    // A toggle switched off goes to 0, not to the rule's value: the fade knows which.
    entry.dmxValue = c.dmx > 0 ? std::max(0, monitorModel.simulation().state(kind).targetValue(number)) : 0;
    Q_EMIT reported(entry);
}

void EmulatorEngine::advance(qint64 now)
{
    // Both simulations tick to `now`; the next due tick is then the earlier of their two.
    sim.advance(now);
    monitorModel.advance(now);
    tellNextTick();
}

qint64 EmulatorEngine::nextTick() const
{
    const qint64 a = sim.nextTick();
    const qint64 b = monitorModel.simulation().nextTick();
    // Negative means no fade: a = -1, b = 500 gives 500; a = 300, b = 500 gives 300.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

void EmulatorEngine::tellNextTick()
{
    Q_EMIT nextTickChanged(nextTick());
}

void EmulatorEngine::reset()
{
    sim.reset();
    monitorModel.reset();
    tellNextTick();
}

void EmulatorEngine::releaseAll(qint64 now)
{
    // Note offs for latched notes go out first, while the simulations still hold their values.
    releaseLatched(Keyboard::Note, now);
    releaseLatched(Keyboard::AT, now);
    QList<int> lit;
    // The lit channels are read from the monitor before reset forgets them.
    for (int dmx = 1; dmx <= DmxMonitor::Channels; ++dmx) {
        if (monitorModel.value(dmx) != 0)
            lit << dmx;
    }
    // Fades end where they are: nothing is left to fade once all is at 0.
    reset();
    // A zero goes to the registry for each lit channel, with a single flush after the loop.
    for (int dmx : std::as_const(lit))
        registryOutput.publish(dmx, 0);
    registryOutput.flush();
}

void EmulatorEngine::warnCannotPlay()
{
    // Used for key events; the senders use warnNotConnected's wording.
    Q_EMIT warning(QStringLiteral("Connection Failed"),
                   QStringLiteral("The device is not connected. Unable to send control change message."));
}

void EmulatorEngine::warnNotConnected()
{
    Q_EMIT warning(QStringLiteral("Connection Failed"),
                   QStringLiteral("Device is not connected, unable to send control change messages!"));
}

void EmulatorEngine::playKey(Keyboard keyboard, int note, int value, const QString &event, int channel, qint64 now)
{
    std::optional<MidiMessage> message;
    // The MIDI goes out first (sendNote warns by itself when disconnected), then the log line, the
    // conversion and the report. The Note keyboard uses the caller's event name; the AT keyboard
    // always logs "AT".
    if (keyboard == Keyboard::Note) {
        sendNote(channel, note, value);
        Q_EMIT logged(event, channel, QString::number(note), QString::number(value));
        // Value 0 is reported as a note off, as sendNote sent it.
        message = value > 0 ? MidiMessage::noteOn(channel, note, value) : MidiMessage::noteOff(channel, note, value);
    } else {
        sendAftertouch(channel, note, value);
        Q_EMIT logged(AT, channel, QString::number(note), QString::number(value));
        message = MidiMessage::polyAftertouch(channel, note, value);
    }
    const ConversionResult c = simulate(kindOf(keyboard), note, value, channel, now);
    report(MidiLogEntry::Direction::Out, message, keyboard == Keyboard::Note ? event : AT, channel, note, value,
           kindOf(keyboard), c);
}

void EmulatorEngine::keyPressed(Keyboard keyboard, int note, int velocity, qint64 now)
{
    Board &b = board(keyboard);
    const bool hasKey = assignedIn(b, note);
    // With no Hold box ticked on either board, unassigned keys are ignored and an assigned key
    // without a connection warns.
    if (!anyHold()) {
        if (!hasKey)
            return;
        if (!connected) {
            warnCannotPlay();
            return;
        }
        playKey(keyboard, note, velocity, velocity > 0 ? NoteOn : NoteOff, selected, now);
        return;
    }
    // With any Hold ticked, even on the other board, keys without a connection or a rule pass
    // silently.
    if (!connected || !hasKey)
        return;
    if (!b.hold) {
        playKey(keyboard, note, velocity, velocity > 0 ? NoteOn : NoteOff, selected, now);
        return;
    }
    // The latch decides: a negative result sends nothing; otherwise the value goes out, named by
    // whether the note is latched after the press.
    const int value = b.latch.press(note, velocity);
    if (value >= 0)
        playKey(keyboard, note, value, b.latch.isLatched(note) ? NoteOn : NoteOff, selected, now);
}

void EmulatorEngine::keyReleased(Keyboard keyboard, int note, qint64 now)
{
    Board &b = board(keyboard);
    const bool hasKey = assignedIn(b, note);
    // The same split as keyPressed; a board without Hold sends a plain note off.
    if (anyHold()) {
        if (!connected || !hasKey)
            return;
        if (!b.hold) {
            playKey(keyboard, note, 0, NoteOff, selected, now);
            return;
        }
        // A negative result means the latch sends nothing for this release.
        const int value = b.latch.release(note);
        if (value >= 0)
            playKey(keyboard, note, value, b.latch.isLatched(note) ? NoteOn : NoteOff, selected, now);
        return;
    }
    // Only enabled rules of the key's own kind decide, and only a Toggle of "ON" holds the
    // light: so does the box.
    syncRuleSource(selected);
    // The rules were synced just before, so releaseIgnored judges with the selected channel's
    // rules.
    const bool ignored = sim.releaseIgnored(kindOf(keyboard), note);
    if (!connected) {
        warnCannotPlay();
        return;
    }
    if (!hasKey || ignored)
        return;
    playKey(keyboard, note, 0, NoteOff, selected, now);
}

void EmulatorEngine::faderMoved(int controller, int value, bool dragging, qint64 now)
{
    // Without a connection a drag warns once, when it ends: a box on every step would
    // also snatch the fader from under the pointer.
    if (!connected && dragging)
        faderDragRefused = true;
    else
        sendControlChange(selected, controller, value);
    // The conversion, log line and report happen whether or not the message was sent.
    const ConversionResult c = simulate(EventKind::CC, controller, value, selected, now);
    Q_EMIT logged(QStringLiteral("CC"), selected, QString::number(controller), QString::number(value));
    report(MidiLogEntry::Direction::Out, MidiMessage::controlChange(selected, controller, value), QStringLiteral("CC"),
           selected, controller, value, EventKind::CC, c);
}

void EmulatorEngine::faderDragStarted()
{
    faderDragRefused = false;
}

void EmulatorEngine::faderDragEnded()
{
    // std::exchange reads and clears the flag in one step: one warning per refused drag.
    if (std::exchange(faderDragRefused, false))
        warnNotConnected();
}

void EmulatorEngine::releaseLatched(Keyboard keyboard, qint64 now)
{
    // The latch is emptied even without a connection, so those notes get no note off later.
    const QList<int> latched = board(keyboard).latch.clear();
    if (!connected)
        return;
    // The box turns them off with the rules of the channel they went out on.
    for (int note : latched)
        playKey(keyboard, note, 0, NoteOff, latchChannel, now);
}

void EmulatorEngine::setHold(Keyboard keyboard, bool on, qint64 now)
{
    Board &b = board(keyboard);
    b.hold = on;
    // Ticking makes the keys a rule uses now hold; clearing ends hold mode on every key.
    for (int n = 0; n < 128; ++n) {
        // Ticking Hold with notes 60 and 62 assigned sets holdMode for those two and leaves the
        // rest; clearing sets all 128 to false.
        if (b.assigned[n] || !on)
            b.holdMode[n] = on;
    }
    if (!on)
        releaseLatched(keyboard, now);
}

void EmulatorEngine::setChannel(int channel, qint64 now)
{
    // Notes held on the old channel would stay on in the box: they are released there.
    releaseLatched(Keyboard::Note, now);
    releaseLatched(Keyboard::AT, now);
    // Set only after the releases, which go out on the old latchChannel.
    selected = channel;
    latchChannel = channel;
}

void EmulatorEngine::setConnected(bool on, qint64 now)
{
    // Releases only on a change from connected to disconnected, and before `connected` is cleared,
    // since releaseLatched sends nothing while disconnected.
    if (!on && connected) {
        releaseLatched(Keyboard::Note, now);
        releaseLatched(Keyboard::AT, now);
    }
    // Notes latched from now on belong to the selected channel.
    if (on)
        latchChannel = selected;
    connected = on;
}

void EmulatorEngine::midiIn(const MidiMessage &message, qint64 now)
{
    // The message's own channel is used, not the selected one.
    const int ch = message.channel();
    const QString number = QString::number(message.number());
    switch (message.kind()) {
    case MidiMessage::Kind::NoteOn:
    case MidiMessage::Kind::NoteOff: {
        // A note on with value 0 is handled as a note off.
        const int value = message.kind() == MidiMessage::Kind::NoteOn ? message.value() : 0;
        if (value == 0) {
            // A note off of a toggled rule leaves the light as it is, as the key's release does.
            syncRuleSource(ch);
            if (sim.releaseIgnored(EventKind::Note, message.number()))
                return;
        }
        Q_EMIT logged(value > 0 ? NoteOn : NoteOff, ch, number, QString::number(value));
        const ConversionResult c = simulate(EventKind::Note, message.number(), value, ch, now);
        report(MidiLogEntry::Direction::In, message, value > 0 ? NoteOn : NoteOff, ch, message.number(), value,
               EventKind::Note, c);
        return;
    }
    case MidiMessage::Kind::PolyAftertouch: {
        Q_EMIT logged(AT, ch, number, QString::number(message.value()));
        const ConversionResult c = simulate(EventKind::AT, message.number(), message.value(), ch, now);
        report(MidiLogEntry::Direction::In, message, AT, ch, message.number(), message.value(), EventKind::AT, c);
        return;
    }
    case MidiMessage::Kind::ControlChange: {
        Q_EMIT logged(QStringLiteral("CC"), ch, number, QString::number(message.value()));
        const ConversionResult c = simulate(EventKind::CC, message.number(), message.value(), ch, now);
        report(MidiLogEntry::Direction::In, message, QStringLiteral("CC"), ch, message.number(), message.value(),
               EventKind::CC, c);
        return;
    }
    // Other kinds produce no log line, conversion or report.
    default:
        return;
    }
}

void EmulatorEngine::sendNote(int channel, int note, int velocity)
{
    if (!connected) {
        warnNotConnected();
        return;
    }
    // Velocity 0 goes out as a note off with velocity 0.
    const std::optional<MidiMessage> m =
        velocity > 0 ? MidiMessage::noteOn(channel, note, velocity) : MidiMessage::noteOff(channel, note, velocity);
    // Nothing is emitted when the factory returns no message.
    if (m)
        Q_EMIT midiOut(*m);
}

void EmulatorEngine::sendAftertouch(int channel, int note, int pressure)
{
    // No connection check: the port refuses with its own diagnostic.
    if (const std::optional<MidiMessage> m = MidiMessage::polyAftertouch(channel, note, pressure))
        Q_EMIT midiOut(*m);
}

void EmulatorEngine::sendControlChange(int channel, int controller, int value)
{
    if (!connected) {
        warnNotConnected();
        return;
    }
    const QString title = QStringLiteral("Invalid Parameter");
    // Checks run in order and only the first failure is shown: channel 17 warns about the channel
    // even when the value is out of range too.
    if (!isChannel(channel)) {
        Q_EMIT warning(title, QStringLiteral("Channel number must be between 1 and 16!"));
        return;
    }
    if (!isData(controller)) {
        Q_EMIT warning(title, QStringLiteral("Controller number must be between 0 and 127!"));
        return;
    }
    if (!isData(value)) {
        Q_EMIT warning(title, QStringLiteral("Control value must be between 0 and 127!"));
        return;
    }
    if (const std::optional<MidiMessage> m = MidiMessage::controlChange(channel, controller, value))
        Q_EMIT midiOut(*m);
}

void EmulatorEngine::publishToFixtures(int dmxChannel, int value)
{
    registryOutput.publish(dmxChannel, value);
    // Flushed at once, so each call stands on its own.
    registryOutput.flush();
}

void EmulatorEngine::refreshAssigned(Keyboard keyboard)
{
    // Indexed by the enum's value: Note (0) reads "note" rows, AT (1) "at" rows. Without a mirror
    // no key is assigned.
    static const QString words[] = {QStringLiteral("note"), QStringLiteral("at")};
    board(keyboard).assigned = mirror ? PlaySurfaceRules::assignedNotes(*mirror, words[int(keyboard)], selected)
                                      : std::array<bool, 128> {};
}

void EmulatorEngine::refreshDriven()
{
    // Synced first so the monitor reads the current rules for the selected channel.
    syncRuleSource(selected);
    monitorModel.refreshDriven();
}

QList<QStringList> EmulatorEngine::findMatchingRows(const QString &status, const QString &number) const
{
    QList<QStringList> rows;
    if (!table)
        return rows;
    // The argument and each Controller cell are compared as the numbers controllerNumber gives; a
    // negative result for the argument matches nothing.
    const int n = Conversion::controllerNumber(number);
    if (n < 0)
        return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QStandardItem *statusCell = table->item(r, RuleTable::Status);
        const QStandardItem *controller = table->item(r, RuleTable::Controller);
        // Rows without a Status or Controller cell are skipped; other missing cells become empty
        // texts.
        if (!statusCell || !controller || statusCell->text() != status
            || Conversion::controllerNumber(controller->text()) != n)
            continue;
        QStringList texts;
        for (int c = 0; c < RuleTable::ColumnCount; ++c) {
            const QStandardItem *item = table->item(r, c);
            texts << (item ? item->text() : QString());
        }
        rows << texts;
    }
    return rows;
}

bool EmulatorEngine::isGroupActive(const QString &status, const QString &controller, const QString &channel) const
{
    if (!table)
        return false;
    for (int r = 0; r < table->rowCount(); ++r) {
        // Fixed columns 2, 3, 4 and 9 are compared as exact texts, with no number parsing.
        const QStandardItem *s = table->item(r, 2);
        const QStandardItem *c = table->item(r, 3);
        const QStandardItem *ch = table->item(r, 4);
        const QStandardItem *e = table->item(r, 9);
        if (!s || !c || !ch || !e)
            continue;
        if (s->text() == status && c->text() == controller && ch->text() == channel
            && e->text() == QLatin1String("ON"))
            return true;
    }
    return false;
}
