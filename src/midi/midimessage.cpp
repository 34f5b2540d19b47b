/*
 * Builds, checks and converts typed MIDI messages, and reads raw byte streams into them. The
 * factories reject out-of-range channels and data, so toBytes can always write any message that
 * exists. decode reads exactly one complete message and routes it to a factory. MidiStreamDecoder
 * keeps running status, SysEx collection and system common skipping in its members across feed
 * calls, and passes each complete channel message through decode.
 */
#include "midimessage.h"

namespace {

bool isChannel(int channel) { return channel >= 1 && channel <= 16; }
bool isData(int value) { return value >= 0 && value <= 127; }

// The size is passed explicitly, so zero bytes inside the list are kept.
QByteArray bytesOf(std::initializer_list<char> bytes) { return QByteArray(bytes.begin(), qsizetype(bytes.size())); }

// Data bytes a channel message carries after its status byte.
int dataLength(unsigned char status)
{
    // Only program change (Cx) and channel pressure (Dx) carry one data byte; the callers here
    // pass only channel status bytes.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

} // namespace

std::optional<MidiMessage> MidiMessage::noteOn(int channel, int note, int velocity)
{
    if (!isChannel(channel) || !isData(note) || !isData(velocity))
        return std::nullopt;
    return MidiMessage(Kind::NoteOn, channel, note, velocity);
}

std::optional<MidiMessage> MidiMessage::noteOff(int channel, int note, int velocity)
{
    if (!isChannel(channel) || !isData(note) || !isData(velocity))
        return std::nullopt;
    return MidiMessage(Kind::NoteOff, channel, note, velocity);
}

std::optional<MidiMessage> MidiMessage::polyAftertouch(int channel, int note, int pressure)
{
    if (!isChannel(channel) || !isData(note) || !isData(pressure))
        return std::nullopt;
    return MidiMessage(Kind::PolyAftertouch, channel, note, pressure);
}

std::optional<MidiMessage> MidiMessage::controlChange(int channel, int controller, int value)
{
    if (!isChannel(channel) || !isData(controller) || !isData(value))
        return std::nullopt;
    return MidiMessage(Kind::ControlChange, channel, controller, value);
}

std::optional<MidiMessage> MidiMessage::programChange(int channel, int program)
{
    if (!isChannel(channel) || !isData(program))
        return std::nullopt;
    // The program goes in number with value 0, and channel pressure below goes in value with
    // number 0, as toBytes reads them back.
    return MidiMessage(Kind::ProgramChange, channel, program, 0);
}

std::optional<MidiMessage> MidiMessage::channelPressure(int channel, int pressure)
{
    if (!isChannel(channel) || !isData(pressure))
        return std::nullopt;
    return MidiMessage(Kind::ChannelPressure, channel, 0, pressure);
}

std::optional<MidiMessage> MidiMessage::pitchBend(int channel, int value)
{
    if (!isChannel(channel) || value < 0 || value > 16383)
        return std::nullopt;
    return MidiMessage(Kind::PitchBend, channel, 0, value);
}

std::optional<MidiMessage> MidiMessage::sysEx(const QByteArray &bytes)
{
    // At least the F0 and F7 frame; the loop then checks that no byte between them has the high
    // bit set.
    if (bytes.size() < 2 || quint8(bytes.front()) != 0xF0 || quint8(bytes.back()) != 0xF7)
        return std::nullopt;
    for (qsizetype i = 1; i + 1 < bytes.size(); ++i) {
        if (quint8(bytes[i]) & 0x80)
            return std::nullopt;
    }
    return MidiMessage(Kind::SysEx, 0, 0, 0, bytes);
}

std::optional<MidiMessage> MidiMessage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const unsigned char status = quint8(bytes[0]);
    if (status == 0xF0)
        return sysEx(bytes);
    // Below 0x80 is a data byte, not a status; F1..FF are system messages, which this does not
    // decode.
    if (status < 0x80 || status >= 0xF0)
        return std::nullopt;
    const int length = dataLength(status);
    // The length must match exactly: C0 05 is accepted, while 90 3C (one byte short) gives
    // nothing.
    if (bytes.size() != 1 + length)
        return std::nullopt;
    // The low nibble 0..15 gives channels 1..16; for example, status 0x93 is channel 4.
    const int channel = (status & 0x0F) + 1;
    const int d1 = quint8(bytes[1]);
    const int d2 = length == 2 ? quint8(bytes[2]) : 0;
    if (!isData(d1) || !isData(d2))
        return std::nullopt;
    switch (status & 0xF0) {
    case 0x80:
        return noteOff(channel, d1, d2);
    case 0x90:
        // Here 90 3C 00 becomes a note off on channel 1, note 60, velocity 0.
        return d2 == 0 ? noteOff(channel, d1, 0) : noteOn(channel, d1, d2);
    case 0xA0:
        return polyAftertouch(channel, d1, d2);
    case 0xB0:
        return controlChange(channel, d1, d2);
    case 0xC0:
        return programChange(channel, d1);
    case 0xD0:
        return channelPressure(channel, d1);
    default:
        // The LSB comes first: E0 00 40 gives 0 | (64 << 7) = 8192, the middle of 0..16383.
        return pitchBend(channel, d1 | (d2 << 7));
    }
}

