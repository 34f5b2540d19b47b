/*
 * Drives a request-and-reply exchange with a box over one serial link, blocking each call in a
 * nested event loop until the awaited reply arrives, a timeout or port error fires, or the user
 * interrupts. The constructor wires each receiver and link signal either to a bit set in m_arrived
 * or to fail(), which records the first reason, closes the link and quits the loop. Each request
 * method first clears its bit with expect(), then sends, then calls await(). A reply that arrives
 * before await() starts is still seen, because its bit stays set. Once the link is closed, every
 * later await() returns false.
 */
#include "boxsession.h"

#include "boxlink.h"
#include "boxreceiver.h"
#include "tablestream.h"

#include <QEventLoop>
#include <QTimer>

BoxSession::BoxSession(QObject *parent) : QObject(parent), m_link(new BoxLink(this))
{
    BoxReceiver *receiver = m_link->receiver();
    // The bit is recorded even when nobody is waiting, so an early reply is kept. The loop quits
    // only for the awaited kind: Settings arriving while Table is awaited sets bit 2 and leaves
    // the loop running.
    const auto arrive = [this](Wait what) {
        m_arrived |= int(what);
        if (m_loop && m_waiting == what)
            m_loop->quit();
    };
    connect(receiver, &BoxReceiver::accepted, this, [arrive] { arrive(Wait::Accepted); });
    // The values are stored, narrowed to 16 bits, before the bit is set, so readSettings finds
    // them in place once await returns.
    connect(receiver, &BoxReceiver::settingsReported, this, [this, arrive](int brk, int mab, int code) {
        m_settings = {quint16(brk), quint16(mab), quint16(code)};
        arrive(Wait::Settings);
    });
    connect(receiver, &BoxReceiver::tableReceived, this, [this, arrive](const QList<QByteArray> &records) {
        m_records = records;
        arrive(Wait::Table);
    });
    connect(receiver, &BoxReceiver::downloadSuccess, this, [arrive] { arrive(Wait::Confirmed); });
    connect(m_link, &BoxLink::sendingFinished, this, [this, arrive](bool complete) {
        // A partial send is not an arrival: it goes through fail, so writeTable's await for Sent
        // ends false with this reason.
        if (complete)
            arrive(Wait::Sent);
        else
            fail(QStringLiteral("the table could not be written to the port completely"));
    });
    connect(receiver, &BoxReceiver::tableRefused, this, [this](const QString &reason) {
        fail(QStringLiteral("the table from the box was damaged (%1)").arg(reason));
    });
    connect(receiver, &BoxReceiver::timedOut, this, [this](BoxReceiver::TimeOut which) {
        switch (which) {
        case BoxReceiver::TimeOut::Acceptance: fail(QStringLiteral("the box did not answer the connection request")); break;
        case BoxReceiver::TimeOut::TableStart: fail(QStringLiteral("the box did not send its table")); break;
        case BoxReceiver::TimeOut::StreamGap: fail(QStringLiteral("the table from the box stopped arriving part way")); break;
        case BoxReceiver::TimeOut::Confirmation:
            fail(QStringLiteral("the box did not confirm that it stored the table"));
            break;
        }
    });
    // Other serial errors are ignored here; only these two end the session.
    connect(m_link, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A vanished device shows as a resource error or, on a pseudo-terminal, a read error.
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            fail(QStringLiteral("the connection to the box was lost"));
    });
}

BoxSession::~BoxSession() = default;

qint64 BoxSession::sentBytes() const
{
    return m_link->sentBytes();
}

// Only the first reason is kept, so a later failure such as the limit timer cannot overwrite it.
// Closing the link makes every later await fail at its open check.
void BoxSession::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    m_link->close();
    if (m_loop)
        m_loop->quit();
}

// The work is left to fail's close and loop quit; m_interrupted lets callers tell Ctrl+C apart
// from any other failure.
void BoxSession::interrupt()
{
    m_interrupted = true;
    fail(QStringLiteral("interrupted"));
}

