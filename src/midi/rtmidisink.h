// The MIDI service through RtMidi: the ALSA sequencer where there is one, else JACK.
#pragma once

#include "midisink.h"

#include <QList>

#include <memory>

class RtMidiOut;

class RtMidiSink : public MidiSink
{
public:
    RtMidiSink();
    ~RtMidiSink() override;

    QMap<int, QString> destinations() override;
    int destinationCount() override;
    int createClient(const QString &name) override;
    int createPort(const QString &name) override;
    bool selectDestination(int index) override;
    int send(const QByteArray &bytes) override;
    void close() override;

    // RtMidi's API numbers, to keep its header out of ours.
    enum Api { Unspecified = 0, Alsa = 2, Jack = 3 };
    // ALSA when the sequencer is there, otherwise JACK; RtMidi would throw on its default
    // instead of falling back.
    static Api chooseApi(const QList<int> &compiled, bool sequencerPresent);
    // A name that is empty or not valid UTF-8 would be listed as garbage: false, and the
    // destination is skipped.
    static bool readName(const QByteArray &raw, QString *name);
    // Tests pin the service their own server runs; Unspecified restores the choice above.
    static void setForcedApi(Api api);
    // The socket a JACK server of this name listens on for the user's clients ("default" for
    // an empty name). Without it there is no server to reach: RtMidi is not asked, since each
    // of its attempts without a server leaves buffers behind and writes to stderr, once a
    // second while the device list is rescanned.
    static QString jackServerSocket(const QString &serverName, uint uid);
    static bool jackServerPresent();

private:
    int ensureClient();

    std::unique_ptr<RtMidiOut> out;
    QString clientName = QStringLiteral("QMidi Client");
    QString portName;
    QString lastError;
    bool failed = false;
};
