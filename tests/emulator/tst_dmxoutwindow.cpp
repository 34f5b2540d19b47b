// The emulator's DMX output heard by the test's own UDP receiver on 127.0.0.1: frames after
// a key press and along a fade, the refresh at rest, the 44 Hz cap in a fader sweep, the
// sACN termination, Blackout and Release all, the settings dialog, and a socket that fails.
#include "../support/testsupport.h"
#include "ruleset.h"
#include "dmxnetdecoder.h"
#include "recordingsink.h"

#include "dmxoutdialog.h"
#include "dmxoutlink.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midikeybutton.h"
#include "qmidiout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace DmxNetDecoder;

namespace {

// One frame read back from the receiver, with the fields of Art-Net and sACN put into the same
// shape, so a test can check either protocol with the same code.
struct Received
{
    // It stays -1 when the frame's universe or port address is none of the two that settings()
    // configures.
    int output = -1; // 0 or 1 from the universe
    int sequence = 0;
    // Only sACN frames set this, from bit 0x40 of the options field in take(); Art-Net frames
    // always leave it false.
    bool terminated = false;
    QByteArray levels;
};

} // namespace

// A window with rules on both outputs, connected to a recording MIDI service, its
// simulation and network output on the test's clocks, and a receiver for the frames.
class NetRig
{
public:
    // Members are built in declaration order, so the rules and the recording service exist before
    // the window uses them. The recording service is given one destination before it is installed,
    // so connect(0) has something to open. Both the simulation and the network output read `now`
    // through lambdas. A test therefore moves time only by writing that field. The coefficient 2.0
    // is why velocity 100 shows up as level 200 in the frames.
    explicit NetRig(const QList<QStringList> &rows) : rules(rows)
    {
        service.destinationCount = 1;
        service.destinations = {{0, QStringLiteral("Box")}};
        RecordingSink::install(&service);
        window.setTableModel(&rules.model);
        window.ensureBuilt();
        window.extractColumnsDataToMember();
        window.parseNoteModeMappings();
        window.parseNoteModeMappings2();
        window.coefficient = 2.0;
        window.simClock = [this] { return now; };
        window.dmxOut->clock = [this] { return now; };
        // On failure QVERIFY returns from the constructor, so the remaining setup is skipped and
        // the test is already marked failed.
        QVERIFY(window.midiOut->connect(0));
        window.engine.setConnected(true, 0);
        // Port 0 lets the system choose a free loopback port; the sender is then aimed at whatever
        // localPort() reports.
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        window.dmxOut->sender().setDestinationPort(receiver.localPort());
    }
    // Resets the MidiSink factory to an empty one, so the next rig or test does not reach this
    // rig's recording service after it is gone.
    ~NetRig() { MidiSink::setFactory({}); }

    DmxOutSettings settings(bool sacn) const
    {
        DmxOutSettings s;
        s.protocol = sacn ? DmxOutSettings::Protocol::Sacn : DmxOutSettings::Protocol::ArtNet;
        s.artNetDestination = s.sacnDestination = DmxOutSettings::Destination::Unicast;
        s.artNetAddress = s.sacnAddress = QStringLiteral("127.0.0.1");
        s.artNetUniverses[0] = 3;
        s.artNetUniverses[1] = 300;
        s.sacnUniverses[0] = 7;
        s.sacnUniverses[1] = 8;
        s.sacnCid = QByteArray(16, 'k');
        return s;
    }