bool BoxSession::await(Wait what, int limitMs)
{
    // A closed link normally means an earlier fail or interrupt, whose reason stays; only a link
    // closed with no reason gets this generic one.
    if (!m_link->isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the link to the box is closed");
        return false;
    }
    // The reply came before the wait began, so no loop runs; the result is still false if a
    // failure was recorded in the meantime.
    if (m_arrived & int(what))
        return m_error.isEmpty();
    QEventLoop loop;
    QTimer limit;
    // A negative limit starts no timer; the wait then ends only on arrival, a receiver timeout, a
    // port error or an interrupt.
    if (limitMs >= 0) {
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, this, [this] { fail(QStringLiteral("the box did not answer")); });
        limit.start(limitMs);
    }
    m_waiting = what;
    // m_loop lets arrive and fail quit this local loop; it is cleared after exec so that later
    // signals never touch the finished loop.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    // Both must hold: fail may have quit the loop with the bit still clear, or the bit may be set
    // while a failure was recorded afterwards.
    return (m_arrived & int(what)) && m_error.isEmpty();
}

void BoxSession::expect(Wait what)
{
    m_arrived &= ~int(what);
}

bool BoxSession::connectTo(const QString &portName)
{
    m_error.clear();
    if (!m_link->openLink(portName)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(portName, m_link->errorString());
        return false;
    }
    // Clearing the bit before the hello keeps a stale acceptance from an earlier connect from
    // satisfying this wait.
    expect(Wait::Accepted);
    m_link->sendHello();
    return await(Wait::Accepted);
}

std::optional<SettingsRecord::Report> BoxSession::readSettings()
{
    expect(Wait::Settings);
    m_link->write(SettingsRecord::ReportText);
    m_link->flushOutput();
    // Unlike the table waits, this one is bounded by SettingsWaitMs.
    if (!await(Wait::Settings, SettingsWaitMs))
        return std::nullopt;
    return m_settings;
}

std::optional<QList<QByteArray>> BoxSession::readTable(const Progress &progress)
{
    QMetaObject::Connection watch;
    if (progress) {
        // Progress is the receive buffer's size against the full stream size. The connection is
        // dropped after the wait, whether or not it succeeded.
        watch = connect(m_link, &QSerialPort::readyRead, this, [this, progress] {
            progress(m_link->rxBuffer().size(), TableStream::Size);
        });
    }
    expect(Wait::Table);
    m_link->requestTable();
    const bool ok = await(Wait::Table);
    disconnect(watch);
    if (!ok)
        return std::nullopt;
    return m_records;
}

bool BoxSession::writeTable(const QByteArray &stream, const Progress &progress)
{
    QMetaObject::Connection watch;
    if (progress)
        watch = connect(m_link, &BoxLink::sendingProgress, this, progress);
    expect(Wait::Sent);
    // Both bits are cleared before anything is sent, because the confirmation can come soon after
    // the last piece leaves.
    expect(Wait::Confirmed);
    // Pieces go out from the event loop; the first one may already fail here.
    const bool started = m_link->startSending(stream);
    // The second test catches a send that already stopped short inside startSending, for example
    // nothing left in flight with 0 of 4096 bytes out.
    if (!started || (!m_link->isSending() && m_link->sentBytes() < stream.size())) {
        disconnect(watch);
        m_error = QStringLiteral("the table could not be written to the port");
        return false;
    }
    const bool sent = await(Wait::Sent);
    disconnect(watch);
    // The confirmation is awaited only after the whole stream has left; the && skips it when the
    // sending wait failed.
    return sent && await(Wait::Confirmed);
}

bool BoxSession::writeSetting(int id, quint16 value)
{
    if (!m_link->isOpen())
        return false;
    m_link->writeSetting(id, value);
    // The box sends no reply to a setting; what is written must have left before the next one.
    m_link->waitForBytesWritten(1000);
    return true;
}
