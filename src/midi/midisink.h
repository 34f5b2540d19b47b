// One MIDI service as QMidiOut needs it: list destinations, open a client and a port, send.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class MidiSink
{
public:
    virtual ~MidiSink();

    // Display names by index in the service's destination list; an index whose name
    // cannot be read is left out, so the keys may have gaps.
    virtual QMap<int, QString> destinations() = 0;
    virtual int destinationCount() = 0;
    // Each returns 0 on success, otherwise the service's (or our own, negative) status.
    virtual int createClient(const QString &name) = 0;
    virtual int createPort(const QString &name) = 0;
    // Addresses the port to destination `index`; false when there is none there.
    virtual bool selectDestination(int index) = 0;
    virtual int send(const QByteArray &bytes) = 0;
    // Releases the port, then the client.
    virtual void close() = 0;

    // What QMidiOut builds its sinks with; tests install one that records.
    using Factory = std::function<std::unique_ptr<MidiSink>()>;
    static std::unique_ptr<MidiSink> create();
    static void setFactory(Factory factory);
};
