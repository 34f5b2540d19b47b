/*
 * Packs and unpacks one 8-byte rule record. Byte 0 holds the status in its high nibble and the
 * channel minus one in its low nibble, byte 1 the controller, bytes 2 and 3 a little-endian word
 * of flags and DMX channel minus one, and bytes 4 to 6 the fixed, fade-out and fade-in values.
 */
#include "rulerecord.h"

namespace RuleRecord {

bool isKnownStatus(int code)
{
    return code == NoteCode || code == AftertouchCode || code == ControlChangeCode;
}

bool inUse(const QByteArray &record)
{
    // Only byte 3 is read, because the in-use flag lies in the word's high byte.
    return record.size() == Size && (quint16(quint8(record.at(3)) << 8) & InUseFlag);
}

Fields fields(const QByteArray &record)
{
    const auto byte = [&record](int i) { return quint8(record.at(i)); };
    const quint16 word = quint16(byte(2) | (byte(3) << 8));
    Fields f;
    // For example, word 0x1C05 is in use, has all and enable set and gives DMX channel 6.
    f.dmx = (word & ChannelMask) + 1;
    f.statusCode = byte(0) >> 4;
    f.controller = byte(1);
    f.all = word & AllFlag;
    f.channel = (byte(0) & 0x0F) + 1;
    f.fixed = byte(4);
    f.fadeOut = byte(5);
    f.fadeIn = byte(6);
    f.toggle = word & ToggleFlag;
    f.enable = word & EnableFlag;
    return f;
}

QByteArray record(const Fields &f)
{
    quint16 word = quint16((f.dmx - 1) & ChannelMask) | InUseFlag;
    if (f.toggle)
        word |= ToggleFlag;
    if (f.all)
        word |= AllFlag;
    if (f.enable)
        word |= EnableFlag;
    QByteArray bytes(Size, '\0');
    // With all set the low nibble stays 0, so fields reads channel 1 back; status 9 on channel 3
    // gives byte 0x92.
    bytes[0] = char(((f.statusCode & 0x0F) << 4) | (f.all ? 0 : (f.channel - 1) & 0x0F));
    bytes[1] = char(f.controller);
    bytes[2] = char(word & 0xFF);
    bytes[3] = char(word >> 8);
    bytes[4] = char(f.fixed);
    bytes[5] = char(f.fadeOut);
    bytes[6] = char(f.fadeIn);
    return bytes;
}

} // namespace RuleRecord
