#include "rtmidisource.h"

#include "rtmidiservice.h"
#include "rtmidisink.h"

#include <QByteArray>

#include <RtMidi.h>

#include <string>
#include <vector>

RtMidiSource::RtMidiSource() = default;

RtMidiSource::~RtMidiSource()
{
    close();
}

int RtMidiSource::ensureClient()
{
    if (m_in)
        return 0;
    const int status = RtMidiService::create(m_in, "Lumetra", &m_error);
    if (status != 0)
        return status;
    m_in->setErrorCallback(
        [](RtMidiError::Type, const std::string &text, void *self) {
            auto *source = static_cast<RtMidiSource *>(self);
            source->m_error = QString::fromStdString(text);
            source->m_failed = true;
        },
        this);
    // Clock, active sensing and SysEx never reach the queue: the decoder would drop them anyway.
    m_in->ignoreTypes(true, true, true);
    return 0;
}

bool RtMidiSource::serviceAvailable()
{
    return ensureClient() == 0;
}

QStringList RtMidiSource::sources()
{
    QStringList names;
    if (ensureClient() != 0)
        return names;
    const unsigned int count = m_in->getPortCount();
    for (unsigned int i = 0; i < count; ++i) {
        m_failed = false;
        QString name;
        const std::string raw = m_in->getPortName(i);
        // An unreadable name keeps its index, so the indexes stay those of the service.
        names << (!m_failed && RtMidiSink::readName(QByteArray::fromStdString(raw), &name) ? name : QString());
    }
    return names;
}

void RtMidiSource::received(double, std::vector<unsigned char> *message, void *self)
{
    auto *source = static_cast<RtMidiSource *>(self);
    if (message && !message->empty())
        source->m_handler(message->data(), message->size());
}

bool RtMidiSource::finishOpen(const Handler &handler, const std::function<void()> &openPort, bool virtualPort)
{
    close();
    if (ensureClient() != 0)
        return false;
    m_handler = handler;
    m_in->setCallback(&RtMidiSource::received, this);
    m_failed = false;
    openPort();
    // RtMidi counts only a connection to a source as an open port, not a port of our own.
    m_open = !m_failed && (virtualPort || m_in->isPortOpen());
    if (!m_open) {
        // A port registered before the connection failed goes too.
        m_in->closePort();
        m_in->cancelCallback();
    }
    return m_open;
}

bool RtMidiSource::open(int index, const Handler &handler)
{
    if (index < 0)
        return false;
    return finishOpen(handler, [this, index] { m_in->openPort(unsigned(index), virtualPortName().toStdString()); }, false);
}

bool RtMidiSource::openVirtual(const Handler &handler)
{
    return finishOpen(handler, [this] { m_in->openVirtualPort(virtualPortName().toStdString()); }, true);
}

void RtMidiSource::close()
{
    if (!m_in)
        return;
    if (m_open) {
        // The port goes first, then the callback: no message is handed over after this.
        m_in->closePort();
        m_in->cancelCallback();
        m_open = false;
    }
    // The handler stays: a callback of the service's thread may still be under way, and it
    // only queues into a queue that outlives this source.
}
