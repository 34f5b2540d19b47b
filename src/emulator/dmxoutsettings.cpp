/*
 * Validates DmxOutSettings and moves them to and from the [dmxOut] group of ./config.ini. load
 * starts from the struct's defaults and replaces each field whose key is present, so a missing
 * file yields the defaults; save writes every field back under the same keys. The sACN CID is the
 * one value load itself writes: when the stored one is absent or does not parse, a fresh one is
 * made and stored. check looks only at the active protocol's fields and returns the first problem
 * it meets.
 */
#include "dmxoutsettings.h"

#include "artnetencoder.h"
#include "sacnencoder.h"

#include <QSettings>
#include <QUuid>

namespace {

// A fresh QSettings on each call: each load or save opens the file, and pending values are written
// when the object goes out of scope.
QSettings settingsFile()
{
    // Relative on purpose: the file belongs to the working directory the program runs in.
    return QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat);
}

// Gives the key save writes for each destination; a value outside the enum gets an empty key.
QString destinationKey(DmxOutSettings::Destination d)
{
    switch (d) {
    case DmxOutSettings::Destination::Broadcast: return QStringLiteral("broadcast");
    case DmxOutSettings::Destination::Multicast: return QStringLiteral("multicast");
    case DmxOutSettings::Destination::Unicast: return QStringLiteral("unicast");
    }
    return {};
}

// Only "unicast" is recognised; any other text, a missing key included, yields `fallback`, which
// load passes as the protocol's own non-unicast destination.
DmxOutSettings::Destination destinationFrom(const QString &key, DmxOutSettings::Destination fallback)
{
    if (key == QLatin1String("unicast"))
        return DmxOutSettings::Destination::Unicast;
    return fallback;
}

} // namespace

// Checks in order: both universes against the active protocol's encoder, then that they differ,
// then the sACN priority, then the unicast address. If universe 3 passes the encoder check,
// universes {3, 3} return the message naming universe 3.
QString DmxOutSettings::check() const
{
    const int *u = universes();
    for (int i = 0; i < 2; ++i) {
        const QString problem = protocol == Protocol::ArtNet ? ArtNetEncoder::checkUniverse(u[i])
                                                             : SacnEncoder::checkUniverse(u[i]);
        if (!problem.isEmpty())
            return problem;
    }
    if (u[0] == u[1])
        return QStringLiteral("Both DMX outputs are set to universe %1: give each its own universe.").arg(u[0]);
    if (protocol == Protocol::Sacn) {
        const QString problem = SacnEncoder::checkPriority(sacnPriority);
        if (!problem.isEmpty())
            return problem;
    }
    // Whitespace alone counts as no address.
    if (destination() == Destination::Unicast && unicastAddress().trimmed().isEmpty())
        return QStringLiteral("Unicast needs the receiver's IP address.");
    return {};
}

DmxOutSettings DmxOutSettings::load()
{
    QSettings file = settingsFile();
    file.beginGroup(QStringLiteral("dmxOut"));
    DmxOutSettings s;
    // Any protocol text but "sacn", or none, keeps Art-Net.
    if (file.value(QStringLiteral("protocol")).toString() == QLatin1String("sacn"))
        s.protocol = Protocol::Sacn;
    // The default argument keeps the struct's value when the key is absent: a missing
    // artnetUniverse1 leaves 0.
    s.artNetUniverses[0] = file.value(QStringLiteral("artnetUniverse1"), s.artNetUniverses[0]).toInt();
    s.artNetUniverses[1] = file.value(QStringLiteral("artnetUniverse2"), s.artNetUniverses[1]).toInt();
    s.sacnUniverses[0] = file.value(QStringLiteral("sacnUniverse1"), s.sacnUniverses[0]).toInt();
    s.sacnUniverses[1] = file.value(QStringLiteral("sacnUniverse2"), s.sacnUniverses[1]).toInt();
    s.artNetDestination = destinationFrom(file.value(QStringLiteral("artnetDestination")).toString(), Destination::Broadcast);
    s.sacnDestination = destinationFrom(file.value(QStringLiteral("sacnDestination")).toString(), Destination::Multicast);
    s.artNetAddress = file.value(QStringLiteral("artnetAddress")).toString();
    s.sacnAddress = file.value(QStringLiteral("sacnAddress")).toString();
    s.interfaceName = file.value(QStringLiteral("interface")).toString();
    s.sacnPriority = file.value(QStringLiteral("sacnPriority"), s.sacnPriority).toInt();
    s.sacnSourceName = file.value(QStringLiteral("sacnSourceName"), s.sacnSourceName).toString();
    // An empty or malformed string parses to the null UUID.
    const QUuid cid = QUuid::fromString(file.value(QStringLiteral("sacnCid")).toString());
    if (cid.isNull()) {
        // A receiver tells sources apart by their CID: it must outlive the program.
        s.sacnCid = QUuid::createUuid().toRfc4122();
        file.setValue(QStringLiteral("sacnCid"), QUuid::fromRfc4122(s.sacnCid).toString(QUuid::WithoutBraces));
    } else {
        s.sacnCid = cid.toRfc4122();
    }
    return s;
}

void DmxOutSettings::save() const
{
    QSettings file = settingsFile();
    file.beginGroup(QStringLiteral("dmxOut"));
    file.setValue(QStringLiteral("protocol"), protocol == Protocol::Sacn ? QStringLiteral("sacn") : QStringLiteral("artnet"));
    file.setValue(QStringLiteral("artnetUniverse1"), artNetUniverses[0]);
    file.setValue(QStringLiteral("artnetUniverse2"), artNetUniverses[1]);
    file.setValue(QStringLiteral("sacnUniverse1"), sacnUniverses[0]);
    file.setValue(QStringLiteral("sacnUniverse2"), sacnUniverses[1]);
    file.setValue(QStringLiteral("artnetDestination"), destinationKey(artNetDestination));
    file.setValue(QStringLiteral("sacnDestination"), destinationKey(sacnDestination));
    file.setValue(QStringLiteral("artnetAddress"), artNetAddress);
    file.setValue(QStringLiteral("sacnAddress"), sacnAddress);
    file.setValue(QStringLiteral("interface"), interfaceName);
    file.setValue(QStringLiteral("sacnPriority"), sacnPriority);
    file.setValue(QStringLiteral("sacnSourceName"), sacnSourceName);
    // Only a 16-byte CID is written, so settings that were never loaded keep the stored CID
    // instead of erasing it.
    if (sacnCid.size() == 16)
        file.setValue(QStringLiteral("sacnCid"), QUuid::fromRfc4122(sacnCid).toString(QUuid::WithoutBraces));
}
