// The emulator's MIDI output: lists the system's destinations, opens one by index and sends
// three-byte and System Exclusive messages to it at once.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class MidiSink;

// The service objects of one connection; each reference is 0 while absent.
struct MidiOutHandles
{
    quint32 client = 0;
    quint32 port = 0;
    quint32 destination = 0;
    std::unique_ptr<MidiSink> sink;
};

class QMidiOut
{
public:
    QMidiOut();
    ~QMidiOut();
    QMidiOut(const QMidiOut &) = delete;
    QMidiOut &operator=(const QMidiOut &) = delete;

    // The name of our port on the MIDI service while connected.
    static QString portName() { return QStringLiteral("QMidi Output Port"); }

    // Destination index as decimal text -> display name, in the map's text order.
    static QMap<QString, QString> devices();
    bool connect(int index);
    void disconnect();
    bool isConnected() const { return connected; }

    void sendMidiMessage(const QString &type, const QVariant &value);
    void sendMsg(const QByteArray &bytes);
    void sendSysEx(const QByteArray &bytes);

    // One send goes out as one packet list of this size: the packet count (4 bytes), the
    // time stamp (8) and the length (2) leave 258 bytes of message.
    static constexpr int PacketListBytes = 272;
    static constexpr int MaxMessageBytes = PacketListBytes - 4 - 8 - 2;

private:
    enum class Kind { Short, SysEx };
    void sendPacket(const QByteArray &bytes, Kind kind);
    void releaseHandles();

    MidiOutHandles *handles = nullptr;
    bool connected = false;
};
