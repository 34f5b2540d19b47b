// The editor's serial link to the box: keeps the device list up to date, tells the user when
// a port cannot be opened and turns the box's replies into the window's signals.
#pragma once

#include "boxlink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QMessageBox;
class QTimer;

class SerialPort : public BoxLink
{
    Q_OBJECT
public:
    SerialPort(QComboBox *deviceList, const QString &vendor, QObject *parent = nullptr);
    ~SerialPort() override;

    bool open(QString portName, int baud);

    // Lists a device the USB scan cannot see (the simulated box); the scan keeps it.
    void addFixedDevice(const QString &text, const QString &portName);

    // Every reply is recognised by the receiver, which sees each byte once; these forward a
    // block to it.
    void deal_inidata(QByteArray block);
    void deal_sucess(QByteArray block);
    void deal_updata(QByteArray block);
    void deal_erase(QByteArray block);

    std::unique_ptr<QMessageBox> busyNotice;
    int breakTime = 0;
    int markAfterBreak = 0;
    int coefficientCode = 0;
    QString vendorName;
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

    // The scan is skipped while nothing was plugged or unplugged, yet runs in full at least
    // this often, for changes the fingerprint cannot see (a device's permissions).
    static constexpr int FullScanEvery = 15;
    QByteArray m_fingerprint;
    int m_listedCount = -1;
    int m_scansSkipped = 0;

    QComboBox *deviceList;
    QStringList fixedDevices;
};