    // Loopback delivers at once: what was sent is waiting when the send returns.
    QList<Received> take()
    {
        // Reads datagrams until none is pending, sizing each buffer from pendingDatagramSize().
        // Each one is decoded as sACN or Art-Net according to `sacn`, which start() sets; a test
        // that starts output another way must set it by hand. A frame that fails to decode is only
        // warned about and is still returned, with whatever fields the decoder filled.
        QList<Received> list;
        while (receiver.hasPendingDatagrams()) {
            QByteArray bytes(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(bytes.data(), bytes.size());
            Received r;
            if (sacn) {
                const E131 d = readE131(bytes);
                if (!d.valid)
                    qWarning() << d.error;
                r.output = d.universe == 7 ? 0 : d.universe == 8 ? 1 : -1;
                r.sequence = d.sequence;
                r.terminated = d.options & 0x40;
                r.levels = d.levels;
            } else {
                const ArtDmx d = readArtDmx(bytes);
                if (!d.valid)
                    qWarning() << d.error;
                r.output = d.portAddress == 3 ? 0 : d.portAddress == 300 ? 1 : -1;
                r.sequence = d.sequence;
                r.levels = d.data;
            }
            list << r;
        }
        return list;
    }
    // Records the protocol for take() before starting, so the frames that the start sends right
    // away are decoded the right way.
    void start(bool useSacn)
    {
        sacn = useSacn;
        QVERIFY(window.dmxOut->start(settings(useSacn)));
    }
    // Fades advance before the pump, so a frame pumped at time t already carries the fade step due
    // at t.
    void at(qint64 t)
    {
        now = t;
        window.advanceFades();
        window.dmxOut->pump();
    }

    RuleSet rules;
    RecordingService service;
    // Declared after rules and service, so it is destroyed before them.
    light_Form window;
    QUdpSocket receiver;
    bool sacn = false;
    // The one clock seen by the simulation and by the DMX output. It starts at 0, which is when
    // start() sends its first frames.
    qint64 now = 0;
};

class TestDmxOutWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test gets a fresh ScratchDir and FakeUser. The old ones are released before the new
    // ones are made, so the two sets never overlap.
    void init()
    {
        user.reset();
        scratch.reset();
        scratch = std::make_unique<ScratchDir>();
        user = std::make_unique<FakeUser>();
    }
    void cleanup()
    {
        user.reset();
        scratch.reset();
    }
    void keyPressAndFadeGoOut_data();
    void keyPressAndFadeGoOut();
    void restRefreshesOnceASecond();
    void faderSweepKeepsToFortyFour();
    void stopEndsTheSacnStream();
    void blackoutAndReleaseAll();
    void dialogKeepsSettingsAndSwitchesOutput();
    void failingSocket_data();
    void failingSocket();
    // A picture for the README, taken only when LUMETRA_SCREENSHOTS names a folder.
    void screenshots();

private:
    // Made fresh in init() and dropped in cleanup().
    std::unique_ptr<ScratchDir> scratch;
    // Records the message boxes the window would show; tests read them through texts() and boxes.
    std::unique_ptr<FakeUser> user;
};

void TestDmxOutWindow::keyPressAndFadeGoOut_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::newRow("Art-Net") << false;
    QTest::newRow("sACN") << true;
}

// Starting sends one frame per output at once, and output 0 is all zero. DMX 5 is index 4 of the
// first universe, and velocity 100 at coefficient 2 gives 200 there. The fade goes up in steps of
// 60: ticks at 80, 130, 180, 230 and 280 give 60, 120, 180, 240 and then 254, which is capped at
// 127 × 2. The tick at 330 finds nothing changed and no refresh due, so it sends nothing.
void TestDmxOutWindow::keyPressAndFadeGoOut()
{
    QFETCH(bool, sacn);
    // No fixture is selected: the output follows the monitor's simulation all the same.
    NetRig rig({rule("5", "Note", "60 / C4"), rule("600", "CC", "8", "ALL", "OFF", "60")});
    rig.start(sacn);
    QList<Received> frames = rig.take();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).output, 0);
    QCOMPARE(frames.at(1).output, 1);
    QCOMPARE(frames.at(0).levels.count('\0'), 512);

    // The time is set without at(). The key's frame goes out from the event itself, and only the
    // universe that changed is sent.
    rig.now = 30;
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 100);
    frames = rig.take();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).output, 0);
    QCOMPARE(u8(frames.at(0).levels, 4), 200);
    // This is the second frame on output 0, so sACN numbering starts from 0 and Art-Net numbering
    // starts from 1.
    QCOMPARE(frames.at(0).sequence, sacn ? 1 : 2);

    // Fade In 60 toward 254 on DMX 600 (slot 88 of the second universe), a tick every 50 ms.
    rig.window.updateFixtureDmxValue(8, 127);
    // The fader value only sets the fade's target; nothing changes on the wire until the first
    // tick.
    QVERIFY(rig.take().isEmpty());
    QList<int> fade;
    for (qint64 t = 80; t <= 330; t += 50) {
        rig.at(t);
        for (const Received &r : rig.take()) {
            QCOMPARE(r.output, 1);
            fade << u8(r.levels, 87);
        }
    }
    QCOMPARE(fade, (QList<int>{60, 120, 180, 240, 254}));
    QCOMPARE(rig.window.engine.monitor().value(600), 254);
}

