// The emulator's decisions without a window: what a key, a fader, a Hold box, the channel,
// the connection or an incoming MIDI message does. Events come in with their time in ms;
// out go the MIDI messages to send, the lines for the message panel, the warnings to show
// and the DMX values, in batches.
#pragma once

#include "dmxmonitor.h"
#include "holdlatch.h"
#include "keystates.h"
#include "midilogentry.h"
#include "midimessage.h"
#include "registryoutput.h"
#include "rulemirror.h"
#include "simulation.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

class GlobalData;
class QStandardItemModel;

// DMX channel (1..1024) and value (0..255) pairs of one event or one round of fade ticks.
using DmxBatch = QList<QPair<int, int>>;

class EmulatorEngine : public QObject
{
    Q_OBJECT
public:
    enum class Keyboard { Note = 0, AT = 1 };

    // `registry` nullptr: the program's one registry.
    explicit EmulatorEngine(GlobalData *registry = nullptr, QObject *parent = nullptr);

    // The rules are read live from `table` and `mirror`, the coefficient from `coefficient`
    // at each event; the owner may change all three at any time.
    void setRuleInputs(const QStandardItemModel *table, const QList<MirrorEntry> *mirror,
                       const double *coefficient);

    // --- Events, each at time `now` (ms) ---
    // A key of a virtual keyboard pressed (or dragged) with a velocity, and released.
    void keyPressed(Keyboard keyboard, int note, int velocity, qint64 now);
    void keyReleased(Keyboard keyboard, int note, qint64 now);
    // A fader moved. While a drag is under way without a connection, the refusal is told
    // once, at faderDragEnded.
    void faderMoved(int controller, int value, bool dragging, qint64 now);
    void faderDragStarted();
    void faderDragEnded();
    // A keyboard's "Hold" box; clearing it sends note off for the notes it latched.
    void setHold(Keyboard keyboard, bool on, qint64 now);
    // The selected MIDI channel 1..16; notes latched on the old one are released there.
    void setChannel(int channel, qint64 now);
    // The MIDI output connected or not; a disconnect first releases the latched notes.
    void setConnected(bool connected, qint64 now);
    // A fixture is selected on the stage: only then do the fixtures follow the events.
    void setFixtureSelected(bool selected) { fixtureSelected = selected; }
    // A message from a MIDI controller: converted on its own channel exactly as a key or a
    // fader of that kind would be, and logged, but not sent out again. Other kinds are ignored.
    void midiIn(const MidiMessage &message, qint64 now);
    // Converts one event on the selected channel without sending or logging it.
    void convert(EventKind kind, int number, int value, qint64 now) { simulate(kind, number, value, selected, now); }
    // Plays the fade ticks due up to now.
    void advance(qint64 now);
    // A new rig starts from nothing: values, toggle phases and fades are forgotten.
    void reset();
    // Latched notes are released (note off where connected), fades end and every lit
    // fixture channel goes dark; Hold stays as it is.
    void releaseAll(qint64 now);

    // --- The senders: check, then emit midiOut ---
    void sendNote(int channel, int note, int velocity);
    void sendAftertouch(int channel, int note, int pressure);
    void sendControlChange(int channel, int controller, int value);
    // Publishes a value into the fixtures at once, as the simulation does.
    void publishToFixtures(int dmxChannel, int value);

    // --- The rules ---
    // Recomputes which keys of a keyboard an enabled rule uses on the selected channel.
    void refreshAssigned(Keyboard keyboard);
    // The monitor follows a refresh of the rules.
    void refreshDriven();
    // Every row of the rule table whose Status is `status` and whose Controller number is
    // `number`, as its ten cell texts.
    QList<QStringList> findMatchingRows(const QString &status, const QString &number) const;
    // A row has exactly these Status, Controller and Channel texts and Enable "ON".
    bool isGroupActive(const QString &status, const QString &controller, const QString &channel) const;

