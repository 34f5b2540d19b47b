// The box's 8-byte conversion rule record: its bytes and the fields they hold.
#pragma once

#include <QByteArray>

namespace RuleRecord {

constexpr int Size = 8;

// The high four bits of byte 0: the MIDI status of the message a rule listens to.
enum StatusCode : int { NoteCode = 9, AftertouchCode = 10, ControlChangeCode = 11 };

// The 16-bit word of bytes 2 and 3.
enum Flag : quint16 {
    ToggleFlag = 0x2000,
    InUseFlag = 0x1000,
    AllFlag = 0x0800,
    EnableFlag = 0x0400,
    ChannelMask = 0x03FF, // DMX channel minus 1
};

// What a record in use holds. Numbers keep only the bits the record has room for.
struct Fields
{
    int dmx = 1;          // 1..1024
    int statusCode = 0;   // any four-bit value; see StatusCode
    int controller = 0;   // 0..127
    bool all = false;     // every MIDI channel; then `channel` is not stored
    int channel = 1;      // 1..16
    int fixed = 0;        // 0 = off
    int fadeIn = 0;       // 0 = off
    int fadeOut = 0;      // 0 = off
    bool toggle = false;
    bool enable = true;

    bool operator==(const Fields &) const = default;
};

bool isKnownStatus(int code);

// True for an 8-byte record whose in-use flag is set; a free slot is 8 zero bytes.
bool inUse(const QByteArray &record);

// The fields of a record (of at least 8 bytes); byte 7 is not looked at.
Fields fields(const QByteArray &record);

// The record in use holding `f`.
QByteArray record(const Fields &f);

} // namespace RuleRecord
