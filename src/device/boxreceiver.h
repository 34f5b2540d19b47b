// The host side of the box protocol: line bytes and the time in, the box's replies, whole
// tables and time-outs out. It knows no port and no window, so any cut of the input can be
// fed to it in a test.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class BoxReceiver : public QObject
{
    Q_OBJECT
public:
    // How long the host waits for the box, in milliseconds: generous, since a slow box only
    // costs the user a short wait while a missed reply costs a silent failure.
    struct TimeOuts
    {
        static constexpr qint64 Acceptance = 3000;    // "ok" after "hello"
        static constexpr qint64 TableStart = 5000;    // first byte of the table after "upload request"
        static constexpr qint64 StreamGap = 2000;     // between two bytes of a table
        static constexpr qint64 Confirmation = 10000; // "download success" after the last piece of a Set
    };

    enum class TimeOut { Acceptance, TableStart, StreamGap, Confirmation };
    enum class Exchange { None, Connect, Read, Set };
    Q_ENUM(TimeOut)
    Q_ENUM(Exchange)

    // A settings report is "setting request", 4 bytes, then three 16-bit values.
    static constexpr int ReportSize = 25;
    // Model and version replies end with CR LF within this many bytes, or are taken for noise.
    static constexpr int MaxLineReply = 64;

    explicit BoxReceiver(QObject *parent = nullptr);

    // Bytes as the line delivered them, cut anywhere, at time `now`.
    void feed(const QByteArray &bytes, qint64 now);
    // Lets time pass: ends the exchange whose reply is overdue.
    void tick(qint64 now);

    // What the host has just sent, so that the replies it waits for count and are timed.
    void helloSent(qint64 now);
    void tableRequested(qint64 now);
    void tableSent(qint64 now);

    // Forgets every half-received reply and every awaited one: the link opened or closed.
    void reset();

    // The exchange that still waits for the box, if any.
    Exchange pendingExchange() const;
    bool receivingTable() const;
    // The table stream received so far (empty outside a reception).
    QByteArray streamSoFar() const;
    // Bytes held while a reply may still be completed: small, whatever the line brings.
    qsizetype heldBytes() const;

Q_SIGNALS:
    void accepted();
    void settingsReported(int breakTime, int markAfterBreak, int coefficientCode);
    void settingEnd();
    // The records of a sound table stream, 3072 of them.
    void tableReceived(const QList<QByteArray> &records);
    // A table stream that failed its framing or checksum; `reason` says how, in plain words.
    void tableRefused(const QString &reason);
    void downloadSuccess();
    void modelReply(const QString &model);
    void versionReply(const QString &version);
    void eraseEnd();
    void timedOut(BoxReceiver::TimeOut which);

private:
    enum class Step { Wait, Next }; // whether a reply waits for bytes still on their way
    void scan();
    Step takeLine(qsizetype at, qsizetype markerSize, bool model);
    Step takeStream();
    quint16 recordsSum(qsizetype streamAt);
    void forgetBytes();
    void dropConsumed();

    // Bytes from the line not yet taken: replies from m_pos on. Taken bytes leave the front
    // only once they are at least as many as those left, so every byte is moved a bounded
    // number of times whatever the cuts.
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    // Running byte sums of m_bytes (m_sums[i] is the sum of the first i bytes), filled as
    // far as a checksum has needed them: each candidate stream's checksum costs no more
    // than a subtraction.
    QList<quint32> m_sums;
    bool m_receiving = false; // a table stream starts at m_pos
    int m_scanDepth = 0;
    qint64 m_lastByteAt = 0;

    bool m_awaitingAcceptance = false;
    qint64 m_helloAt = 0;
    bool m_awaitingTable = false;
    qint64 m_requestAt = 0;
    bool m_awaitingConfirmation = false;
    qint64 m_setAt = 0;
};
