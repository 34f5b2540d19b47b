// The serial link to a box without any window: opens the port, paces a Set, times replies
// and hands every received byte to the BoxReceiver. The editor and lumetra-cli share it.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <functional>

class BoxReceiver;
class QTimer;

class BoxLink : public QSerialPort
{
    Q_OBJECT
public:
    // A Set goes out in pieces of this size, each at least PiecePauseMs after the one
    // before: the box takes the stream at line rate without flow control.
    static constexpr int PieceSize = 256;
    static constexpr int PiecePauseMs = 20;
    // How often overdue replies are looked for while the link waits for one.
    static constexpr int TimeOutCheckMs = 250;
    static constexpr int BaudRate = 115200;

    // Milliseconds on a steady clock; tests put in their own.
    using Clock = std::function<qint64()>;

    explicit BoxLink(QObject *parent = nullptr);
    ~BoxLink() override;

    // Opens the port read-write afresh; false when the system refuses (errorString() says why).
    bool openLink(const QString &portName, int baud = BaudRate);
    // Also ends a running Set and forgets every awaited reply.
    void close() override;

    // Settings command: "settingdata", the record, "setting end", each part flushed.
    void writeSetting(int id, quint16 value);

    // Pushes out as much of the output as the device can take now. A plain flush() into a
    // full device buffer fails with EAGAIN, which the toolkit reports as a resource error,
    // the error of a device that has gone; what is left goes out from the event loop.
    void flushOutput();

    // Everything done with one block of input, as if the port had just delivered it.
    void examineBlock(const QByteArray &block);

    BoxReceiver *receiver() const { return m_receiver; }
    void setClock(Clock clock);
    qint64 now() const;

    // "hello" and "upload request", written and awaited.
    void sendHello();
    void requestTable();

    // Starts a Set: the stream goes out piece by piece from the event loop. False when a
    // Set is running already.
    bool startSending(const QByteArray &stream);
    bool isSending() const { return !m_sending.isEmpty(); }
    // Bytes of the running or last Set written so far.
    qint64 sentBytes() const { return m_sent; }

    // The table stream received so far, and whether one is being received.
    QByteArray rxBuffer() const;
    bool receivingTable() const;

Q_SIGNALS:
    // A Set's progress: bytes written so far of `total`; then whether all went out.
    void sendingProgress(qint64 sent, qint64 total);
    void sendingFinished(bool complete);

public Q_SLOTS:
    void readDataSlot();
    // Ends whatever exchange has waited too long for the box.
    void checkTimeOuts();

protected:
    // Writes when the port is open: replies are parsed in tests without one.
    void send(const QByteArray &bytes);

private:
    using QSerialPort::open;
    void sendNextPiece();
    void watchTimeOuts();

    BoxReceiver *m_receiver;
    Clock m_clock;
    QTimer *m_timeOutTimer;
    QTimer *m_pieceTimer;
    QByteArray m_sending; // the stream of a running Set
    qsizetype m_sent = 0;
};
