// One MIDI service as MIDI input needs it: list the sources, open one of them or a virtual
// input of our own that other programs connect to, close.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>

class MidiSource
{
public:
    virtual ~MidiSource();

    // The name of our own input port, as other programs list it.
    static QString virtualPortName() { return QStringLiteral("Lumetra MIDI In"); }

    // Called on the service's own thread with the bytes of each message as they arrive;
    // it must only queue them.
    using Handler = std::function<void(const unsigned char *bytes, std::size_t size)>;

    // Whether there is a MIDI service to talk to at all.
    virtual bool serviceAvailable() = 0;
    // Display names by index in the service's source list.
    virtual QStringList sources() = 0;
    // Opens source `index`, or our virtual input; the port open before is closed first.
    virtual bool open(int index, const Handler &handler) = 0;
    virtual bool openVirtual(const Handler &handler) = 0;
    // Closes the port; the client stays for the next listing or opening.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // What the service said last time something failed.
    virtual QString errorText() const = 0;

    // What MidiInput builds its source with; tests install one of their own.
    using Factory = std::function<std::unique_ptr<MidiSource>()>;
    static std::unique_ptr<MidiSource> create();
    static void setFactory(Factory factory);
};
