// A MIDI service the test plays: it lists the sources the test names and hands over the
// bytes the test plays into the open port, on the test's own thread.
#pragma once

#include "midisource.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

struct FakeMidiService
{
    bool available = true;
    QStringList names;
    MidiSource::Handler handler;
    int opened = -1;

    // Builds MidiInput's sources on this service until the object goes.
    void install()
    {
        MidiSource::setFactory([this] { return std::make_unique<Source>(this); });
    }
    ~FakeMidiService() { MidiSource::setFactory(nullptr); }

    void play(const QByteArray &bytes)
    {
        if (handler)
            handler(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
    }
    void playHex(const QByteArray &hex) { play(QByteArray::fromHex(hex)); }

    class Source : public MidiSource
    {
    public:
        explicit Source(FakeMidiService *service) : m_service(service) {}
        bool serviceAvailable() override { return m_service->available; }
        QStringList sources() override { return m_service->available ? m_service->names : QStringList(); }
        bool open(int index, const Handler &handler) override
        {
            if (index < 0 || index >= m_service->names.size())
                return false;
            m_service->opened = index;
            m_service->handler = handler;
            return true;
        }
        bool openVirtual(const Handler &handler) override
        {
            m_service->handler = handler;
            return true;
        }
        void close() override { m_service->handler = nullptr; }
        bool isOpen() const override { return bool(m_service->handler); }
        QString errorText() const override { return {}; }

    private:
        FakeMidiService *m_service;
    };
};
