/*
 * Opens one UDP socket for the network DMX output and sends each frame to its output's
 * destination. open works out the interface, both destinations and the port from the settings,
 * then binds; on any failure it leaves no socket and an error text. send writes one datagram per
 * call until close or the next open.
 */
#include "dmxudpsender.h"

#include "sacnencoder.h"

#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

#include <optional>

namespace {

// The interface's first IPv4 entry; none when it has no IPv4 address.
std::optional<QNetworkAddressEntry> ipv4Entry(const QNetworkInterface &iface)
{
    for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    }
    return std::nullopt;
}

} // namespace

DmxUdpSender::DmxUdpSender() = default;

DmxUdpSender::~DmxUdpSender() = default;

// Every failed open ends here, so isOpen is false whenever an open has failed.
bool DmxUdpSender::fail(const QString &message)
{
    error = message;
    socket.reset();
    return false;
}

bool DmxUdpSender::open(const DmxOutSettings &settings)
{
    // A reopen drops the old socket first, so a failed reopen never leaves the previous one
    // sending.
    close();
    error.clear();
    const bool sacn = settings.protocol == DmxOutSettings::Protocol::Sacn;
    // A nonzero override wins; otherwise the protocol decides, e.g. sACN with no override sends to
    // 5568.
    destinationPort = portOverride ? portOverride : sacn ? SacnPort : ArtNetPort;

    QNetworkInterface iface;
    // Without an interface name: any IPv4 address and the limited broadcast address
    // 255.255.255.255.
    QHostAddress bindAddress = QHostAddress::AnyIPv4;
    QHostAddress broadcast = QHostAddress::Broadcast;
    if (!settings.interfaceName.isEmpty()) {
        iface = QNetworkInterface::interfaceFromName(settings.interfaceName);
        if (!iface.isValid())
            return fail(QStringLiteral("There is no network interface \"%1\".").arg(settings.interfaceName));
        if (!(iface.flags() & QNetworkInterface::IsUp))
            return fail(QStringLiteral("The network interface \"%1\" is down.").arg(settings.interfaceName));
        const auto entry = ipv4Entry(iface);
        if (!entry)
            return fail(QStringLiteral("The network interface \"%1\" has no IPv4 address.").arg(settings.interfaceName));
        bindAddress = entry->ip();
        // The interface's own subnet broadcast replaces the limited one when the entry has one.
        if (!entry->broadcast().isNull())
            broadcast = entry->broadcast();
    }

    switch (settings.destination()) {
    case DmxOutSettings::Destination::Unicast: {
        const QHostAddress to(settings.unicastAddress().trimmed());
        // IPv6 text is refused, as is text that does not parse.
        if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol)
            return fail(QStringLiteral("\"%1\" is not an IPv4 address.").arg(settings.unicastAddress().trimmed()));
        destinations[0] = destinations[1] = to;
        break;
    }
    case DmxOutSettings::Destination::Multicast:
        // Each output gets the multicast group of its own universe.
        for (int o = 0; o < 2; ++o)
            destinations[o] = QHostAddress(SacnEncoder::multicastAddress(settings.universes()[o]));
        break;
    case DmxOutSettings::Destination::Broadcast:
        destinations[0] = destinations[1] = broadcast;
        break;
    }

    socket = std::make_unique<QUdpSocket>();
    // Port 0: an ephemeral port, never the protocol's own, which a receiver on this
    // computer may hold.
    if (!socket->bind(bindAddress, 0))
        return fail(QStringLiteral("Cannot open a UDP socket on %1: %2.").arg(bindAddress.toString(), socket->errorString()));
    if (settings.destination() == DmxOutSettings::Destination::Multicast) {
        // Receivers on this computer (a visualiser) hear the stream too.
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
        // Valid only when an interface name was given; otherwise the system picks the multicast
        // interface.
        if (iface.isValid())
            socket->setMulticastInterface(iface);
    }
    return true;
}

void DmxUdpSender::close()
{
    socket.reset();
}

quint16 DmxUdpSender::localPort() const
{
    return socket ? socket->localPort() : 0;
}

bool DmxUdpSender::send(int output, const QByteArray &frame)
{
    if (!socket)
        return false;
    // `output & 1` keeps the index in 0..1, so output 2 sends like output 0. Only a complete write
    // counts as success.
    if (socket->writeDatagram(frame, destinations[output & 1], destinationPort) == frame.size())
        return true;
    // TemporaryError (the write would block): the frame is dropped and the call still succeeds.
    switch (socket->error()) {
    case QAbstractSocket::TemporaryError:
    // A receiver that is not listening yet is no fault of the output.
    case QAbstractSocket::ConnectionRefusedError:
        return true;
    default:
        // The error text is kept but the socket stays open, so later sends are still tried.
        error = QStringLiteral("Cannot send to %1: %2.").arg(destinations[output & 1].toString(), socket->errorString());
        return false;
    }
}
