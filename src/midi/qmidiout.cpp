/*
 * Drives one output connection through a MidiSink. connect builds a fresh handles object, creates
 * the client and then the port, checks the index, and selects the destination; connected becomes
 * true only after all of these succeed. Every failure along the way releases the handles, so the
 * object is left disconnected. Each send path refuses while disconnected and ends in sendPacket,
 * which enforces the size limit and logs each step. disconnect and the destructor release the
 * handles, closing the sink before deleting them.
 */
#include "qmidiout.h"

#include "midisink.h"

#include <QDebug>
#include <QMetaType>

namespace {

QString hexByte(char byte)
{
    // Two uppercase hex digits; for example, 10 gives "0A".
    return QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QMidiOut::QMidiOut() = default;

QMidiOut::~QMidiOut()
{
    if (connected)
        disconnect();
    releaseHandles();
}

QMap<QString, QString> QMidiOut::devices()
{
    QMap<QString, QString> list;
    // A fresh client sees the destinations as they are now, including ones added since
    // the last call.
    const std::unique_ptr<MidiSink> sink = MidiSink::create();
    const QMap<int, QString> names = sink->destinations();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        list.insert(QString::number(it.key()), it.value());
    return list;
}

bool QMidiOut::connect(int index)
{
    // A second connect drops the earlier connection first, so each object holds at most one open
    // sink.
    if (connected) {
        connected = false;
        releaseHandles();
    }
    handles = new MidiOutHandles;
    handles->sink = MidiSink::create();
    MidiSink *sink = handles->sink.get();

    int status = sink->createClient(QStringLiteral("QMidi Client"));
    if (status != 0) {
        qDebug().noquote() << "Error: MIDIClientCreate failed with error code:" << status;
        releaseHandles();
        return false;
    }
    // Nonzero marks a created object; the destination is stored as index + 1, so index 0 is kept
    // as 1 and stays distinct from absent.
    handles->client = 1;
    status = sink->createPort(portName());
    if (status != 0) {
        qDebug().noquote() << "Error: MIDIOutputPortCreate failed with error code:" << status;
        releaseHandles();
        return false;
    }
    handles->port = 1;

    qDebug().noquote() << "Trying to connect to MIDI destination with index:" << index;
    const int count = sink->destinationCount();
    qDebug().noquote() << "Number of MIDI destinations available:" << count;
    // The index is checked against the count before asking the sink to select it.
    if (index < 0 || index >= count) {
        qDebug().noquote() << "Error: Index out of range.";
        releaseHandles();
        return false;
    }
    if (!sink->selectDestination(index)) {
        qDebug().noquote() << "Error: Unable to get MIDI destination.";
        releaseHandles();
        return false;
    }
    handles->destination = quint32(index) + 1;
    connected = true;
    qDebug().noquote() << "MIDI output device connected successfully.";
    return true;
}

void QMidiOut::disconnect()
{
    if (!connected)
        return;
    connected = false;
    releaseHandles();
}

void QMidiOut::releaseHandles()
{
    if (!handles)
        return;
    if (handles->sink)
        handles->sink->close();
    delete handles;
    handles = nullptr;
}

void QMidiOut::sendMidiMessage(const QString &type, const QVariant &value)
{
    if (!connected) {
        qDebug().noquote() << "no connect";
        return;
    }
    if (type == QLatin1String("short")) {
        bool ok = false;
        // Bytes are packed low byte first: 0x403C90 sends 90 3C 40.
        const qint64 packed = value.toLongLong(&ok);
        if (!ok) {
            qDebug().noquote() << "Unsupported QVariant type (id:" << value.typeId() << ") for short message";
            return;
        }
        QByteArray bytes(3, '\0');
        bytes[0] = char(packed & 0xFF);
        bytes[1] = char((packed >> 8) & 0xFF);
        bytes[2] = char((packed >> 16) & 0xFF);
        qDebug().noquote() << "shortMsg:" << bytes.toHex().toUpper();
        sendMsg(bytes);
    } else if (type == QLatin1String("sysex")) {
        // Only a variant holding a QByteArray is taken; other types are not converted.
        if (value.typeId() != QMetaType::QByteArray) {
            qDebug().noquote() << "Unsupported QVariant type for sysex message";
            return;
        }
        const QByteArray bytes = value.toByteArray();
        qDebug().noquote() << "MIDI Message in Hex:" << bytes.toHex(' ').toUpper();
        sendSysEx(bytes);
    } else {
        qDebug().noquote() << "Unknown message type:" << type;
    }
}

void QMidiOut::sendMsg(const QByteArray &bytes)
{
    if (!connected) {
        qDebug().noquote() << "No connection";
        return;
    }
    // Only exactly three bytes pass, so a two-byte message such as a program change is refused
    // here.
    if (bytes.size() != 3) {
        qDebug().noquote() << "Invalid message size, must be 3 bytes";
        return;
    }
    sendPacket(bytes, Kind::Short);
}

void QMidiOut::sendSysEx(const QByteArray &bytes)
{
    if (!connected) {
        qDebug().noquote() << "No connection";
        return;
    }
    // Any non-empty bytes are passed on; the F0/F7 framing is not checked here.
    if (bytes.isEmpty()) {
        qDebug().noquote() << "Data is empty";
        return;
    }
    sendPacket(bytes, Kind::SysEx);
}

void QMidiOut::sendPacket(const QByteArray &bytes, Kind kind)
{
    const bool isShort = kind == Kind::Short;
    qDebug().noquote() << (isShort ? "Sending short MIDI message:" : "Sending SysEx message:");
    for (char byte : bytes)
        qDebug().noquote() << hexByte(byte);
    // One packet of at most MaxMessageBytes, as every service takes it in one piece.
    if (bytes.size() > MaxMessageBytes) {
        qDebug().noquote() << "Failed to add packet to MIDIPacketList";
        return;
    }
    qDebug().noquote() << "MIDIPacketList content:";
    qDebug().noquote() << "Time:" << 0;
    qDebug().noquote() << "Length:" << bytes.size();
    qDebug().noquote() << "Data:";
    for (char byte : bytes)
        qDebug().noquote() << hexByte(byte);

    // handles is set whenever connected is true, because connect sets connected only after
    // creating it.
    const int status = handles->sink->send(bytes);
    if (status != 0)
        qDebug().noquote() << (isShort ? "Error: Failed to send short MIDI message. Error code:"
                             : "Error: Failed to send SysEx message. Error code:")
                 << status;
    else
        qDebug().noquote() << (isShort ? "Short MIDI message sent successfully." : "SysEx message sent successfully.");
}
