#include "boxlink.h"

#include "boxreceiver.h"
#include "settingsrecord.h"

#include <QElapsedTimer>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

BoxLink::BoxLink(QObject *parent)
    : QSerialPort(parent),
      m_receiver(new BoxReceiver(this)),
      m_timeOutTimer(new QTimer(this)),
      m_pieceTimer(new QTimer(this))
{
    QElapsedTimer steady;
    steady.start();
    m_clock = [steady] { return steady.elapsed(); };

    connect(this, &QSerialPort::readyRead, this, &BoxLink::readDataSlot);
    m_timeOutTimer->setInterval(TimeOutCheckMs);
    connect(m_timeOutTimer, &QTimer::timeout, this, &BoxLink::checkTimeOuts);
    // Qt's precise timers never fire early, so each piece keeps its pause.
    m_pieceTimer->setSingleShot(true);
    m_pieceTimer->setTimerType(Qt::PreciseTimer);
    m_pieceTimer->setInterval(PiecePauseMs);
    connect(m_pieceTimer, &QTimer::timeout, this, &BoxLink::sendNextPiece);
}

BoxLink::~BoxLink() = default;

bool BoxLink::openLink(const QString &portName, int baud)
{
    // A table cut off by the last close is over: what is left of it in the line must not be
    // taken for a table, nor make the next "ok" look like table bytes.
    m_receiver->reset();
    setPortName(portName);
    setBaudRate(baud);
    return open(QIODevice::ReadWrite);
}

void BoxLink::close()
{
    m_pieceTimer->stop();
    m_sending.clear();
    m_receiver->reset();
    m_timeOutTimer->stop();
    QSerialPort::close();
}

void BoxLink::writeSetting(int id, quint16 value)
{
    write(SettingsRecord::StartText);
    write(SettingsRecord::encode(id, value));
    flushOutput();
    write(SettingsRecord::EndText);
    flushOutput();
}

void BoxLink::flushOutput()
{
#ifdef Q_OS_UNIX
    pollfd output{int(handle()), POLLOUT, 0};
    if (::poll(&output, 1, 0) != 1 || !(output.revents & POLLOUT))
        return;
#endif
    flush();
}

void BoxLink::send(const QByteArray &bytes)
{
    if (isOpen())
        write(bytes);
}

void BoxLink::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 BoxLink::now() const
{
    return m_clock();
}

void BoxLink::sendHello()
{
    send(QByteArrayLiteral("hello"));
    m_receiver->helloSent(now());
    watchTimeOuts();
}

void BoxLink::requestTable()
{
    send(QByteArrayLiteral("upload request"));
    m_receiver->tableRequested(now());
    watchTimeOuts();
}

bool BoxLink::startSending(const QByteArray &stream)
{
    if (isSending() || stream.isEmpty())
        return false;
    m_sending = stream;
    m_sent = 0;
    sendNextPiece();
    return true;
}

void BoxLink::sendNextPiece()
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

void BoxLink::watchTimeOuts()
{
    if (!m_timeOutTimer->isActive())
        m_timeOutTimer->start();
}

void BoxLink::checkTimeOuts()
{
    m_receiver->tick(now());
    // Idle links cost nothing: the check runs only while a reply is awaited.
    if (m_receiver->pendingExchange() == BoxReceiver::Exchange::None && m_receiver->heldBytes() == 0)
        m_timeOutTimer->stop();
}

void BoxLink::readDataSlot()
{
    examineBlock(readAll());
}

void BoxLink::examineBlock(const QByteArray &block)
{
    m_receiver->feed(block, now());
    // Also while part of a reply is held: it is forgotten after a silence.
    if (m_receiver->heldBytes() > 0)
        watchTimeOuts();
}

QByteArray BoxLink::rxBuffer() const
{
    return m_receiver->streamSoFar();
}

bool BoxLink::receivingTable() const
{
    return m_receiver->receivingTable();
}
