// The play surface end to end: the emulator window connects to a destination of a JACK
// server of the test's own, and a fader move and a key click arrive there as bytes.
#include "../support/testsupport.h"

#include "jackserver.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midikeybutton.h"
#include "playrules.h"
#include "qmidiout.h"
#include "rtmidisink.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

// The test runs the whole window against a JACK server it starts itself. A recorder destination
// prints each message it receives as a line.
class TestPlayJack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void faderAndKeyArrive();

private:
    std::unique_ptr<JackServer> jack;
};

void TestPlayJack::initTestCase()
{
    // The JACK API is forced before any MIDI output is made. cleanupTestCase sets it back to
    // Unspecified after the server is gone.
    RtMidiSink::setForcedApi(RtMidiSink::Jack);
    jack = std::make_unique<JackServer>();
    QVERIFY2(jack->isRunning(), "jackd with the dummy driver did not start");
    // One recorder destination is started, and its received messages are then read with nextLine.
    QVERIFY(jack->startDestinations(QStringLiteral(LUMETRA_MIDI_RECORDER), 1));
}

void TestPlayJack::cleanupTestCase()
{
    jack.reset();
    RtMidiSink::setForcedApi(RtMidiSink::Unspecified);
}

void TestPlayJack::faderAndKeyArrive()
{
    ScratchDir scratch;
    FakeUser user;
    QObject owner;
    light_Form window;
    // Two rules, CC 7 and note 60, both on channel 2, so the fader and key below have something to
    // send.
    window.setTableModel(ruleModelWith({{"CC", "7", "2", "ON"}, {"Note", "60 / C4", "2", "ON"}}, &owner));
    window.extractColumnsDataToMember();
    window.show();

    auto *devices = window.findChild<QComboBox *>(QStringLiteral("comboBox"));
    int row = -1;
    // The last listed port ending in ":in0" is taken as the recorder's input.
    for (int r = 0; r < devices->count(); ++r) {
        if (devices->itemText(r).endsWith(QLatin1String(":in0")))
            row = r;
    }
    QVERIFY2(row >= 0, "the recorder's input is not listed");
    devices->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user choice would.
    Q_EMIT devices->activated(row);
    window.findChild<QComboBox *>(QStringLiteral("comboBox_2"))->setCurrentIndex(1);
    window.findChild<QPushButton *>(QStringLiteral("pushButton_5"))->click();
    QCOMPARE(user.texts(), QStringList{"Successfully connected to MIDI device."});

    // JACK carries a new route from its next cycle on: wait until a probe gets through.
    bool live = false;
    // A probe (note off, status 8F) is sent repeatedly until the recorder reports one, up to 100
    // attempts.
    for (int attempt = 0; attempt < 100 && !live; ++attempt) {
        window.midiOut->sendMsg(QByteArray::fromHex("8F0101"));
        live = jack->nextLine(100).endsWith(" 8F0101");
    }
    QVERIFY(live);

    // Fader 7 at 100 should arrive as B1 07 64: a control change on channel 2, controller 7, value
    // 0x64.
    window.faderSliders.at(7)->setValue(100);
    MidiKeyButton *key = window.noteKeyboard->key(60);
    QVERIFY(key->assigned());
    // A click on the bottom row sends note on 91 3C with the key's velocity, then note off 81 3C
    // 00.
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() - 1));
    // This end marker stops the read loop below once everything before it has arrived.
    window.midiOut->sendMsg(QByteArray::fromHex("807F00"));

    QList<QByteArray> lines;
    for (QByteArray line = jack->nextLine(); !line.isEmpty(); line = jack->nextLine()) {
        // Probes sent before the route went live may still arrive here and are skipped.
        if (line.endsWith(" 8F0101"))   // a late probe
            continue;
        lines << line;
        if (line.endsWith(" 807F00"))
            break;
    }
    // The key's velocity is formatted as two uppercase hex digits to match the recorder's line
    // format.
    const QByteArray velocity = QByteArray::number(key->velocity, 16).rightJustified(2, '0').toUpper();
    QCOMPARE(lines, (QList<QByteArray>{"0 B10764", "0 913C" + velocity, "0 813C00", "0 807F00"}));
    // The connection message stays the only message shown to the user.
    QVERIFY(user.texts().size() == 1);
}

QTEST_MAIN(TestPlayJack)
#include "tst_playjack.moc"
