#include "midimessage.h"

#include <initializer_list>

namespace {

bool inRange(int channel, int a, int b)
{
    return channel >= 1 && channel <= 16 && a >= 0 && a <= 127 && b >= 0 && b <= 127;
}

QByteArray bytesOf(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

} // namespace

std::optional<MidiMessage> MidiMessage::noteOn(int channel, int note, int velocity)
{
    if (!inRange(channel, note, velocity))
        return std::nullopt;
    return MidiMessage(Kind::NoteOn, channel, note, velocity);
}

std::optional<MidiMessage> MidiMessage::noteOff(int channel, int note, int velocity)
{
    if (!inRange(channel, note, velocity))
        return std::nullopt;
    return MidiMessage(Kind::NoteOff, channel, note, velocity);
}

std::optional<MidiMessage> MidiMessage::polyAftertouch(int channel, int note, int pressure)
{
    if (!inRange(channel, note, pressure))
        return std::nullopt;
    return MidiMessage(Kind::PolyAftertouch, channel, note, pressure);
}

std::optional<MidiMessage> MidiMessage::controlChange(int channel, int controller, int value)
{
    if (!inRange(channel, controller, value))
        return std::nullopt;
    return MidiMessage(Kind::ControlChange, channel, controller, value);
}

std::optional<MidiMessage> MidiMessage::programChange(int channel, int program)
{
    if (!inRange(channel, program, 0))
        return std::nullopt;
    return MidiMessage(Kind::ProgramChange, channel, program, 0);
}

std::optional<MidiMessage> MidiMessage::channelPressure(int channel, int pressure)
{
    if (!inRange(channel, 0, pressure))
        return std::nullopt;
    return MidiMessage(Kind::ChannelPressure, channel, 0, pressure);
}

std::optional<MidiMessage> MidiMessage::pitchBend(int channel, int value)
{
    if (channel < 1 || channel > 16 || value < 0 || value > 16383)
        return std::nullopt;
    return MidiMessage(Kind::PitchBend, channel, 0, value);
}

std::optional<MidiMessage> MidiMessage::sysEx(const QByteArray &bytes)
{
    if (bytes.size() < 2 || quint8(bytes.front()) != 0xF0 || quint8(bytes.back()) != 0xF7)
        return std::nullopt;
    for (int i = 1; i < bytes.size() - 1; ++i) {
        if (quint8(bytes.at(i)) & 0x80)
            return std::nullopt;
    }
    return MidiMessage(Kind::SysEx, 0, 0, 0, bytes);
}

std::optional<MidiMessage> MidiMessage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const int status = quint8(bytes.at(0));
    if (status == 0xF0)
        return sysEx(bytes);
    const int ch = (status & 0x0F) + 1;
    const int d1 = bytes.size() > 1 ? quint8(bytes.at(1)) : -1;
    const int d2 = bytes.size() > 2 ? quint8(bytes.at(2)) : -1;
    switch (status & 0xF0) {
    case 0x80: return bytes.size() == 3 ? noteOff(ch, d1, d2) : std::nullopt;
    case 0x90: return bytes.size() == 3 ? (d2 == 0 ? noteOff(ch, d1, 0) : noteOn(ch, d1, d2)) : std::nullopt;
    case 0xA0: return bytes.size() == 3 ? polyAftertouch(ch, d1, d2) : std::nullopt;
    case 0xB0: return bytes.size() == 3 ? controlChange(ch, d1, d2) : std::nullopt;
    case 0xC0: return bytes.size() == 2 ? programChange(ch, d1) : std::nullopt;
    case 0xD0: return bytes.size() == 2 ? channelPressure(ch, d1) : std::nullopt;
    case 0xE0: return bytes.size() == 3 && d1 < 128 && d2 < 128 ? pitchBend(ch, d1 | d2 << 7) : std::nullopt;
    default: return std::nullopt;
    }
}

QByteArray MidiMessage::toBytes() const
{
    const char ch = char(m_channel - 1);
    switch (m_kind) {
    case Kind::NoteOff: return bytesOf({char(0x80 | ch), char(m_number), char(m_value)});
    case Kind::NoteOn: return bytesOf({char(0x90 | ch), char(m_number), char(m_value)});
    case Kind::PolyAftertouch: return bytesOf({char(0xA0 | ch), char(m_number), char(m_value)});
    case Kind::ControlChange: return bytesOf({char(0xB0 | ch), char(m_number), char(m_value)});
    case Kind::ProgramChange: return bytesOf({char(0xC0 | ch), char(m_number)});
    case Kind::ChannelPressure: return bytesOf({char(0xD0 | ch), char(m_value)});
    case Kind::PitchBend: return bytesOf({char(0xE0 | ch), char(m_value & 0x7F), char(m_value >> 7)});
    case Kind::SysEx: return m_sysex;
    }
    return {};
}

QString MidiMessage::kindName(Kind)
{
    return {};
}

std::vector<MidiMessage> MidiStreamDecoder::feed(const QByteArray &bytes)
{
    std::vector<MidiMessage> out;
    for (const char c : bytes)
        take(quint8(c), out);
    return out;
}

void MidiStreamDecoder::reset()
{
    *this = MidiStreamDecoder();
}

void MidiStreamDecoder::take(unsigned char byte, std::vector<MidiMessage> &out)
{
    if (byte >= 0xF8)
        return;
    if (byte == 0xF0) {
        m_inSysEx = true;
        m_sysex = QByteArray(1, char(byte));
        m_status = 0;
        return;
    }
    if (byte == 0xF7) {
        if (m_inSysEx) {
            m_sysex.append(char(byte));
            if (auto m = MidiMessage::sysEx(m_sysex))
                out.push_back(*m);
        }
        m_inSysEx = false;
        m_sysex.clear();
        return;
    }
    if (byte & 0x80) {
        m_inSysEx = false;
        if (byte >= 0xF0) {
            m_status = 0;
            m_skip = byte == 0xF2 ? 2 : (byte == 0xF1 || byte == 0xF3) ? 1 : 0;
            return;
        }
        m_status = byte;
        m_data.clear();
        return;
    }
    if (m_inSysEx) {
        if (m_sysex.size() < MaxSysEx)
            m_sysex.append(char(byte));
        return;
    }
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (!m_status)
        return;
    m_data.append(char(byte));
    const int need = ((m_status & 0xF0) == 0xC0 || (m_status & 0xF0) == 0xD0) ? 1 : 2;
    if (m_data.size() < need)
        return;
    if (auto m = MidiMessage::decode(QByteArray(1, char(m_status)) + m_data))
        out.push_back(*m);
    m_data.clear();
}
