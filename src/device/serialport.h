// The one serial link to the box: lists the boxes, carries the bytes and recognises replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BoxReceiver;
class QComboBox;
class QMessageBox;
class QTimer;

class SerialPort : public QSerialPort
{
    Q_OBJECT
public:
    // A Set goes out in pieces of this size, each at least PiecePauseMs after the one
    // before: the box takes the stream at line rate without flow control.
    static constexpr int PieceSize = 256;
    static constexpr int PiecePauseMs = 20;
    // How often overdue replies are looked for while the link waits for one.
    static constexpr int TimeOutCheckMs = 250;

    // Milliseconds on a steady clock; tests put in their own.
    using Clock = std::function<qint64()>;

    SerialPort(QComboBox *deviceList, const QString &vendor, QObject *parent = nullptr);
    ~SerialPort() override;

    bool open(QString portName, int baud);
    // Also ends a running Set and forgets every awaited reply.
    void close() override;

    // Lists a device the USB scan cannot see (the simulated box); the scan keeps it.
    void addFixedDevice(const QString &text, const QString &portName);

    // Settings command: "settingdata", the record, "setting end", each part flushed.
    void writeSetting(int id, quint16 value);

    // Pushes out as much of the output as the device can take now. A plain flush() into a
    // full device buffer fails with EAGAIN, which the toolkit reports as a resource error,
    // the error of a device that has gone; what is left goes out from the event loop.
    void flushOutput();

    // Everything done with one block of input, as if the port had just delivered it.
    void examineBlock(const QByteArray &block);

    // Every reply is recognised by the receiver, which sees each byte once; these forward a
    // block to it.
    void deal_inidata(QByteArray block);
    void deal_sucess(QByteArray block);
    void deal_updata(QByteArray block);
    void deal_erase(QByteArray block);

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

    // The table stream received so far, and whether one is being received.
    QByteArray rxBuffer() const;
    bool receivingTable() const;

    std::unique_ptr<QMessageBox> busyNotice;
    int breakTime = 0;
    int markAfterBreak = 0;
    int coefficientCode = 0;
    QString vendorName;
    QTimer *scanTimer = nullptr;

Q_SIGNALS:
    void showdata(QList<QByteArray> groupedData);
    void rec_sucess();
    void sure_connect(bool sure);
    void send_erase(bool eraseflag);
    void send_vesion(QString version);
    void send_ZKQ(QString ZKQ);
    // A Set's progress: bytes written so far of `total`; then whether all went out.
    void sendingProgress(qint64 sent, qint64 total);
    void sendingFinished(bool complete);

public Q_SLOTS:
    void initPort();
    void readDataSlot();
    // Ends whatever exchange has waited too long for the box.
    void checkTimeOuts();

private:
    using QSerialPort::open;
    void send(const QByteArray &bytes);
    void sendNextPiece();
    void watchTimeOuts();

    // The scan is skipped while nothing was plugged or unplugged, yet runs in full at least
    // this often, for changes the fingerprint cannot see (a device's permissions).
    static constexpr int FullScanEvery = 15;
    QByteArray m_fingerprint;
    int m_listedCount = -1;
    int m_scansSkipped = 0;

    BoxReceiver *m_receiver;
    Clock m_clock;
    QTimer *m_timeOutTimer;
    QTimer *m_pieceTimer;
    QByteArray m_sending; // the stream of a running Set
    qsizetype m_sent = 0;

    QComboBox *deviceList;
    QStringList fixedDevices;
};
