// The MIDI destinations, read through one client of the MIDI service that is opened on the
// first scan and kept until released: opening and closing a client for every scan makes
// closes come back to back, which races inside the service's library.
#pragma once

#include <QMap>
#include <QString>

#include <memory>

class MidiSink;

class MidiDestinationScanner
{
public:
    MidiDestinationScanner();
    ~MidiDestinationScanner();
    MidiDestinationScanner(const MidiDestinationScanner &) = delete;
    MidiDestinationScanner &operator=(const MidiDestinationScanner &) = delete;

    // Destination index as decimal text -> display name, in the map's text order (as
    // QMidiOut::devices() gives them).
    QMap<QString, QString> scan();
    // Closes the client; the next scan opens a new one.
    void release();
    bool isOpen() const { return sink != nullptr; }

private:
    std::unique_ptr<MidiSink> sink;
};