QByteArray MidiMessage::toBytes() const
{
    // The high nibble is ORed with channel minus one; a note on for channel 10 gives 0x99.
    const auto status = [this](int high) { return char(high | (m_channel - 1)); };
    switch (m_kind) {
    case Kind::NoteOff:
        return bytesOf({status(0x80), char(m_number), char(m_value)});
    case Kind::NoteOn:
        return bytesOf({status(0x90), char(m_number), char(m_value)});
    case Kind::PolyAftertouch:
        return bytesOf({status(0xA0), char(m_number), char(m_value)});
    case Kind::ControlChange:
        return bytesOf({status(0xB0), char(m_number), char(m_value)});
    case Kind::ProgramChange:
        return bytesOf({status(0xC0), char(m_number)});
    case Kind::ChannelPressure:
        return bytesOf({status(0xD0), char(m_value)});
    case Kind::PitchBend:
        // The value splits into its low 7 bits and the rest; 8192 gives 00 40.
        return bytesOf({status(0xE0), char(m_value & 0x7F), char(m_value >> 7)});
    case Kind::SysEx:
        return m_sysex;
    }
    return {};
}

QString MidiMessage::kindName(Kind kind)
{
    switch (kind) {
    case Kind::NoteOff:
        return QStringLiteral("Note Off");
    case Kind::NoteOn:
        return QStringLiteral("Note On");
    case Kind::PolyAftertouch:
        return QStringLiteral("Aftertouch");
    case Kind::ControlChange:
        return QStringLiteral("CC");
    case Kind::ProgramChange:
        return QStringLiteral("Program Change");
    case Kind::ChannelPressure:
        return QStringLiteral("Channel Pressure");
    case Kind::PitchBend:
        return QStringLiteral("Pitch Bend");
    case Kind::SysEx:
        return QStringLiteral("SysEx");
    }
    return {};
}

std::vector<MidiMessage> MidiStreamDecoder::feed(const QByteArray &bytes)
{
    std::vector<MidiMessage> out;
    // State lives in the members, so a message cut across two feed calls completes on the second.
    for (const char c : bytes)
        take(quint8(c), out);
    return out;
}

// Assigning a fresh decoder clears the running status, partial data, SysEx buffer and skip count
// at once.
void MidiStreamDecoder::reset()
{
    *this = MidiStreamDecoder();
}

void MidiStreamDecoder::take(unsigned char byte, std::vector<MidiMessage> &out)
{
    // Real-time bytes may fall anywhere, even inside another message, and change nothing.
    if (byte >= 0xF8)
        return;

    if (m_inSysEx) {
        if (byte == 0xF7) {
            m_sysex.append(char(byte));
            // Once the buffer held MaxSysEx bytes, later data set the flag, and the whole SysEx is
            // dropped at F7 rather than sent cut short.
            if (!m_sysexTooLong) {
                if (auto message = MidiMessage::sysEx(m_sysex))
                    out.push_back(*message);
            }
            m_inSysEx = false;
            m_sysex.clear();
            return;
        }
        if (byte < 0x80) {
            if (m_sysex.size() < MaxSysEx)
                m_sysex.append(char(byte));
            else
                m_sysexTooLong = true;
            return;
        }
        // Any other status byte ends an unterminated SysEx, which is dropped, and is read below.
        m_inSysEx = false;
        m_sysex.clear();
    }

    // Any status byte throws away a half-read channel message and any pending skip.
    if (byte >= 0x80) {
        m_data.clear();
        m_skip = 0;
        if (byte == 0xF0) {
            m_status = 0;
            m_inSysEx = true;
            m_sysexTooLong = false;
            m_sysex = QByteArray(1, char(byte));
        } else if (byte >= 0xF0) {
            // System common messages cancel running status; their data bytes are skipped.
            m_status = 0;
            // F2 is followed by two data bytes, F1 and F3 by one, and every other system common
            // byte (and a stray F7) by none.
            m_skip = byte == 0xF2 ? 2 : (byte == 0xF1 || byte == 0xF3) ? 1 : 0;
        } else {
            // A channel status stays as running status: after 90 3C 40, the bytes 3E 40 give
            // another note on with no new status byte.
            m_status = byte;
        }
        return;
    }

    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (m_status == 0)
        return; // a data byte without a status: noise
    m_data.append(char(byte));
    if (m_data.size() < dataLength(m_status))
        return;
    QByteArray whole(1, char(m_status));
    whole.append(m_data);
    // Only the data is cleared and m_status is kept, which is what makes running status work.
    m_data.clear();
    if (auto message = MidiMessage::decode(whole))
        out.push_back(*message);
}
