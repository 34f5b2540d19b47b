// The emulator's DMX output on the network while it runs: takes the simulated values,
// asks the core output which frames are due and sends them, with one timer for the next.
// A socket that fails switches the output off and says why.
#pragma once

#include "dmxudpsender.h"
#include "networkdmxoutput.h"

#include <QList>
#include <QObject>

#include <functional>

class QTimer;

class DmxOutLink : public QObject
{
    Q_OBJECT
public:
    explicit DmxOutLink(QObject *parent = nullptr);
    // A running sACN stream is ended with its termination packets.
    ~DmxOutLink() override;

    // Starts (or restarts) sending with these settings. False, with the reason in
    // lastError() and failed(), when they are refused or the socket cannot be opened.
    bool start(const DmxOutSettings &settings);
    // Ends a running sACN stream with its termination packets and closes the socket.
    void stop();
    bool isRunning() const { return running; }
    QString lastError() const { return error; }
    // One line for the user: what is sent where, or "Off".
    QString statusText() const;

    // Values from the simulation, any time (also while off, so a start sends them at once).
    void setChannels(const QList<int> &channels, const QList<int> &values);
    void setBlackout(bool on);
    bool blackout() const { return output.blackout(); }
    const NetworkDmxOutput &frames() const { return output; }
    const DmxUdpSender &sender() const { return udp; }
    DmxUdpSender &sender() { return udp; }

    // Time in ms for the pacing; tests give their own and call pump() themselves.
    std::function<qint64()> clock;
    // Sends what is due now and arms the timer for the next frame.
    void pump();

Q_SIGNALS:
    // The output could not start or switched itself off: `message` says what happened.
    void failed(const QString &message);
    void runningChanged(bool running);

private:
    // New values or Blackout: a frame now if one is due, else the timer for the next.
    void follow();
    // The timer for the next due frame, left alone when it is already set for that time.
    void arm(qint64 now);
    bool sendAll(const QList<NetworkDmxOutput::Frame> &frames);

    NetworkDmxOutput output;
    DmxUdpSender udp;
    QTimer *timer;
    bool running = false;
    qint64 armedFor = 0;
    QString error;
};