    // --- State ---
    bool isConnected() const { return connected; }
    int channel() const { return selected; }
    bool hold(Keyboard keyboard) const { return board(keyboard).hold; }
    bool isLatched(Keyboard keyboard, int note) const { return board(keyboard).latch.isLatched(note); }
    const KeyStates &keyStates(Keyboard keyboard) const { return board(keyboard).states; }
    // Time of the next due fade tick; -1 when nothing fades.
    qint64 nextTick() const;
    const Simulation &simulation() const { return sim; }
    DmxMonitor &monitor() { return monitorModel; }
    const DmxMonitor &monitor() const { return monitorModel; }

Q_SIGNALS:
    // A message for the MIDI output.
    void midiOut(const MidiMessage &message);
    // A line for the message panel.
    void logged(const QString &event, int channel, const QString &number, const QString &value);
    // The same message once converted, with its bytes and direction, the enabled rules it
    // matched and the DMX channel and value it drives: for the message panel and whoever
    // shows which rule fires.
    void reported(const MidiLogEntry &entry);
    void warning(const QString &title, const QString &text);
    // The box's DMX output as simulated (every event counts, whatever the stage shows): one
    // signal per event or round of fade ticks, with the channels that changed. The monitor
    // and any network output take these.
    void dmxChanged(const DmxBatch &batch);
    // Values applied to the fixtures of the registry (only while a fixture is selected, and
    // by publishToFixtures): one signal per batch. The stage and the details panel take these.
    void fixturesChanged(const DmxBatch &batch);
    // Emitted after every event and tick with the time of the next fade tick (-1: none), so
    // that the owner arms its one timer.
    void nextTickChanged(qint64 next);

private:
    class BoardStates : public KeyStates
    {
    public:
        BoardStates(const EmulatorEngine *engine, Keyboard keyboard) : engine(engine), keyboard(keyboard) {}
        bool isAssigned(int note) const override;
        bool holdsNote(int note) const override;
        bool isLatched(int note) const override;
        bool isConnected() const override { return engine->connected; }

    private:
        const EmulatorEngine *engine;
        Keyboard keyboard;
    };
    struct Board
    {
        Board(const EmulatorEngine *engine, Keyboard keyboard) : states(engine, keyboard) {}
        bool hold = false;
        std::array<bool, 128> assigned {};
        std::array<bool, 128> holdMode {};
        HoldLatch latch;
        BoardStates states;
    };

    Board &board(Keyboard keyboard) { return boards[int(keyboard)]; }
    const Board &board(Keyboard keyboard) const { return boards[int(keyboard)]; }
    bool anyHold() const { return boards[0].hold || boards[1].hold; }
    static bool assignedIn(const Board &b, int note) { return note >= 0 && note < 128 && b.assigned[note]; }
    void syncRuleSource(int channel);
    // The monitor's conversion of the event, which runs whether or not a fixture is selected.
    ConversionResult simulate(EventKind kind, int number, int value, int channel, qint64 now);
    void report(MidiLogEntry::Direction direction, const std::optional<MidiMessage> &message, const QString &event,
                int channel, int number, int value, EventKind kind, const ConversionResult &c);
    // Sends, logs and converts one value of a key on `channel`.
    void playKey(Keyboard keyboard, int note, int value, const QString &event, int channel, qint64 now);
    void releaseLatched(Keyboard keyboard, qint64 now);
    void warnCannotPlay();
    void warnNotConnected();
    void tellNextTick();

    const QStandardItemModel *table = nullptr;
    const QList<MirrorEntry> *mirror = nullptr;
    const double *coefficient = nullptr;

    RegistryOutput registryOutput;
    Simulation sim {&registryOutput};
    DmxMonitor monitorModel;
    Board boards[2] {{this, Keyboard::Note}, {this, Keyboard::AT}};
    bool connected = false;
    bool fixtureSelected = false;
    int selected = 1;
    // The channel held notes were latched on: the selected one until it changes.
    int latchChannel = 1;
    bool faderDragRefused = false;
};
