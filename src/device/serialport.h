// The editor's serial link to the box: keeps the device list up to date, tells the user when
// a port cannot be opened and turns the box's replies into the window's signals.
#pragma once

#include "boxlink.h"
#include "busynotice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DeviceWatch;
class QComboBox;
class QTimer;

class SerialPort : public BoxLink
{
    Q_OBJECT
public:
    SerialPort(QComboBox *deviceList, const QString &vendor, QObject *parent = nullptr);
    ~SerialPort() override;

    bool open(QString portName, int baud);

    // The first scan of the device list, then a rescan whenever the system says devices
    // changed (every two seconds where it says nothing, or when `notifications` is false).
    // Not in the constructor: the window calls it once its first frame is shown.
    void startWatching(bool notifications = true);
    DeviceWatch *deviceWatch() const { return m_watch; }

    // Lists a device the USB scan cannot see (the simulated box); the scan keeps it.
    void addFixedDevice(const QString &text, const QString &portName);

    // Every reply is recognised by the receiver, which sees each byte once; these forward a
    // block to it.
    void deal_inidata(QByteArray block);
    void deal_sucess(QByteArray block);
    void deal_updata(QByteArray block);
    void deal_erase(QByteArray block);

    BusyNotice busyNotice;
    int breakTime = 0;
    int markAfterBreak = 0;
    int coefficientCode = 0;
    QString vendorName;
    // The poll of the device list; null while the system's notifications drive it.
    QTimer *scanTimer = nullptr;

Q_SIGNALS:
    void showdata(QList<QByteArray> groupedData);
    void rec_sucess();
    void sure_connect(bool sure);
    void send_erase(bool eraseflag);
    void send_vesion(QString version);
    void send_ZKQ(QString ZKQ);

public Q_SLOTS:
    void initPort();

private:
    void devicesChanged();

    DeviceWatch *m_watch = nullptr;
    // The scan is skipped while nothing was plugged or unplugged, yet runs in full at least
    // this often, for changes the fingerprint cannot see (a device's permissions).
    static constexpr int FullScanEvery = 15;
    QByteArray m_fingerprint;
    int m_listedCount = -1;
    int m_scansSkipped = 0;

    QComboBox *deviceList;
    QStringList fixedDevices;
};
