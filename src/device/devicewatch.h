// Says when a device may have been plugged in or out: on the system's device notifications
// where it sends them (udev on Linux), else on a poll every two seconds.
#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;
struct udev;
struct udev_monitor;

class DeviceWatch : public QObject
{
    Q_OBJECT
public:
    enum class Source { None, Notifications, Polling };
    static constexpr int PollIntervalMs = 2000;

    explicit DeviceWatch(QObject *parent = nullptr);
    ~DeviceWatch() override;

    // Starts watching, on notifications when the system sends them and `notifications` allows
    // them, else by polling. Once started it keeps its source.
    void start(bool notifications = true);
    Source source() const { return m_source; }
    // The poll's timer; null unless polling.
    QTimer *pollTimer() const { return m_pollTimer; }

    // Whether the system sends device notifications: udev's daemon runs.
    static bool notificationsAvailable();

Q_SIGNALS:
    // Something was plugged or unplugged (when polling: two seconds went by).
    void changed();

private:
    bool startNotifications();
    void readNotifications();

    Source m_source = Source::None;
    QTimer *m_pollTimer = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
};
