// The sending end of a MIDI input test: the midisender helper in a process of its own,
// driven line by line. Stops (port, then client) with the object.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

class MidiSenderProcess
{
public:
    explicit MidiSenderProcess(QString program) : m_program(std::move(program)) {}
    ~MidiSenderProcess() { stop(); }

    // Starts the sender as JACK client `client`; with `destination` it connects to the
    // first destination of that name instead of offering its own port "out".
    bool start(const QString &client, const QString &destination = QString())
    {
        QStringList arguments{client};
        if (!destination.isEmpty())
            arguments << QStringLiteral("connect") << destination;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, arguments);
        return m_process.waitForStarted(5000) && nextLine(20000) == "ready";
    }

    // Sends one command line and waits until the sender has carried it out.
    bool command(const QByteArray &line, int timeoutMs = 30000)
    {
        m_process.write(line + '\n');
        return nextLine(timeoutMs) == "done";
    }

    // Sends one command line without waiting for it to be carried out.
    void post(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(5000);
    }

    // Closes the sender's input: it closes its port and its client and exits.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

private:
    QByteArray nextLine(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return {};
        }
        return m_process.readLine().trimmed();
    }

    QString m_program;
    QProcess m_process;
};