// The CC value 50 is set before start, so output 0 carries 100 at index 4 from its first frame on.
// With nothing changing, the clock steps through every millisecond and frames appear only at each
// full second, one per output.
void TestDmxOutWindow::restRefreshesOnceASecond()
{
    NetRig rig({rule("5", "CC", "7")});
    rig.window.updateFixtureDmxValue(7, 50);
    rig.start(false);
    QCOMPARE(rig.take().size(), 2);
    QList<int> sent;
    for (qint64 t = 1; t <= 3000; ++t) {
        rig.at(t);
        for (const Received &r : rig.take()) {
            sent << int(t);
            QCOMPARE(u8(r.levels, 4), r.output == 0 ? 100 : 0);
        }
    }
    QCOMPARE(sent, (QList<int>{1000, 1000, 2000, 2000, 3000, 3000}));
}

// DMX 513 is the first slot of the second universe, so its level is read at index 0. The refresh
// at 1000 is taken first, so the sweep starts with both outputs just sent. The fader changes every
// 5 ms, yet output 1 gets at most 44 frames in the second and they are at least 23 ms apart. At
// the loop's end, step 200 has brought the fader down to 54.
void TestDmxOutWindow::faderSweepKeepsToFortyFour()
{
    NetRig rig({rule("513", "CC", "7")});
    rig.start(false);
    rig.take();
    rig.now = 1000;
    rig.window.dmxOut->pump(); // the refresh of both
    rig.take();
    // The fader moves every 5 ms for a second, 0 up to 127 and down again.
    QList<qint64> sent;
    int last = -1;
    for (qint64 t = 1001; t <= 2000; ++t) {
        rig.now = t;
        if (t % 5 == 0) {
            const int step = int(t - 1000) / 5;
            // Steps up to 127 follow the step; later steps count back down from 254, and std::max
            // keeps the value from going below 0.
            rig.window.updateFixtureDmxValue(7, step <= 127 ? step : std::max(0, 254 - step));
        }
        rig.window.dmxOut->pump();
        for (const Received &r : rig.take()) {
            if (r.output == 0)
                continue; // the first universe's refresh at 2000
            sent << t;
            last = u8(r.levels, 0);
        }
    }
    QVERIFY2(sent.size() <= 44 && sent.size() >= 43, qPrintable(QString::number(sent.size())));
    for (qsizetype i = 1; i < sent.size(); ++i)
        QVERIFY(sent.at(i) - sent.at(i - 1) >= 23);
    // The last position goes out after the sweep, within one gap.
    rig.now = 2023;
    rig.window.dmxOut->pump();
    for (const Received &r : rig.take())
        last = u8(r.levels, 0);
    QCOMPARE(last, rig.window.engine.monitor().value(513));
}

