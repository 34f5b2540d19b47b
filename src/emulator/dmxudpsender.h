// The socket of the network DMX output: sends each universe's frames to its destination
// from an ephemeral port (the receive ports stay free for other programs), on the chosen
// network interface. Writes never block.
#pragma once

#include "dmxoutsettings.h"

#include <QHostAddress>
#include <QString>

#include <memory>

class QUdpSocket;

class DmxUdpSender
{
public:
    static constexpr quint16 ArtNetPort = 6454;
    static constexpr quint16 SacnPort = 5568;

    DmxUdpSender();
    ~DmxUdpSender();

    // Opens the socket for these (checked) settings; false with errorString() when it cannot.
    bool open(const DmxOutSettings &settings);
    void close();
    bool isOpen() const { return socket != nullptr; }
    // False with errorString() when the frame could not be handed to the network; a full
    // send buffer only drops the frame (the next one follows), and counts as sent.
    bool send(int output, const QByteArray &frame);
    QString errorString() const { return error; }
    // Where the frames of output 0 or 1 go, as the user reads it.
    QHostAddress destination(int output) const { return destinations[output]; }
    quint16 port() const { return destinationPort; }
    // Frames go to this port instead of the protocol's own: a test's receiver listens on
    // one of its own, never on a port another program on the computer may hold. 0: the
    // protocol's port.
    void setDestinationPort(quint16 port) { portOverride = port; }
    // The local port the frames come from.
    quint16 localPort() const;

private:
    bool fail(const QString &message);

    std::unique_ptr<QUdpSocket> socket;
    QHostAddress destinations[2];
    quint16 destinationPort = 0;
    quint16 portOverride = 0;
    QString error;
};
