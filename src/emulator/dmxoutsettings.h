// The emulator's DMX output on the network as the user set it, kept in the [dmxOut] group
// of ./config.ini.
#pragma once

#include <QByteArray>
#include <QString>

struct DmxOutSettings
{
    enum class Protocol { ArtNet, Sacn };
    // Art-Net: Broadcast or Unicast; sACN: Multicast or Unicast.
    enum class Destination { Broadcast, Multicast, Unicast };

    Protocol protocol = Protocol::ArtNet;
    // The universes of the box's two DMX outputs (channels 1-512 and 513-1024), per protocol.
    int artNetUniverses[2] = {0, 1};
    int sacnUniverses[2] = {1, 2};
    Destination artNetDestination = Destination::Broadcast;
    Destination sacnDestination = Destination::Multicast;
    QString artNetAddress;   // the unicast receiver
    QString sacnAddress;
    // The network interface's name (QNetworkInterface::name); empty: the system's choice.
    QString interfaceName;
    int sacnPriority = 100;
    QString sacnSourceName = QStringLiteral("Lumetra Emulator");
    QByteArray sacnCid;      // 16 bytes, made once and kept

    const int *universes() const { return protocol == Protocol::ArtNet ? artNetUniverses : sacnUniverses; }
    Destination destination() const { return protocol == Protocol::ArtNet ? artNetDestination : sacnDestination; }
    QString unicastAddress() const { return protocol == Protocol::ArtNet ? artNetAddress : sacnAddress; }

    // Empty when the output can start with these settings, else the first problem, said
    // for the user. The address is only checked for being present; the socket reads it.
    QString check() const;

    // From ./config.ini; a missing CID is made and stored at once so it never changes.
    static DmxOutSettings load();
    void save() const;
};