// Stopping an sACN stream sends three terminated frames per output. Those frames carry the last
// levels, so index 4 still holds 10 × 2 = 20. runningChanged fires exactly once. A pump long after
// the stop sends nothing.
void TestDmxOutWindow::stopEndsTheSacnStream()
{
    NetRig rig({rule("5", "CC", "7")});
    rig.start(true);
    rig.window.updateFixtureDmxValue(7, 10);
    rig.take();
    QSignalSpy running(rig.window.dmxOut, &DmxOutLink::runningChanged);
    rig.window.dmxOut->stop();
    const QList<Received> frames = rig.take();
    QCOMPARE(frames.size(), 6);
    int perOutput[2] = {0, 0};
    for (const Received &r : frames) {
        QVERIFY(r.terminated);
        ++perOutput[r.output];
    }
    QCOMPARE(perOutput[0], 3);
    QCOMPARE(perOutput[1], 3);
    QCOMPARE(u8(frames.first().levels, 4), 20);
    QCOMPARE(running.size(), 1);
    QVERIFY(!rig.window.dmxOut->isRunning());
    rig.at(5000);
    QVERIFY(rig.take().isEmpty());

    // The program's end terminates a running stream as well.
    rig.start(true);
    rig.take();
    // Deleting the link while it runs is enough to produce the six terminations.
    delete rig.window.dmxOut;
    // Clears the window's pointer so it does not keep pointing at the deleted link.
    rig.window.dmxOut = nullptr;
    QCOMPARE(rig.take().size(), 6);
}

// DMX 5 follows CC 7 directly. DMX 6 belongs to note 62, which is latched under Hold and fades in
// by 5 each tick. Blackout zeroes the frames of both outputs while the simulation goes on: by 100
// the fade stands at 10. A second click puts the live levels back: 120, and 15 after one more
// tick. Release All zeroes the monitor, drops the latch and stops the fade timer. Only output 0
// then has a change to send, and the fade does not come back by 1000.
void TestDmxOutWindow::blackoutAndReleaseAll()
{
    NetRig rig({rule("5", "CC", "7"), rule("6", "Note", "62 / D4", "ALL", "OFF", "5")});
    rig.start(false);
    // Hold applies only to keys already assigned, so the assignment is refreshed before Hold is
    // ticked.
    rig.window.engine.refreshAssigned(EmulatorEngine::Keyboard::Note);
    rig.window.engine.setHold(EmulatorEngine::Keyboard::Note, true, rig.now);
    rig.window.showDmxOut();
    DmxOutDialog *dialog = rig.window.dmxOutDialog;
    QVERIFY(dialog);
    QVERIFY(dialog->outputBox->isChecked());
    rig.window.updateFixtureDmxValue(7, 60);
    Q_EMIT rig.window.noteKeyboard->noteOn(62, 100); // latched, fading up by 5
    rig.at(50);
    rig.take();

    dialog->blackoutButton->click();
    rig.at(100);
    QList<Received> frames = rig.take();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).levels.count('\0'), 512);
    QCOMPARE(rig.window.engine.monitor().value(5), 120); // the simulation runs on
    QCOMPARE(rig.window.engine.monitor().value(6), 10);
    dialog->blackoutButton->click();
    rig.at(150);
    frames = rig.take();
    QCOMPARE(frames.size(), 2);
    // The two frames are not assumed to arrive in output order.
    const Received &first = frames.at(0).output == 0 ? frames.at(0) : frames.at(1);
    QCOMPARE(u8(first.levels, 4), 120);
    QCOMPARE(u8(first.levels, 5), 15);

    dialog->releaseAllButton->click();
    QCOMPARE(rig.window.engine.monitor().value(5), 0);
    QCOMPARE(rig.window.engine.monitor().value(6), 0);
    QVERIFY(!rig.window.engine.isLatched(EmulatorEngine::Keyboard::Note, 62));
    QVERIFY(!rig.window.fadeTimer->isActive());
    rig.at(200);
    frames = rig.take();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).levels.count('\0'), 512);
    rig.at(1000);
    QVERIFY(rig.window.engine.monitor().value(6) == 0);
}

