/*
 * Runs the network DMX output: NetworkDmxOutput decides which frames are due and DmxUdpSender
 * sends them, paced by one single-shot timer. Values and Blackout reach the output at any time,
 * but frames go only while running; follow() sends when a frame is due or arms the timer, and
 * pump() rearms it after each send. A failed send closes the socket and switches the output off.
 */
#include "dmxoutlink.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>

DmxOutLink::DmxOutLink(QObject *parent) : QObject(parent), timer(new QTimer(this))
{
    // Held by a shared pointer so the copyable clock lambda keeps the timer alive.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock = [started] { return started->elapsed(); };
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &DmxOutLink::pump);
}

DmxOutLink::~DmxOutLink()
{
    stop();
}

bool DmxOutLink::start(const DmxOutSettings &settings)
{
    // Stopping first ends a running stream before the new settings take over.
    stop();
    error = settings.check();
    if (error.isEmpty() && !udp.open(settings))
        error = udp.errorString();
    if (!error.isEmpty()) {
        Q_EMIT failed(QStringLiteral("The DMX output could not start and is off. ") + error);
        return false;
    }
    output.configure(settings);
    running = true;
    Q_EMIT runningChanged(true);
    // The first frame goes at once; pump() may fail and clear running, hence its return.
    pump();
    return running;
}

void DmxOutLink::stop()
{
    if (!running)
        return;
    // Termination frames go before the socket closes; their send result is not checked.
    sendAll(output.terminationFrames());
    udp.close();
    timer->stop();
    running = false;
    Q_EMIT runningChanged(false);
}

QString DmxOutLink::statusText() const
{
    if (!running)
        return QStringLiteral("Off");
    const DmxOutSettings &s = output.settings();
    const bool sacn = s.protocol == DmxOutSettings::Protocol::Sacn;
    const QString to = udp.destination(0) == udp.destination(1)
        ? udp.destination(0).toString()
        : udp.destination(0).toString() + QStringLiteral(" and ") + udp.destination(1).toString();
    return QStringLiteral("Sending %1 universes %2 and %3 to %4")
        .arg(sacn ? QStringLiteral("sACN") : QStringLiteral("Art-Net"))
        .arg(s.universes()[0])
        .arg(s.universes()[1])
        .arg(to);
}

void DmxOutLink::setChannels(const QList<int> &channels, const QList<int> &values)
{
    output.setChannels(channels, values);
    follow();
}

void DmxOutLink::setBlackout(bool on)
{
    output.setBlackout(on);
    follow();
}

void DmxOutLink::follow()
{
    if (!running)
        return;
    // A fader drag changes values far more often than frames may go: most changes only
    // wait for the frame already planned.
    const qint64 now = clock();
    if (output.nextDue() <= now)
        pump();
    else
        arm(now);
}

void DmxOutLink::arm(qint64 now)
{
    // The timer never waits longer than RefreshMs, so frames keep flowing while values stay still.
    const qint64 due = std::min(output.nextDue(), now + DmxSendPacer::RefreshMs);
    if (timer->isActive() && armedFor == due)
        return;
    armedFor = due;
    timer->start(int(std::max<qint64>(0, due - now)));
}

void DmxOutLink::pump()
{
    if (!running)
        return;
    const qint64 now = clock();
    if (!sendAll(output.tick(now))) {
        // Closed without termination packets: the socket that would carry them failed.
        error = udp.errorString();
        udp.close();
        timer->stop();
        running = false;
        Q_EMIT runningChanged(false);
        Q_EMIT failed(QStringLiteral("The DMX output stopped and is now off. ") + error);
        return;
    }
    arm(now);
}

bool DmxOutLink::sendAll(const QList<NetworkDmxOutput::Frame> &frames)
{
    for (const NetworkDmxOutput::Frame &frame : frames) {
        if (!udp.send(frame.output, frame.bytes))
            return false;
    }
    return true;
}
