// Reads small numbers off the front of a fuzzer's input, for structure-aware targets.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    // A number 0..limit-1 from the next two bytes (0 once the input is used up).
    int take(int limit)
    {
        if (limit <= 0)
            return 0;
        unsigned value = 0;
        for (int i = 0; i < 2 && m_pos < m_size; ++i)
            value = (value << 8) | m_data[m_pos++];
        return int(value % unsigned(limit));
    }
    QByteArray rest() const
    {
        return m_pos < m_size ? QByteArray(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(m_size - m_pos))
                              : QByteArray();
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};
