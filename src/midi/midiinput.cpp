/*
 * Opens the MIDI source the user chose by name and passes what arrives on in batches. The source
 * handler pushes each message into m_queue with its time of arrival. The queue's wake callback
 * posts drain to this object's thread, and drain emits at most BatchSize entries at a time,
 * posting itself again while more wait. A timer polls the service's list so the chosen source
 * closes when it disappears and reopens when it returns; the own virtual port is not polled. Each
 * change of m_state emits stateChanged.
 */
#include "midiinput.h"

#include "midisource.h"
#include "qmidiout.h"

#include <QByteArray>
#include <QMetaObject>
#include <QTimer>

namespace {

QString noServiceText()
{
    return QStringLiteral("No MIDI service: neither the ALSA sequencer nor a JACK server is running");
}

} // namespace

MidiInput::MidiInput(QObject *parent) : QObject(parent), m_source(MidiSource::create())
{
    m_poll = new QTimer(this);
    m_poll->setInterval(PollMs);
    connect(m_poll, &QTimer::timeout, this, &MidiInput::poll);
    // Queued, so drain runs in this object's event loop whichever thread calls the wake function.
    m_queue.setWake([this] { QMetaObject::invokeMethod(this, &MidiInput::drain, Qt::QueuedConnection); });
}

MidiInput::~MidiInput()
{
    // No message may be handed to the queue once it is gone.
    m_source->close();
}

bool MidiInput::serviceAvailable()
{
    return m_source->serviceAvailable();
}

QStringList MidiInput::sources()
{
    return m_source->sources();
}

QList<MidiInput::Choice> MidiInput::choices()
{
    // "None" always comes first; with no service only a notice row follows.
    QList<Choice> list{{Choice::Kind::None, QStringLiteral("None"), QString()}};
    if (!m_source->serviceAvailable()) {
        list.append({Choice::Kind::Notice, noServiceText(), QString()});
        return list;
    }
    const QString own = MidiSource::virtualPortName();
    list.append({Choice::Kind::Own, QStringLiteral("%1 (other programs connect to it)").arg(own), own});
    QStringList names = m_source->sources();
    names.removeAll(QString());
    // Our own output: what the emulator sends would come straight back in.
    names.removeIf([](const QString &name) { return name.contains(QMidiOut::portName()); });
    // A chosen source that is not listed is still offered, so the selection stays visible; it is
    // then labelled not plugged in unless it is open.
    if (!m_chosen.isEmpty() && m_chosen != own && !names.contains(m_chosen))
        names << m_chosen;
    for (const QString &name : std::as_const(names)) {
        const bool missing = name == m_chosen && m_state != State::Open;
        list.append({Choice::Kind::Source, missing ? QStringLiteral("%1 (not plugged in)").arg(name) : name, name});
    }
    return list;
}

bool MidiInput::choose(const QString &name)
{
    // Closing first stops the old source, and clearing drops what it already queued, so none of it
    // reaches received after the switch.
    m_source->close();
    m_queue.clear();
    const bool changed = m_chosen != name;
    m_chosen = name;
    // chosenChanged fires only for a new name, but the source is closed and reopened even for the
    // same name, which retries a waiting one.
    if (changed)
        emit chosenChanged(name);
    if (name.isEmpty()) {
        m_poll->stop();
        setState(State::Closed);
        return false;
    }
    if (!m_source->serviceAvailable()) {
        m_poll->stop();
        setState(State::NoService);
        emit notice(stateText());
        return false;
    }
    const bool opened = openChosen();
    // A named source not found now is Waiting rather than an error: the poll timer opens it once
    // it is listed.
    setState(opened ? State::Open : State::Waiting);
    // Our own port cannot be unplugged; a source of the service can.
    if (name == MidiSource::virtualPortName())
        m_poll->stop();
    else
        m_poll->start();
    return opened;
}

bool MidiInput::openChosen()
{
    const MidiSource::Handler handler = [this](const unsigned char *bytes, std::size_t size) {
        // The bytes are copied into a QByteArray before the handler returns, together with the
        // time of arrival.
        m_queue.push(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)), MidiInputQueue::now());
    };
    if (m_chosen == MidiSource::virtualPortName())
        return m_source->openVirtual(handler);
    const int index = m_source->sources().indexOf(m_chosen);
    // The index is looked up by name each time, since positions shift as devices come and go; a
    // name that is not listed gives false without calling open.
    return index >= 0 && m_source->open(index, handler);
}

void MidiInput::poll()
{
    if (m_chosen.isEmpty() || m_chosen == MidiSource::virtualPortName())
        return;
    const bool listed = m_source->sources().contains(m_chosen);
    if (m_state == State::Open && !listed) {
        m_source->close();
        setState(State::Waiting);
        emit notice(QStringLiteral("MIDI input \"%1\" was unplugged; it opens again when it is back.").arg(m_chosen));
    } else if (m_state == State::Waiting && listed) {
        // The queue is emptied before reopening; if opening fails, the state stays Waiting and the
        // next tick tries again.
        m_queue.clear();
        if (openChosen()) {
            setState(State::Open);
            emit notice(QStringLiteral("MIDI input \"%1\" is back.").arg(m_chosen));
        }
    }
}

void MidiInput::drain()
{
    bool more = false;
    const std::vector<MidiInputQueue::Entry> taken = m_queue.take(BatchSize, &more);
    // The next batch is posted before this one is emitted, so a flood is spread over several turns
    // of the event loop and other events run in between.
    if (more)
        QMetaObject::invokeMethod(this, &MidiInput::drain, Qt::QueuedConnection);
    if (!taken.empty())
        emit received(QList<MidiInputQueue::Entry>(taken.begin(), taken.end()));
}

void MidiInput::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QString MidiInput::stateText() const
{
    switch (m_state) {
    case State::Closed:
        return QStringLiteral("No MIDI input");
    case State::Open:
        return QStringLiteral("MIDI input: %1").arg(m_chosen);
    case State::Waiting:
        return QStringLiteral("MIDI input \"%1\" is not plugged in").arg(m_chosen);
    case State::NoService:
        return noServiceText();
    }
    // Reached only for a value outside the four states.
    return {};
}
