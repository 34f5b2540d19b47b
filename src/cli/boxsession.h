// One exchange with a box for a command-line run: opens the link, waits for each reply in a
// local event loop and turns every way it can fail into a plain-words reason.
#pragma once

#include "settingsrecord.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class BoxLink;
class QEventLoop;

class BoxSession : public QObject
{
    Q_OBJECT
public:
    // The box answers a settings request at once; this only bounds a box that never does.
    static constexpr int SettingsWaitMs = 3000;

    // (done, total) of a transfer, for a progress line.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit BoxSession(QObject *parent = nullptr);
    ~BoxSession() override;

    // Opens the port and waits for the box's "ok".
    bool connectTo(const QString &portName);
    std::optional<SettingsRecord::Report> readSettings();
    std::optional<QList<QByteArray>> readTable(const Progress &progress = {});
    // Sends the stream with the Set pacing and waits for "download success".
    bool writeTable(const QByteArray &stream, const Progress &progress = {});
    bool writeSetting(int id, quint16 value);

    // Stops whatever runs (a Ctrl+C): the link closes, the waiting call returns false.
    void interrupt();
    bool interrupted() const { return m_interrupted; }
    // Bytes of the last Set that went out.
    qint64 sentBytes() const;

    // Why the last call failed.
    QString error() const { return m_error; }

private:
    enum class Wait { Accepted = 1, Settings = 2, Table = 4, Sent = 8, Confirmed = 16 };
    // Forgets an earlier arrival of `what`: called before the request that brings it.
    void expect(Wait what);
    // Runs the event loop until `what` has arrived or something fails; true when it arrived.
    bool await(Wait what, int limitMs = -1);
    void fail(const QString &reason);

    BoxLink *m_link;
    QEventLoop *m_loop = nullptr;
    Wait m_waiting = Wait::Accepted;
    int m_arrived = 0; // Wait bits
    bool m_interrupted = false;
    QString m_error;
    SettingsRecord::Report m_settings;
    QList<QByteArray> m_records;
};