// The defaults are Art-Net, universes 0 and 1, broadcast and Off. Switching to sACN moves the
// universes to 1 and 2 and sets multicast, which disables the address field. A universe out of
// range shows up in the status and makes the start fail with one message box. Once the universes
// are corrected the start succeeds, and a change while running is expected to restart the stream.
// The settings are checked in config.ini under the dmxOut group.
void TestDmxOutWindow::dialogKeepsSettingsAndSwitchesOutput()
{
    NetRig rig({rule("5", "CC", "7")});
    auto *button = rig.window.findChild<QPushButton *>(QStringLiteral("dmxOutButton"));
    QVERIFY(button);
    button->click();
    DmxOutDialog *dialog = rig.window.dmxOutDialog;
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->outputBox->isChecked());
    QCOMPARE(dialog->protocolBox->currentText(), QStringLiteral("Art-Net"));
    QCOMPARE(dialog->universeBoxes[0]->value(), 0);
    QCOMPARE(dialog->universeBoxes[1]->value(), 1);
    QCOMPARE(dialog->destinationBox->currentText(), QStringLiteral("Broadcast"));
    QCOMPARE(dialog->statusLabel->text(), QStringLiteral("Off"));

    dialog->protocolBox->setCurrentIndex(1);
    QCOMPARE(dialog->universeBoxes[0]->value(), 1);
    QCOMPARE(dialog->universeBoxes[1]->value(), 2);
    QCOMPARE(dialog->destinationBox->currentText(), QStringLiteral("Multicast"));
    QVERIFY(!dialog->addressEdit->isEnabled());
    dialog->destinationBox->setCurrentIndex(1);
    dialog->addressEdit->setText(QStringLiteral("127.0.0.1"));
    // setText alone does not emit editingFinished, so the signal is raised by hand, as a Return
    // press or a focus change would.
    Q_EMIT dialog->addressEdit->editingFinished();
    dialog->universeBoxes[1]->setValue(64000);
    QCOMPARE(dialog->statusLabel->text(), QStringLiteral("Off: sACN universe 64000 is out of range: use 1 to 63999."));
    dialog->outputBox->click();
    QVERIFY(!rig.window.dmxOut->isRunning());
    QVERIFY(!dialog->outputBox->isChecked());
    QCOMPARE(user->texts(), QStringList{"The DMX output could not start and is off. sACN universe 64000 is out of range: use 1 to 63999."});
    QCOMPARE(user->boxes.first().title, QStringLiteral("DMX Out"));

    dialog->universeBoxes[1]->setValue(8);
    dialog->universeBoxes[0]->setValue(7);
    // The stream is started through the dialog rather than start(), so take() is told the protocol
    // directly.
    rig.sacn = true;
    dialog->outputBox->click();
    QVERIFY(rig.window.dmxOut->isRunning());
    QCOMPARE(dialog->statusLabel->text(), QStringLiteral("Sending sACN universes 7 and 8 to 127.0.0.1"));
    QCOMPARE(rig.take().size(), 2);
    // A change while running restarts the stream under the new settings.
    dialog->priorityBox->setValue(150);
    const QList<Received> restart = rig.take();
    // Two outputs each send three terminations and then one new frame: 2 × (3 + 1) = 8.
    QCOMPARE(restart.size(), 8); // three terminations each, then a fresh frame each
    QVERIFY(!restart.last().terminated);

    QSettings file(QStringLiteral("config.ini"), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("dmxOut"));
    QCOMPARE(file.value(QStringLiteral("protocol")).toString(), QStringLiteral("sacn"));
    QCOMPARE(file.value(QStringLiteral("sacnUniverse1")).toInt(), 7);
    QCOMPARE(file.value(QStringLiteral("sacnUniverse2")).toInt(), 8);
    QCOMPARE(file.value(QStringLiteral("sacnDestination")).toString(), QStringLiteral("unicast"));
    QCOMPARE(file.value(QStringLiteral("sacnAddress")).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(file.value(QStringLiteral("sacnPriority")).toInt(), 150);
    QVERIFY(!file.value(QStringLiteral("sacnCid")).toString().isEmpty());

    dialog->outputBox->click();
    QVERIFY(!rig.window.dmxOut->isRunning());
    QCOMPARE(dialog->statusLabel->text(), QStringLiteral("Off"));
    QCOMPARE(rig.take().size(), 6);
    // Turning the output off adds no message box; the only one is from the failed start.
    QCOMPARE(user->boxes.size(), 1);
}

