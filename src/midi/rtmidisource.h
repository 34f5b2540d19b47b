// MIDI input through RtMidi, on the same service as the output: the ALSA sequencer where
// there is one, else JACK. One client serves the listing and the open port.
#pragma once

#include "midisource.h"

#include <memory>

class RtMidiIn;

class RtMidiSource : public MidiSource
{
public:
    RtMidiSource();
    ~RtMidiSource() override;

    bool serviceAvailable() override;
    QStringList sources() override;
    bool open(int index, const Handler &handler) override;
    bool openVirtual(const Handler &handler) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString errorText() const override { return m_error; }

private:
    int ensureClient();
    bool finishOpen(const Handler &handler, const std::function<void()> &openPort, bool virtualPort);
    static void received(double, std::vector<unsigned char> *message, void *self);

    std::unique_ptr<RtMidiIn> m_in;
    Handler m_handler;
    QString m_error;
    bool m_failed = false;
    bool m_open = false;
};
