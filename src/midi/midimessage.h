// Typed MIDI messages and their bytes: what the senders encode and what MIDI input decodes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class MidiMessage
{
public:
    enum class Kind {
        NoteOff,
        NoteOn,
        PolyAftertouch,
        ControlChange,
        ProgramChange,
        ChannelPressure,
        PitchBend,
        SysEx,
    };

    // Channels are 1..16 and data values 0..127 (a pitch bend 0..16383); out of range gives
    // nothing, so a message that exists is always encodable.
    static std::optional<MidiMessage> noteOn(int channel, int note, int velocity);
    static std::optional<MidiMessage> noteOff(int channel, int note, int velocity = 0);
    static std::optional<MidiMessage> polyAftertouch(int channel, int note, int pressure);
    static std::optional<MidiMessage> controlChange(int channel, int controller, int value);
    static std::optional<MidiMessage> programChange(int channel, int program);
    static std::optional<MidiMessage> channelPressure(int channel, int pressure);
    static std::optional<MidiMessage> pitchBend(int channel, int value);
    // The whole message from F0 to F7; nothing unless it is framed so and its body is 7-bit.
    static std::optional<MidiMessage> sysEx(const QByteArray &bytes);

    // One complete message as a MIDI service hands it over (status byte first). A note on
    // with velocity 0 is a note off; anything else that is not one whole channel message or
    // SysEx gives nothing.
    static std::optional<MidiMessage> decode(const QByteArray &bytes);

    Kind kind() const { return m_kind; }
    int channel() const { return m_channel; }      // 1..16; 0 for SysEx
    int number() const { return m_number; }        // note, controller or program
    int value() const { return m_value; }          // velocity, pressure, value or bend
    bool isNote() const { return m_kind == Kind::NoteOn || m_kind == Kind::NoteOff; }

    QByteArray toBytes() const;
    // "Note On", "CC", ... as the message panel names kinds.
    static QString kindName(Kind kind);

    bool operator==(const MidiMessage &other) const = default;

private:
    MidiMessage(Kind kind, int channel, int number, int value, QByteArray sysex = {})
        : m_kind(kind), m_channel(channel), m_number(number), m_value(value), m_sysex(std::move(sysex)) {}

    Kind m_kind = Kind::NoteOff;
    int m_channel = 0;
    int m_number = 0;
    int m_value = 0;
    QByteArray m_sysex;
};

// Reads a byte stream in any cuts: running status, real-time bytes (F8..FF) ignored wherever
// they fall, system common messages skipped, SysEx collected up to a bound and then dropped.
class MidiStreamDecoder
{
public:
    static constexpr int MaxSysEx = 65536;

    std::vector<MidiMessage> feed(const QByteArray &bytes);
    void reset();

private:
    void take(unsigned char byte, std::vector<MidiMessage> &out);

    unsigned char m_status = 0;   // running status, 0 when there is none
    QByteArray m_data;            // data bytes of the message under way
    QByteArray m_sysex;
    bool m_inSysEx = false;
    bool m_sysexTooLong = false;
    int m_skip = 0;               // data bytes of a system common message still to skip
};
