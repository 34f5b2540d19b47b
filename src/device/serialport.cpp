#include "serialport.h"

#include "boxreceiver.h"
#include "common.h"
#include "devicelist.h"
#include "usbscan.h"
#include "messages.h"
#include "settingsrecord.h"
#include "upgradereplies.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

constexpr int ScanIntervalMs = 2000;

QList<DeviceList::Port> systemPorts()
{
    QList<DeviceList::Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        DeviceList::Port port;
        port.name = info.portName();
        port.usb = info.hasProductIdentifier() && info.hasVendorIdentifier();
        port.productId = info.productIdentifier();
        port.vendorId = info.vendorIdentifier();
        // On Linux this is the product string udev read from the USB descriptor.
        port.product = info.description();
        ports << port;
    }
    return ports;
}

} // namespace

SerialPort::SerialPort(QComboBox *deviceList, const QString &vendor, QObject *parent)
    : QSerialPort(parent),
      busyNotice(Messages::notice(QStringLiteral("Warning"), QStringLiteral("Data is being sent..."))),
      vendorName(vendor),
      m_receiver(new BoxReceiver(this)),
      m_timeOutTimer(new QTimer(this)),
      m_pieceTimer(new QTimer(this)),
      deviceList(deviceList)
{
    QElapsedTimer steady;
    steady.start();
    m_clock = [steady] { return steady.elapsed(); };

    initPort();
    connect(this, &QSerialPort::readyRead, this, &SerialPort::readDataSlot);
    scanTimer = new QTimer(this);
    connect(scanTimer, &QTimer::timeout, this, &SerialPort::initPort);
    scanTimer->start(ScanIntervalMs);

    m_timeOutTimer->setInterval(TimeOutCheckMs);
    connect(m_timeOutTimer, &QTimer::timeout, this, &SerialPort::checkTimeOuts);
    // Qt's precise timers never fire early, so each piece keeps its pause.
    m_pieceTimer->setSingleShot(true);
    m_pieceTimer->setTimerType(Qt::PreciseTimer);
    m_pieceTimer->setInterval(PiecePauseMs);
    connect(m_pieceTimer, &QTimer::timeout, this, &SerialPort::sendNextPiece);

    connect(m_receiver, &BoxReceiver::tableReceived, this, &SerialPort::showdata);
    connect(m_receiver, &BoxReceiver::settingsReported, this, [this](int brk, int mab, int code) {
        breakTime = brk;
        markAfterBreak = mab;
        coefficientCode = code;
        Q_EMIT rec_sucess();
    });
    connect(m_receiver, &BoxReceiver::accepted, this, [this] { Q_EMIT sure_connect(true); });
    connect(m_receiver, &BoxReceiver::settingEnd, this, &SerialPort::requestTable);
    // Whether a "download success" confirms anything is the business of the Set that waits.
    connect(m_receiver, &BoxReceiver::downloadSuccess, this, [this] { busyNotice->hide(); });
    connect(m_receiver, &BoxReceiver::eraseEnd, this, [this] { Q_EMIT send_erase(true); });
    connect(m_receiver, &BoxReceiver::versionReply, this, &SerialPort::send_vesion);
    connect(m_receiver, &BoxReceiver::modelReply, this, [this](const QString &model) {
        Q_EMIT send_ZKQ(model);
        send(UpgradeReplies::command(3));
    });
}

SerialPort::~SerialPort() = default;