// Each message is a prefix. In the unreachable case the system's own error text follows "Cannot
// send to …: " and differs between platforms, so only the part before it is compared.
void TestDmxOutWindow::failingSocket_data()
{
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such interface") << "nosuch0" << "127.0.0.1"
                                       << "The DMX output could not start and is off. There is no network interface \"nosuch0\".";
    QTest::newRow("not an address") << "" << "stage-node"
                                    << "The DMX output could not start and is off. \"stage-node\" is not an IPv4 address.";
    // Bound to loopback, a datagram cannot reach another network: the first send fails.
    QTest::newRow("unreachable from the interface")
        << "lo" << "198.51.100.7" << "The DMX output stopped and is now off. Cannot send to 198.51.100.7: ";
}

// The settings are saved while no dialog reads them. The old dialog is then deleted and its
// pointer cleared, so showDmxOut() builds a new dialog after the save. Whether the failure comes
// at start or at the first send, the output ends up off with exactly one message box. A later
// change and a pump at 2000 add no second box.
void TestDmxOutWindow::failingSocket()
{
    QFETCH(QString, interfaceName);
    QFETCH(QString, address);
    QFETCH(QString, message);
    NetRig rig({rule("5", "CC", "7")});
    rig.window.showDmxOut();
    DmxOutDialog *dialog = rig.window.dmxOutDialog;
    DmxOutSettings s = rig.settings(false);
    s.interfaceName = interfaceName;
    s.artNetAddress = address;
    s.save();
    delete dialog;
    rig.window.dmxOutDialog = nullptr;
    rig.window.showDmxOut();
    dialog = rig.window.dmxOutDialog;
    dialog->outputBox->click();
    QVERIFY(!rig.window.dmxOut->isRunning());
    QVERIFY(!dialog->outputBox->isChecked());
    QCOMPARE(user->boxes.size(), 1);
    QVERIFY2(user->boxes.first().text.startsWith(message), qPrintable(user->boxes.first().text));
    QVERIFY(dialog->statusLabel->text().startsWith(QStringLiteral("Off: ")));
    // Nothing more is tried: the output stays off while the simulation goes on.
    rig.window.updateFixtureDmxValue(7, 10);
    rig.at(2000);
    QCOMPARE(user->boxes.size(), 1);
}

// The window is shown at 1280×720 with the output running to loopback. Posted events are flushed
// before grabbing so the widgets are laid out and painted. The dialog is pasted near the top-right
// corner over a grey frame: the frame starts 28 px from the right edge and is 8 px wider and
// taller than the dialog. The dialog is drawn 4 px inside it, leaving an even 4 px border.
void TestDmxOutWindow::screenshots()
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("LUMETRA_SCREENSHOTS is not set");
    NetRig rig({rule("5", "CC", "7")});
    rig.window.resize(1280, 720);
    rig.window.show();
    rig.window.showDmxOut();
    DmxOutDialog *dialog = rig.window.dmxOutDialog;
    dialog->destinationBox->setCurrentIndex(1);
    dialog->addressEdit->setText(QStringLiteral("127.0.0.1"));
    Q_EMIT dialog->addressEdit->editingFinished();
    dialog->outputBox->click();
    QVERIFY(rig.window.dmxOut->isRunning());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage window = rig.window.grab().toImage();
    const QImage settings = dialog->grab().toImage();
    QImage both(window.width(), window.height(), QImage::Format_RGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, window);
    painter.fillRect(QRect(window.width() - settings.width() - 28, 92, settings.width() + 8, settings.height() + 8), QColor(0x60, 0x60, 0x60));
    painter.drawImage(window.width() - settings.width() - 24, 96, settings);
    painter.end();
    QVERIFY(both.save(folder + "/dmxout.png"));
}

// QTEST_MAIN creates the application object these widget tests need.
QTEST_MAIN(TestDmxOutWindow)
#include "tst_dmxoutwindow.moc"
