/*
 * Turns the USB scan and the system's serial ports into additions and removals for the device
 * list. systemPorts reads the ports through QSerialPortInfo, productOf picks the text each port is
 * shown under, and update compares those texts with the ones already listed. scan runs the same
 * comparison against an empty list to get a one-off listing.
 */
#include "devicelist.h"

#include <QSerialPortInfo>

namespace DeviceList {

namespace {

QString productOf(const Port &port, const UsbProducts &scan, const QString &brand)
{
    if (port.usb) {
        // The scan's string wins for a USB port whose ids it found; the system's report is used
        // only when the scan missed the ids.
        const auto found = scan.constFind({port.productId, port.vendorId});
        if (found != scan.constEnd())
            return found.value();
    }
    // An empty brand accepts any non-empty product, since every string contains the empty string.
    if (port.product.isEmpty() || !port.product.contains(brand))
        return QString();
    return port.product;
}

} // namespace

Changes update(const UsbProducts &scan, const QList<Port> &ports, const QStringList &existing,
               const QString &brand, const QStringList &kept)
{
    Changes changes;
    QStringList seen;
    for (const Port &port : ports) {
        const QString product = productOf(port, scan, brand);
        if (product.isEmpty())
            continue;
        // seen stops a second port of the same product from adding a second item, so the first
        // such port's name is the one stored.
        if (!existing.contains(product) && !seen.contains(product))
            changes.append << Item{product, port.name};
        seen << product;
    }
    for (const QString &text : existing) {
        // Each vanished text is reported once, even when the list holds it more than once.
        if (!seen.contains(text) && !kept.contains(text) && !changes.remove.contains(text))
            changes.remove << text;
    }
    return changes;
}

QList<Port> systemPorts()
{
    QList<Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        Port port;
        port.name = info.portName();
        // usb is true only when both ids are known; the ids are copied either way, and productOf
        // ignores them unless usb is set.
        port.usb = info.hasProductIdentifier() && info.hasVendorIdentifier();
        port.productId = info.productIdentifier();
        port.vendorId = info.vendorIdentifier();
        // On Linux this is the product string udev read from the USB descriptor.
        port.product = info.description();
        ports << port;
    }
    return ports;
}

QList<Item> scan(const QString &brand)
{
    // With no existing items every matched port counts as new, so append alone is the whole
    // listing.
    return update(ListDevices(brand.toUtf8().constData(), 0), systemPorts(), {}, brand).append;
}

} // namespace DeviceList
