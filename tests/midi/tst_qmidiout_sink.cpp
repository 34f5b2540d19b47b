// QMidiOut's own steps over a recording service: the failures a real service rarely shows.
#include "qmidiout.h"
#include "recordingsink.h"

#include <QtTest>

class TestQMidiOutSink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts from a fresh recording service with two destinations, installed as the sink
    // that QMidiOut uses, so no state from one test reaches the next.
    void init()
    {
        service = RecordingService{};
        service.destinationCount = 2;
        RecordingSink::install(&service);
    }
    // An empty factory returns QMidiOut to its default sink after the last test.
    void cleanupTestCase() { MidiSink::setFactory({}); }

    void devicesKeepGapsOfUnreadableNames()
    {
        // Index 1 is given no name, so it is left out of the listing, while 0 and 2 keep their own
        // indexes as keys.
        service.destinations = {{0, QStringLiteral("Box")}, {2, QStringLiteral("Synth")}};
        const QMap<QString, QString> devices = QMidiOut::devices();
        QCOMPARE(devices.keys(), (QStringList{"0", "2"}));
        QCOMPARE(devices.value(QStringLiteral("2")), QStringLiteral("Synth"));
    }

    void connectFailures_data()
    {
        QTest::addColumn<int>("clientStatus");
        QTest::addColumn<int>("portStatus");
        QTest::addColumn<bool>("destinationValid");
        QTest::addColumn<QString>("line");
        // Each row makes one step of connect fail (client creation, port creation or the
        // destination lookup) and gives the line logged for that failure.
        QTest::newRow("client refused") << -3 << 0 << true << "Error: MIDIClientCreate failed with error code: -3";
        QTest::newRow("port refused") << 0 << -7 << true << "Error: MIDIOutputPortCreate failed with error code: -7";
        QTest::newRow("destination gone") << 0 << 0 << false << "Error: Unable to get MIDI destination.";
    }
    void connectFailures()
    {
        QFETCH(int, clientStatus);
        QFETCH(int, portStatus);
        QFETCH(bool, destinationValid);
        QFETCH(QString, line);
        QMidiOut out;
        // A successful connect to 1 comes first, so the failing connect to 0 also shows that the
        // earlier connection is not kept.
        QVERIFY(out.connect(1));
        service.clientStatus = clientStatus;
        service.portStatus = portStatus;
        service.destinationValid = destinationValid;
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        QVERIFY(!out.connect(0));
        QVERIFY(!out.isConnected());
        // No client stays open after a failed connect, whichever step failed.
        QCOMPARE(service.openClients, 0);
        out.sendMsg(QByteArray::fromHex("903C64"));
        QVERIFY(service.sent.isEmpty());
    }

    void failedSendIsReported()
    {
        QMidiOut out;
        QVERIFY(out.connect(1));
        // From here every send reports -2. The failures are logged, but the connection stays in
        // place.
        service.sendStatus = -2;
        QTest::ignoreMessage(QtDebugMsg, "Error: Failed to send short MIDI message. Error code: -2");
        out.sendMsg(QByteArray::fromHex("903C64"));
        QTest::ignoreMessage(QtDebugMsg, "Error: Failed to send SysEx message. Error code: -2");
        out.sendSysEx(QByteArray::fromHex("F07DF7"));
        QVERIFY(out.isConnected());
    }

    void refusedSizes()
    {
        QMidiOut out;
        QVERIFY(out.connect(0));
        QTest::ignoreMessage(QtDebugMsg, "Invalid message size, must be 3 bytes");
        out.sendMsg(QByteArray::fromHex("9040"));
        QTest::ignoreMessage(QtDebugMsg, "Data is empty");
        out.sendSysEx(QByteArray());
        // A SysEx of exactly MaxMessageBytes is sent, so it is the only one of the three sends
        // that reaches the service, on destination 0.
        out.sendSysEx(QByteArray(QMidiOut::MaxMessageBytes, '\x01'));
        QCOMPARE(service.sent.size(), 1);
        QCOMPARE(service.sent.first().first, 0);
    }

    void disconnectAndDestructorRelease()
    {
        {
            QMidiOut out;
            QVERIFY(out.connect(0));
            QCOMPARE(service.openClients, 1);
            out.disconnect();
            QCOMPARE(service.openClients, 0);
            // The destructor must close the client opened by this second connect, which the count
            // after the block checks.
            QVERIFY(out.connect(1));
        }
        QCOMPARE(service.openClients, 0);
    }

private:
    RecordingService service;
};

QTEST_APPLESS_MAIN(TestQMidiOutSink)
#include "tst_qmidiout_sink.moc"
