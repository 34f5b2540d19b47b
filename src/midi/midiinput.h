// The program's MIDI input: owns the source on the main thread, opens the chosen input by
// name (or our virtual port), notices when it is unplugged and opens it again when it is back,
// and hands the incoming messages over in batches, in order, with their arrival times.
#pragma once

#include "midiinputqueue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class MidiSource;
class QTimer;

class MidiInput : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Closed,      // no input chosen
        Open,
        Waiting,     // chosen but not there (unplugged, or not yet plugged in)
        NoService,   // no MIDI service at all
    };

    // Messages handed over per turn of the event loop; the rest wait for the next turn, so
    // that a flood of input never keeps timers and painting waiting.
    static constexpr int BatchSize = 256;
    // How often a chosen input is looked for while it is open or missing; nothing polls while
    // no input is chosen.
    static constexpr int PollMs = 1000;

    // One entry of a chooser of inputs: what it shows and the name choose() takes.
    struct Choice
    {
        enum class Kind { None, Own, Source, Notice };
        Kind kind = Kind::None;
        QString text;
        QString name;   // empty for None and for a notice, which cannot be chosen
    };

    explicit MidiInput(QObject *parent = nullptr);
    ~MidiInput() override;

    bool serviceAvailable();
    // The sources the service lists now, by name.
    QStringList sources();
    // What a chooser lists now: none, our own port, the service's sources (but our own
    // output) and the chosen input while it is unplugged (so that it can be seen and let go
    // of); without a service, none and a notice saying so.
    QList<Choice> choices();

    // Opens the input of this name (MidiSource::virtualPortName() for our own port); an
    // empty name closes the input. A name not listed now is waited for. False when the input
    // is not open afterwards.
    bool choose(const QString &name);
    QString chosen() const { return m_chosen; }
    State state() const { return m_state; }
    // What the input is doing, for a status line or a menu.
    QString stateText() const;
    quint64 dropped() const { return m_queue.dropped(); }

public Q_SLOTS:
    // Looks for the chosen input: closes it when it has gone, opens it when it is back.
    void poll();

Q_SIGNALS:
    // Decoded channel messages (never clock, active sensing or SysEx), oldest first.
    void received(const QList<MidiInputQueue::Entry> &batch);
    // Said once per change: unplugged, back, no service.
    void notice(const QString &text);
    void stateChanged();
    // Another input (or none) was chosen, by whichever chooser.
    void chosenChanged(const QString &name);

private:
    void drain();
    bool openChosen();
    void setState(State state);

    // The queue outlives the source, whose service thread pushes into it until it is gone.
    MidiInputQueue m_queue;
    std::unique_ptr<MidiSource> m_source;
    QTimer *m_poll = nullptr;
    QString m_chosen;
    State m_state = State::Closed;
};
