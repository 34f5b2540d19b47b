/*
 * Checks the pure helpers of the RtMidi sink: which backend it picks from those built in and the
 * presence of an ALSA sequencer, which port names it lists, and where it looks for a JACK server's
 * socket. The last test points JACK_DEFAULT_SERVER at a name no server uses and shows that the
 * sink then neither lists nor connects. It restores the variable and the forced API afterwards.
 */
#include "rtmidisink.h"

#include <QtTest>

class TestRtMidiSink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooseApi_data()
    {
        QTest::addColumn<QList<int>>("compiled");
        QTest::addColumn<bool>("sequencer");
        QTest::addColumn<int>("expected");
        const QList<int> both{RtMidiSink::Alsa, RtMidiSink::Jack};
        // ALSA is chosen when its sequencer is present. Otherwise JACK is used if it was built,
        // and with only ALSA built and no sequencer, no backend is chosen.
        QTest::newRow("sequencer there") << both << true << int(RtMidiSink::Alsa);
        QTest::newRow("no sequencer") << both << false << int(RtMidiSink::Jack);
        QTest::newRow("only ALSA built, no sequencer") << QList<int>{RtMidiSink::Alsa} << false << int(RtMidiSink::Unspecified);
        QTest::newRow("only JACK built") << QList<int>{RtMidiSink::Jack} << true << int(RtMidiSink::Jack);
    }
    void chooseApi()
    {
        QFETCH(QList<int>, compiled);
        QFETCH(bool, sequencer);
        QFETCH(int, expected);
        QCOMPARE(int(RtMidiSink::chooseApi(compiled, sequencer)), expected);
    }

    void readName_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("name");
        // A name is listed only when it is non-empty, not blank, valid UTF-8 throughout and free
        // of NUL. "cut in a character" ends on a lead byte whose continuation byte is missing.
        QTest::newRow("plain") << QByteArray("ZKQ-1024:MIDI 1") << true << QStringLiteral("ZKQ-1024:MIDI 1");
        QTest::newRow("UTF-8") << QByteArray("B\xC3\xBChne") << true << QStringLiteral("B\u00FChne");
        QTest::newRow("unreadable") << QByteArray() << false << QString();
        QTest::newRow("blank") << QByteArray("  ") << false << QString();
        QTest::newRow("broken UTF-8") << QByteArray("Box\xFF\xFE") << false << QString();
        QTest::newRow("cut in a character") << QByteArray("Box \xC3") << false << QString();
        QTest::newRow("embedded NUL") << QByteArray("Box\0x", 5) << false << QString();
    }
    void readName()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, listed);
        QFETCH(QString, name);
        QString read;
        QCOMPARE(RtMidiSink::readName(raw, &read), listed);
        // The name that was read is checked only for names that are listed.
        if (listed)
            QCOMPARE(read, name);
    }

    void jackServerSocket()
    {
        // The socket path is "/dev/shm/jack_", then the server name (or "default" when it is
        // empty), then the user id, then "_0".
        QCOMPARE(RtMidiSink::jackServerSocket(QString(), 0), QStringLiteral("/dev/shm/jack_default_0_0"));
        QCOMPARE(RtMidiSink::jackServerSocket(QStringLiteral("stage"), 1000), QStringLiteral("/dev/shm/jack_stage_1000_0"));
    }

    // Without a server nothing is asked of RtMidi: no client attempt, nothing left behind
    // however often the list is asked for. RtMidi itself would make a client without one and
    // report success, so a refused createClient shows that it was not asked.
    void noJackServerListsNothing()
    {
        const QByteArray before = qgetenv("JACK_DEFAULT_SERVER");
        // The process id in the name keeps it from matching a server of another run.
        qputenv("JACK_DEFAULT_SERVER", QByteArray("lumetra-absent-") + QByteArray::number(QCoreApplication::applicationPid()));
        RtMidiSink::setForcedApi(RtMidiSink::Jack);
        QVERIFY(!RtMidiSink::jackServerPresent());
        RtMidiSink sink;
        for (int scan = 0; scan < 3; ++scan) {
            QVERIFY(sink.destinations().isEmpty());
            QCOMPARE(sink.destinationCount(), 0);
        }
        // A nonzero createClient result is a refusal, which shows that RtMidi was not asked to
        // make a client.
        QVERIFY(sink.createClient(QStringLiteral("Lumetra")) != 0);
        QVERIFY(!sink.selectDestination(0));
        RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
        // A variable that was unset before is unset again, rather than left set to an empty value.
        if (before.isNull())
            qunsetenv("JACK_DEFAULT_SERVER");
        else
            qputenv("JACK_DEFAULT_SERVER", before);
    }
};

QTEST_APPLESS_MAIN(TestRtMidiSink)
#include "tst_rtmidisink.moc"
