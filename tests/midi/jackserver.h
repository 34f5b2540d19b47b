// A JACK server of the test's own, with the dummy driver, and the recording destination
// process; both end with the object (destination first, then the server).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

class JackServer
{
public:
    JackServer()
        : name(QStringLiteral("lumetra-test-%1").arg(QCoreApplication::applicationPid()))
    {
        // Every JACK client of this process and its children talks to this server.
        qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
        qputenv("JACK_NO_AUDIO_RESERVATION", "1");
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.start(QStringLiteral("jackd"),
                     {QStringLiteral("--no-realtime"), QStringLiteral("-n"), name, QStringLiteral("-d"),
                      QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                      QStringLiteral("-p"), QStringLiteral("4096")});
        if (!server.waitForStarted(5000))
            return;
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-w"), QStringLiteral("-s"), name,
                                                 QStringLiteral("-t"), QStringLiteral("10")});
        running = wait.waitForFinished(15000) && wait.exitCode() == 0
                  && server.state() == QProcess::Running;
    }

    ~JackServer()
    {
        stopDestinations();
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
            server.waitForFinished(2000);
        }
    }

    bool isRunning() const { return running; }

    // Starts the recorder with `count` inputs; true once they are all open.
    bool startDestinations(const QString &recorder, int count)
    {
        destinations.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        destinations.start(recorder, {QString::number(count)});
        if (!destinations.waitForStarted(5000))
            return false;
        return nextLine(20000) == "ready";
    }

    void stopDestinations()
    {
        if (destinations.state() == QProcess::NotRunning)
            return;
        destinations.closeWriteChannel();
        if (!destinations.waitForFinished(5000))
            destinations.kill();
        destinations.waitForFinished(2000);
    }

    // The next line the recorder printed ("<input> <HEX>"), or empty after the time-out.
    QByteArray nextLine(int timeoutMs = 5000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!destinations.canReadLine()) {
            if (deadline.hasExpired() || !destinations.waitForReadyRead(int(deadline.remainingTime())))
                return {};
        }
        return destinations.readLine().trimmed();
    }

    QString name;

private:
    QProcess server;
    QProcess destinations;
    bool running = false;
};