void SerialPort::initPort()
{
    const QByteArray fingerprint = deviceFingerprint();
    if (!fingerprint.isEmpty() && fingerprint == m_fingerprint && deviceList->count() == m_listedCount
        && m_scansSkipped < FullScanEvery) {
        ++m_scansSkipped;
        return;
    }
    m_fingerprint = fingerprint;
    m_scansSkipped = 0;
    QStringList existing;
    for (int i = 0; i < deviceList->count(); ++i)
        existing << deviceList->itemText(i);
    const DeviceList::Changes changes = DeviceList::update(
        ListDevices(vendorName.toUtf8().constData(), 0), systemPorts(), existing, vendorName, fixedDevices);
    for (const DeviceList::Item &item : changes.append)
        deviceList->addItem(item.text, item.portName);
    for (const QString &text : changes.remove)
        deviceList->removeItem(deviceList->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_listedCount = deviceList->count();
}

void SerialPort::addFixedDevice(const QString &text, const QString &portName)
{
    fixedDevices << text;
    deviceList->addItem(text, portName);
}

bool SerialPort::open(QString portName, int baud)
{
    // A table cut off by the last close is over: what is left of it in the line must not be
    // taken for a table, nor make the next "ok" look like table bytes.
    m_receiver->reset();
    if (portName.isEmpty()) {
        Common::showMsgBox(QStringLiteral("port name error, please choose right com!"), nullptr,
                           QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral(":/IMG/zkq.png"));
        return false;
    }
    setPortName(portName);
    setBaudRate(baud);
    if (!open(QIODevice::ReadWrite)) {
        Messages::plain(QStringLiteral("Device error"));
        return false;
    }
    return true;
}

void SerialPort::close()
{
    m_pieceTimer->stop();
    m_sending.clear();
    m_receiver->reset();
    m_timeOutTimer->stop();
    QSerialPort::close();
}

void SerialPort::writeSetting(int id, quint16 value)
{
    write(SettingsRecord::StartText);
    write(SettingsRecord::encode(id, value));
    flushOutput();
    write(SettingsRecord::EndText);
    flushOutput();
}

void SerialPort::flushOutput()
{
#ifdef Q_OS_UNIX
    pollfd output{int(handle()), POLLOUT, 0};
    if (::poll(&output, 1, 0) != 1 || !(output.revents & POLLOUT))
        return;
#endif
    flush();
}

void SerialPort::send(const QByteArray &bytes)
{
    // Replies are parsed in tests without an open port; a closed port takes nothing anyway.
    if (isOpen())
        write(bytes);
}

void SerialPort::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 SerialPort::now() const
{
    return m_clock();
}

void SerialPort::sendHello()
{
    send(QByteArrayLiteral("hello"));
    m_receiver->helloSent(now());
    watchTimeOuts();
}

void SerialPort::requestTable()
{
    send(QByteArrayLiteral("upload request"));
    m_receiver->tableRequested(now());
    watchTimeOuts();
}

bool SerialPort::startSending(const QByteArray &stream)
{
    if (isSending() || stream.isEmpty())
        return false;
    m_sending = stream;
    m_sent = 0;
    sendNextPiece();
    return true;
}

void SerialPort::sendNextPiece()
{
    if (!isSending())
        return;
    const qint64 accepted = isOpen() ? write(m_sending.mid(m_sent, PieceSize)) : -1;
    if (accepted <= 0) {
        m_sending.clear();
        Q_EMIT sendingFinished(false);
        return;
    }
    flushOutput();
    m_sent += accepted;
    const qint64 total = m_sending.size();
    Q_EMIT sendingProgress(m_sent, total);
    if (m_sent < total) {
        m_pieceTimer->start();
        return;
    }
    m_sending.clear();
    m_receiver->tableSent(now());
    watchTimeOuts();
    Q_EMIT sendingFinished(true);
}

void SerialPort::watchTimeOuts()
{
    if (!m_timeOutTimer->isActive())
        m_timeOutTimer->start();
}

void SerialPort::checkTimeOuts()
{
    m_receiver->tick(now());
    // Idle links cost nothing: the check runs only while a reply is awaited.
    if (m_receiver->pendingExchange() == BoxReceiver::Exchange::None && m_receiver->heldBytes() == 0)
        m_timeOutTimer->stop();
}

void SerialPort::readDataSlot()
{
    examineBlock(readAll());
}

void SerialPort::examineBlock(const QByteArray &block)
{
    m_receiver->feed(block, now());
    // Also while part of a reply is held: it is forgotten after a silence.
    if (m_receiver->heldBytes() > 0)
        watchTimeOuts();
}

void SerialPort::deal_inidata(QByteArray block)
{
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

QByteArray SerialPort::rxBuffer() const
{
    return m_receiver->streamSoFar();
}

bool SerialPort::receivingTable() const
{
    return m_receiver->receivingTable();
}
