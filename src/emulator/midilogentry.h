// One row of the MIDI message log: a message the emulator played out or took in, and what
// the rules made of it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MidiLogEntry
{
    enum class Direction { Out, In };

    Direction direction = Direction::Out;
    QByteArray bytes;   // the message's bytes; empty when the caller gave only texts
    QString event;      // "Note On", "Note Off", "AT", "CC"
    int channel = 0;
    QString number;
    QString value;
    QList<int> sns;     // SNs of the enabled rules the message matches, in row order
    int dmx = 0;        // DMX channel it drives; 0 for none
    int dmxValue = 0;   // the value that channel goes to
};
