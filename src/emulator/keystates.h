// What a virtual keyboard's keys answer to, read where it is kept (the emulator engine) so
// that the keys themselves keep nothing but what they paint.
#pragma once

class KeyStates
{
public:
    virtual ~KeyStates() = default;
    // An enabled rule of the keyboard's kind uses the note on the selected channel.
    virtual bool isAssigned(int note) const = 0;
    // "Hold" applies to the key of this note.
    virtual bool holdsNote(int note) const = 0;
    // The note is latched on by Hold.
    virtual bool isLatched(int note) const = 0;
    virtual bool isConnected() const = 0;
};
