#include "devicewatch.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#ifdef LUMETRA_HAVE_UDEV
#include <libudev.h>
#endif

DeviceWatch::DeviceWatch(QObject *parent) : QObject(parent) {}

DeviceWatch::~DeviceWatch()
{
#ifdef LUMETRA_HAVE_UDEV
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
#endif
}

bool DeviceWatch::notificationsAvailable()
{
#ifdef LUMETRA_HAVE_UDEV
    // Without its daemon (a container, a minimal system) udev's monitor opens but stays silent.
    return QFileInfo::exists(QStringLiteral("/run/udev/control"));
#else
    return false;
#endif
}

void DeviceWatch::start(bool notifications)
{
    if (m_source != Source::None)
        return;
    if (notifications && notificationsAvailable() && startNotifications()) {
        m_source = Source::Notifications;
        return;
    }
    m_source = Source::Polling;
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &DeviceWatch::changed);
    m_pollTimer->start(PollIntervalMs);
}

bool DeviceWatch::startNotifications()
{
#ifdef LUMETRA_HAVE_UDEV
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // Only serial ports and whole USB devices: the kernel drops every other event unseen,
    // so the program is not woken for disks, input devices or power supplies.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        udev_unref(m_udev);
        m_monitor = nullptr;
        m_udev = nullptr;
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceWatch::readNotifications);
    return true;
#else
    return false;
#endif
}

void DeviceWatch::readNotifications()
{
#ifdef LUMETRA_HAVE_UDEV
    // A plug brings several events at once: all are read, one change is told.
    bool any = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        Q_EMIT changed();
#endif
}
