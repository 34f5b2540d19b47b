/*
 * Sends MIDI out through an RtMidiOut that ensureClient creates on first need, through
 * RtMidiService, so listing or counting destinations also creates the client. RtMidi reports
 * errors through a callback that sets `failed` and `lastError`. Each call that can fail clears
 * `failed` first and reads it afterwards, so the flag belongs to that call alone. createPort only
 * records a name, which selectDestination then opens a destination with, and send needs that open
 * port. close drops the port before the client, and createClient closes before taking a new name.
 */
#include "rtmidisink.h"

#include "rtmidiservice.h"

#include <QFile>
#include <QStringDecoder>

#include <RtMidi.h>

#include <string>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

RtMidiSink::RtMidiSink() = default;

RtMidiSink::~RtMidiSink()
{
    close();
}

// ALSA is chosen only when it is compiled in and a sequencer exists; for example, compiled {3}
// with a sequencer gives Jack, and an empty list gives Unspecified.
RtMidiSink::Api RtMidiSink::chooseApi(const QList<int> &compiled, bool sequencerPresent)
{
    if (sequencerPresent && compiled.contains(Alsa))
        return Alsa;
    if (compiled.contains(Jack))
        return Jack;
    return Unspecified;
}

bool RtMidiSink::readName(const QByteArray &raw, QString *name)
{
    // Stateless, so each name is decoded on its own and an invalid byte shows up in hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(raw);
    // A name of only spaces or one holding a NUL is refused as well; on false, `name` is left as
    // it was.
    if (decoder.hasError() || text.trimmed().isEmpty() || text.contains(QChar(0)))
        return false;
    *name = text;
    return true;
}

void RtMidiSink::setForcedApi(Api api)
{
    RtMidiService::setForced(api);
}

QString RtMidiSink::jackServerSocket(const QString &serverName, uint uid)
{
    const QString name = serverName.isEmpty() ? QStringLiteral("default") : serverName;
    // For example, an empty name and uid 1000 give /dev/shm/jack_default_1000_0.
    return QStringLiteral("/dev/shm/jack_%1_%2_0").arg(name).arg(uid);
}

bool RtMidiSink::jackServerPresent()
{
#ifdef Q_OS_LINUX
    return QFile::exists(jackServerSocket(qEnvironmentVariable("JACK_DEFAULT_SERVER"), uint(getuid())));
#else
    // Elsewhere no check is made, and JACK counts as present.
    return true;
#endif
}

int RtMidiSink::ensureClient()
{
    if (out)
        return 0;
    // A nonzero status is returned as it is, and `out` is checked again on the next call.
    const int status = RtMidiService::create(out, clientName.toStdString(), &lastError);
    if (status != 0)
        return status;
    // Errors become statuses of the call that caused them instead of exceptions.
    out->setErrorCallback(
        [](RtMidiError::Type, const std::string &text, void *self) {
            auto *sink = static_cast<RtMidiSink *>(self);
            sink->lastError = QString::fromStdString(text);
            sink->failed = true;
        },
        this);
    return 0;
}

QMap<int, QString> RtMidiSink::destinations()
{
    QMap<int, QString> names;
    if (ensureClient() != 0)
        return names;
    const unsigned int count = out->getPortCount();
    for (unsigned int i = 0; i < count; ++i) {
        // Cleared for each port, so an error on one name skips only that port; the map's keys stay
        // RtMidi's indexes, with gaps where names were skipped.
        failed = false;
        QString name;
        const std::string raw = out->getPortName(i);
        if (!failed && readName(QByteArray::fromStdString(raw), &name))
            names.insert(int(i), name);
    }
    return names;
}

int RtMidiSink::destinationCount()
{
    // This count includes ports whose names destinations() skipped.
    return ensureClient() == 0 ? int(out->getPortCount()) : 0;
}

int RtMidiSink::createClient(const QString &name)
{
    close();
    clientName = name;
    return ensureClient();
}

int RtMidiSink::createPort(const QString &name)
{
    // RtMidi registers the port when it opens a destination with it.
    portName = name;
    // -1 while no client exists, so createClient has to come first.
    return out ? 0 : -1;
}

bool RtMidiSink::selectDestination(int index)
{
    if (!out || index < 0)
        return false;
    failed = false;
    // openPort reports errors only through the callback, which is why the flag is checked as well
    // as isPortOpen.
    out->openPort(unsigned(index), portName.toStdString());
    return !failed && out->isPortOpen();
}

int RtMidiSink::send(const QByteArray &bytes)
{
    if (!out || !out->isPortOpen())
        return -1;
    failed = false;
    out->sendMessage(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
    // -1 means no open port, and -2 means RtMidi reported an error during this send.
    return failed ? -2 : 0;
}

void RtMidiSink::close()
{
    if (!out)
        return;
    // The port goes before its client.
    out->closePort();
    out.reset();
}
