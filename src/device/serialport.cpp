/*
 * Joins the editor's device list to the box link. DeviceWatch's change signal leads to initPort,
 * which rescans and edits the combo box in place, while the receiver's recognised replies are
 * passed on as this object's signals. startWatching must run once for rescans to start, and its
 * own first scan fills the list. initPort skips a rescan while the device fingerprint and the
 * list's count are unchanged, but only up to FullScanEvery times in a row.
 */
#include "serialport.h"

#include "boxreceiver.h"
#include "common.h"
#include "devicelist.h"
#include "devicewatch.h"
#include "usbscan.h"
#include "messages.h"
#include "settingsrecord.h"
#include "upgradereplies.h"

#include <QComboBox>
#include <QTimer>

SerialPort::SerialPort(QComboBox *deviceList, const QString &vendor, QObject *parent)
    : BoxLink(parent), vendorName(vendor), m_watch(new DeviceWatch(this)), deviceList(deviceList)
{
    // Every watch change, whether a poll tick or a notification, goes through devicesChanged.
    connect(m_watch, &DeviceWatch::changed, this, &SerialPort::devicesChanged);

    connect(receiver(), &BoxReceiver::tableReceived, this, &SerialPort::showdata);
    // The three settings are stored before rec_sucess fires, so its handlers can read them from
    // the public fields.
    connect(receiver(), &BoxReceiver::settingsReported, this, [this](int brk, int mab, int code) {
        breakTime = brk;
        markAfterBreak = mab;
        coefficientCode = code;
        Q_EMIT rec_sucess();
    });
    connect(receiver(), &BoxReceiver::accepted, this, [this] { Q_EMIT sure_connect(true); });
    connect(receiver(), &BoxReceiver::settingEnd, this, &SerialPort::requestTable);
    // Whether a "download success" confirms anything is the business of the Set that waits.
    connect(receiver(), &BoxReceiver::downloadSuccess, this, [this] { busyNotice.reset(); });
    connect(receiver(), &BoxReceiver::eraseEnd, this, [this] { Q_EMIT send_erase(true); });
    connect(receiver(), &BoxReceiver::versionReply, this, &SerialPort::send_vesion);
    connect(receiver(), &BoxReceiver::modelReply, this, [this](const QString &model) {
        Q_EMIT send_ZKQ(model);
        // Once the model has arrived, command 3 asks the box for its version.
        send(UpgradeReplies::command(3));
    });
}

SerialPort::~SerialPort() = default;

void SerialPort::startWatching(bool notifications)
{
    // A second call does nothing, so the first scan and the watch's start happen once.
    if (m_watch->source() != DeviceWatch::Source::None)
        return;
    initPort();
    m_watch->start(notifications);
    // Null when notifications won, so scanTimer tells callers whether a poll is running.
    scanTimer = m_watch->pollTimer();
}

void SerialPort::devicesChanged()
{
    // A notification names a real change: its scan must not be skipped as unchanged.
    if (m_watch->source() == DeviceWatch::Source::Notifications)
        m_fingerprint.clear();
    // When polling, the fingerprint is kept, so ticks with nothing plugged in or out are skipped.
    initPort();
}

void SerialPort::initPort()
{
    const QByteArray fingerprint = deviceFingerprint();
    // A skip needs a non-empty fingerprint equal to the last one and an untouched list count;
    // after a full scan, 15 unchanged calls are skipped and the sixteenth scans in full again.
    if (!fingerprint.isEmpty() && fingerprint == m_fingerprint && deviceList->count() == m_listedCount
        && m_scansSkipped < FullScanEvery) {
        ++m_scansSkipped;
        return;
    }
    m_fingerprint = fingerprint;
    m_scansSkipped = 0;
    // The combo's texts are collected in their order, duplicates included, for update to compare
    // against.
    QStringList existing;
    for (int i = 0; i < deviceList->count(); ++i)
        existing << deviceList->itemText(i);
    // fixedDevices is passed as the kept texts, so the simulated entries survive every rescan.
    const DeviceList::Changes changes = DeviceList::update(
        ListDevices(vendorName.toUtf8().constData(), 0), DeviceList::systemPorts(), existing, vendorName, fixedDevices);
    for (const DeviceList::Item &item : changes.append)
        deviceList->addItem(item.text, item.portName);
    for (const QString &text : changes.remove)
        deviceList->removeItem(deviceList->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Taken after the edits, so any change made to the list elsewhere forces the next call to scan
    // in full.
    m_listedCount = deviceList->count();
}

void SerialPort::addFixedDevice(const QString &text, const QString &portName)
{
    // Adding changes the list's count, so the next initPort scans in full instead of skipping.
    fixedDevices << text;
    deviceList->addItem(text, portName);
}

bool SerialPort::open(QString portName, int baud)
{
    if (portName.isEmpty()) {
        receiver()->reset();
        Common::showMsgBox(QStringLiteral("port name error, please choose right com!"), nullptr,
                           QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral(":/IMG/zkq.png"));
        return false;
    }
    if (!openLink(portName, baud)) {
        Messages::plain(QStringLiteral("Device error"));
        return false;
    }
    return true;
}

void SerialPort::deal_inidata(QByteArray block)
{
    // All four deal_ slots feed the same receiver, which decides what the block holds.
    examineBlock(block);
}

void SerialPort::deal_sucess(QByteArray block)
{
    examineBlock(block);
}

void SerialPort::deal_updata(QByteArray block)
{
    examineBlock(block);
}

void SerialPort::deal_erase(QByteArray block)
{
    examineBlock(block);
}

