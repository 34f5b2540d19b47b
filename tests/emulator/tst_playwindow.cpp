// The emulator window's play surface: senders and their bytes through a recording MIDI
// service, Connect and Disconnect, the device and channel lists, fader states and moves,
// key colours and labels, held notes released, and the surface built only when shown.
#include "../support/testsupport.h"

#include "faderstrip.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midikeybutton.h"
#include "midimessagelog.h"
#include "playrules.h"
#include "recordingsink.h"
#include "widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Drives the emulator window light_Form through its widgets and public members, with MIDI output
// recorded by a RecordingService and message boxes collected by a FakeUser. init builds these
// afresh for every test function, and cleanup releases the window before the service its sinks
// were made from. makeWindow loads a rule model, copies its columns into the window's members and
// shows the window, which builds the play surface. connectWindow then clicks Connect and drops the
// success box, so later checks count only their own boxes. Each test compares sent bytes as spaced
// upper-case hex, box texts and icons, widget states, and the engine's monitor and latch state.
QByteArrayList hexOf(const QList<QPair<int, QByteArray>> &sent)
{
    QByteArrayList list;
    // Only the bytes are kept; the int of each pair is the destination that
    // deviceChoiceFollowsTheName checks. toHex(' ') plus toUpper turn 0x9F 0x3C 0x64 into "9F 3C
    // 64".
    for (const auto &message : sent)
        list << message.second.toHex(' ').toUpper();
    return list;
}

} // namespace

class TestPlayWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sendersSendExactBytes_data();
    void sendersSendExactBytes();
    void controlChangeChecksInOrder_data();
    void controlChangeChecksInOrder();
    void connectAndDisconnect();
    void connectFailure();
    void deviceListRenamesAtCreationThenListsRawNames();
    void oneClientListsWhileShown();
    void deviceChoiceFollowsTheName();
    void disconnectAfterUnplug();
    void fadersFollowRulesAndChannel();
    void faderMoveSendsLogsAndWarnsOncePerDrag();
    void keysColouredFromRulesAndChannel();
    void labelsFollowTheConvention();
    void heldNotesReleased_data();
    void heldNotesReleased();
    void noteReleasedOnChannelChangeGoesDarkOnStage();
    void showBoxesAndCaptions();
    void isGroupActive();
    void surfaceBuiltWhenFirstShown();
    void screenshot();

private:
    // A built window over `rules`, its mirrors refreshed as the main window does.
    void makeWindow(const QList<PlayRule> &rules = {});
    void connectWindow();
    // The widgets are found by their form object names, and findChild returns null if a name
    // changes.
    QPushButton *connectButton() const { return window->findChild<QPushButton *>(QStringLiteral("pushButton_5")); }
    QComboBox *deviceList() const { return window->findChild<QComboBox *>(QStringLiteral("comboBox")); }
    QComboBox *channelList() const { return window->findChild<QComboBox *>(QStringLiteral("comboBox_2")); }
    QCheckBox *holdBox(int keyboard) const;

    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<FakeUser> user;
    std::unique_ptr<RecordingService> service;
    // Parents the rule model given to setTableModel, and is reset after the window in cleanup.
    std::unique_ptr<QObject> owner;
    std::unique_ptr<light_Form> window;
};

void TestPlayWindow::init()
{
    scratch = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    service = std::make_unique<RecordingService>();
    // Two destinations, indices 0 and 1. The second is listed under another name when the window
    // is created, which deviceListRenamesAtCreationThenListsRawNames checks.
    service->destinations = {{0, QStringLiteral("Midi Through Port-0")}, {1, QStringLiteral("ZKQ-1024 MIDI 1")}};
    // Tests that change destinations set destinationCount to match.
    service->destinationCount = 2;
    // Routes the window's MIDI sinks to this service; oneClientListsWhileShown replaces the
    // factory with its own.
    RecordingSink::install(service.get());
    owner = std::make_unique<QObject>();
}

void TestPlayWindow::cleanup()
{
    // The window goes first, while the service its sinks were constructed with still exists.
    window.reset();
    owner.reset();
    // Clears any factory a test installed. The counting factory captures that test's locals by
    // reference, so it must not survive the test.
    MidiSink::setFactory({});
    service.reset();
    user.reset();
    scratch.reset();
}

void TestPlayWindow::makeWindow(const QList<PlayRule> &rules)
{
    window = std::make_unique<light_Form>();
    window->setTableModel(ruleModelWith(rules, owner.get()));
    // Must follow setTableModel; it reads the rows into the members the surface and engine use.
    window->extractColumnsDataToMember();
    window->show();
    // The surface exists only once the window is shown. A failed QVERIFY here returns from
    // makeWindow alone, not from the calling test.
    QVERIFY(window->isBuilt());
}

void TestPlayWindow::connectWindow()
{
    connectButton()->click();
    QVERIFY(window->midiConnected());
    // Drops the success box so a test sees only the boxes its own steps raise.
    user->boxes.clear();
}

QCheckBox *TestPlayWindow::holdBox(int keyboard) const
{
    QList<QCheckBox *> boxes;
    for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Hold"))
            boxes << box;
    }
    // Index 0 is the Note keyboard's box and 1 is After Touch's, in findChildren order. value()
    // gives null if fewer are found.
    return boxes.value(keyboard);
}

void TestPlayWindow::sendersSendExactBytes_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QByteArray>("bytes");   // empty: nothing goes out

    // Every check and byte is the engine's (tst_emulatorengine); here each sender reaches the port.
    QTest::newRow("note 16 60 100") << "note" << QList<int>{16, 60, 100} << QByteArray("9F 3C 64");
    // By MIDI status, note on is 0x9n, polyphonic aftertouch 0xAn and control change 0xBn, with n
    // = channel - 1. So channel 16 gives 9F, and 60 and 100 give 3C and 64.
    QTest::newRow("aftertouch 16 60 100") << "at" << QList<int>{16, 60, 100} << QByteArray("AF 3C 64");
    QTest::newRow("control change 1 7 127") << "cc" << QList<int>{1, 7, 127} << QByteArray("B0 07 7F");
}

void TestPlayWindow::sendersSendExactBytes()
{
    QFETCH(QString, sender);
    QFETCH(QList<int>, args);
    QFETCH(QByteArray, bytes);
    makeWindow();
    connectWindow();
    if (sender == QLatin1String("note"))
        window->sendnote(args[0], args[1], args[2]);
    else if (sender == QLatin1String("at"))
        window->sendAftertouch(args[0], args[1], args[2]);
    else
        window->sendControlChange(args[0], args[1], args[2]);
    // A row with empty bytes would expect no message at all.
    QCOMPARE(hexOf(service->sent), bytes.isEmpty() ? QByteArrayList() : QByteArrayList{bytes});
    // A successful send raises no box.
    QVERIFY(user->boxes.isEmpty());
}

void TestPlayWindow::controlChangeChecksInOrder_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // With channel 0 and both values at 200 all out of range, the connection check still wins.
    QTest::newRow("not connected comes first")
        << false << QList<int>{0, 200, 200} << "Connection Failed"
        << "Device is not connected, unable to send control change messages!";
    // Channel 0 and controller 200 are both invalid; only the channel message appears, so the
    // checks stop at the first failure.
    QTest::newRow("channel before controller") << true << QList<int>{0, 200, 200} << "Invalid Parameter"
                                               << "Channel number must be between 1 and 16!";
}

void TestPlayWindow::controlChangeChecksInOrder()
{
    QFETCH(bool, connected);
    QFETCH(QList<int>, args);
    QFETCH(QString, title);
    QFETCH(QString, text);
    makeWindow();
    if (connected)
        connectWindow();
    window->sendControlChange(args[0], args[1], args[2]);
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, title);
    QCOMPARE(user->boxes.first().text, text);
    QCOMPARE(user->boxes.first().icon, Messages::Icon::Warning);
    // Boxes are parented to the window.
    QCOMPARE(user->boxes.first().parent, window.get());
    QVERIFY(service->sent.isEmpty());

    // A note without connection gets the same warning; aftertouch leaves it to the port.
    if (!connected) {
        window->sendnote(1, 60, 100);
        window->sendAftertouch(1, 60, 100);
        // One box from the control change, one from the note; the aftertouch adds none.
        QCOMPARE(user->boxes.size(), 2);
        QCOMPARE(user->boxes.last().text, text);
    }
}

void TestPlayWindow::connectAndDisconnect()
{
    makeWindow({{"Note", "60 / C4", "1", "ON"}});
    QCOMPARE(connectButton()->text(), QStringLiteral("Connect"));
    connectButton()->click();
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.last().icon, Messages::Icon::Information);
    QCOMPARE(user->boxes.last().title, QStringLiteral("MIDI"));
    QCOMPARE(user->boxes.last().text, QStringLiteral("Successfully connected to MIDI device."));
    QVERIFY(window->midiConnected());
    QCOMPARE(connectButton()->text(), QStringLiteral("Disconnect"));
    QVERIFY(!deviceList()->isEnabled());
    // Connection state reaches the keys of both keyboards, here key 60 of Note and key 3 of After
    // Touch.
    QVERIFY(window->noteKeyboard->key(60)->midiConnected());
    QVERIFY(window->atKeyboard->key(3)->midiConnected());
    // openClients counts what the service has open; Disconnect brings it back to 0.
    QCOMPARE(service->openClients, 1);

    connectButton()->click();
    QCOMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().icon, Messages::Icon::Information);
    QCOMPARE(user->boxes.last().text, QStringLiteral("Disconnected MIDI device."));
    QVERIFY(!window->midiConnected());
    QCOMPARE(connectButton()->text(), QStringLiteral("Connect"));
    QVERIFY(deviceList()->isEnabled());
    QVERIFY(!window->noteKeyboard->key(60)->midiConnected());
    QCOMPARE(service->openClients, 0);
}

void TestPlayWindow::connectFailure()
{
    // With nothing listed, Connect warns instead of failing critically.
    service->destinations.clear();
    service->destinationCount = 0;
    makeWindow();
    connectButton()->click();
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.last().title, QStringLiteral("MIDI"));
    QCOMPARE(user->boxes.last().text, QStringLiteral("No device selected."));
    QCOMPARE(user->boxes.last().icon, Messages::Icon::Warning);

    service->destinations = {{0, QStringLiteral("Synth")}};
    service->destinationCount = 1;
    // The device is listed, but looking up its destination fails.
    service->destinationValid = false;
    window->scanConnectionList();
    QCOMPARE(deviceList()->currentText(), QStringLiteral("Synth"));
    // ignoreMessage must precede the click; QtTest also fails the test if that debug line never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, "Error: Unable to get MIDI destination.");
    connectButton()->click();
    QCOMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().icon, Messages::Icon::Critical);
    QCOMPARE(user->boxes.last().text, QStringLiteral("Failed to connect to MIDI device."));
    QVERIFY(!window->midiConnected());
    QCOMPARE(connectButton()->text(), QStringLiteral("Connect"));
}

void TestPlayWindow::deviceListRenamesAtCreationThenListsRawNames()
{
    makeWindow();
    QCOMPARE(deviceList()->count(), 2);
    // Item data holds the destination index as text, which a rescan keeps while the shown name
    // changes.
    QCOMPARE(deviceList()->itemText(1), QStringLiteral("Quorvani ZKQ-1024"));
    QCOMPARE(deviceList()->itemData(1).toString(), QStringLiteral("1"));
    QCOMPARE(deviceList()->currentIndex(), 0);
    // Opening the list reads it again, with the names as the system gives them.
    QTest::mouseClick(deviceList(), Qt::LeftButton);
    deviceList()->hidePopup();
    QCOMPARE(deviceList()->itemText(1), QStringLiteral("ZKQ-1024 MIDI 1"));
    QCOMPARE(deviceList()->currentIndex(), 0);
    service->destinations.insert(3, QStringLiteral("Keys"));
    // Opening the list from the keyboard rescans just as the mouse does.
    QTest::keyClick(deviceList(), Qt::Key_F4);
    deviceList()->hidePopup();
    QCOMPARE(deviceList()->count(), 3);

    // A closed window does not scan; shown again, it catches up.
    window->hide();
    service->destinations.insert(2, QStringLiteral("Synth"));
    // Scanning while hidden leaves the list as it was.
    window->scanConnectionList();
    QCOMPARE(deviceList()->count(), 3);
    window->show();
    QCOMPARE(deviceList()->count(), 4);
}

void TestPlayWindow::oneClientListsWhileShown()
{
    // Every sink the window makes is counted, and those still open.
    int created = 0, open = 0;
    // open rises in each sink's constructor and falls in its destructor, so it counts live sinks.
    class CountedSink : public RecordingSink
    {
    public:
        CountedSink(RecordingService *service, int *open) : RecordingSink(service), open(open) { ++*open; }
        ~CountedSink() override { --*open; }
        int *open;
    };
    MidiSink::setFactory([&] {
        ++created;
        return std::make_unique<CountedSink>(service.get(), &open);
    });
    makeWindow();
    // Building and showing the window makes exactly one sink.
    QCOMPARE(created, 1);
    // Nothing rescans on its own: no repeating timer wakes the window while it is shown.
    for (const QTimer *timer : window->findChildren<QTimer *>())
        QVERIFY(!timer->isActive() || timer->isSingleShot());
    // Five list openings and five explicit scans all reuse that sink.
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(deviceList(), Qt::LeftButton);
        deviceList()->hidePopup();
        window->scanConnectionList();
    }
    QCOMPARE(created, 1);
    QCOMPARE(open, 1);
    // Hidden, the window keeps no client; shown again, one.
    window->hide();
    QCOMPARE(open, 0);
    window->show();
    QCOMPARE(created, 2);
    QCOMPARE(open, 1);
    // Destroying the window releases its sink.
    window.reset();
    QCOMPARE(open, 0);
}

void TestPlayWindow::deviceChoiceFollowsTheName()
{
    makeWindow({{"CC", "7", "1", "ON"}});
    // setCurrentIndex alone does not emit activated, so the signal is raised by hand to act as a
    // user's choice.
    deviceList()->setCurrentIndex(1);
    Q_EMIT deviceList()->activated(1);
    // A destination comes in front of the box: the choice moves with the box's name.
    service->destinations = {{0, QStringLiteral("Midi Through Port-0")}, {1, QStringLiteral("Synth")},
                             {2, QStringLiteral("ZKQ-1024 MIDI 1")}};
    service->destinationCount = 3;
    window->scanConnectionList();
    // The chosen name moved from index 1 to 2, and the selection followed it.
    QCOMPARE(deviceList()->currentText(), QStringLiteral("ZKQ-1024 MIDI 1"));
    connectWindow();
    window->faderSliders.at(7)->setValue(5);
    QCOMPARE(service->sent.size(), 1);
    // The move of fader 7 went to destination 2, the renamed entry's new index.
    QCOMPARE(service->sent.first().first, 2);
    // Disconnects before the destination disappears.
    connectButton()->click();

    // Unplugged: no other destination takes its place.
    service->destinations = {{0, QStringLiteral("Midi Through Port-0")}, {1, QStringLiteral("Synth")}};
    service->destinationCount = 2;
    window->scanConnectionList();
    // Index -1: nothing is selected, so Connect has no device.
    QCOMPARE(deviceList()->currentIndex(), -1);
    user->boxes.clear();
    connectButton()->click();
    QCOMPARE(user->texts(), QStringList{"No device selected."});
    QVERIFY(!window->midiConnected());
}

void TestPlayWindow::disconnectAfterUnplug()
{
    makeWindow();
    connectWindow();
    service->destinations.clear();
    service->destinationCount = 0;
    // The list empties, yet the connection stays: the button still reads Disconnect.
    window->scanConnectionList();
    QCOMPARE(deviceList()->count(), 0);
    QCOMPARE(connectButton()->text(), QStringLiteral("Disconnect"));
    connectButton()->click();
    QCOMPARE(user->texts(), QStringList{"Disconnected MIDI device."});
    QVERIFY(!window->midiConnected());
    QCOMPARE(service->openClients, 0);
}

void TestPlayWindow::fadersFollowRulesAndChannel()
{
    makeWindow({{"CC", "7", "1", "ON"}, {"CC", "7", "2", "ON"}, {"CC", "7", "3", "ON"}, {"CC", "7", "4", "ON"},
                {"CC", "10", "ALL", "OFF"}, {"Note", "20 / G#0", "1", "ON"}});
    // One slider per controller 0..127, each label showing its number.
    QCOMPARE(window->faderSliders.size(), 128);
    QCOMPARE(window->faderLabels.at(127)->text(), QStringLiteral("127"));
    auto shown = [this] {
        QList<int> list;
        for (int c = 0; c < 128; ++c) {
            if (window->faderSliders.at(c)->isVisibleTo(window.get()))
                list << c;
        }
        return list;
    };
    // The Note rule for 20 shows no fader, and the OFF rule for CC 10 still shows fader 10.
    QCOMPARE(shown(), (QList<int>{7, 10}));
    for (int channel : {1, 3, 4}) {
        // The channel list index is channel - 1.
        channelList()->setCurrentIndex(channel - 1);
        QVERIFY2(window->faderSliders.at(7)->isEnabled(), qPrintable(QString::number(channel)));
        QVERIFY(window->faderLabels.at(7)->isEnabled());
        // Fader 10's only rule is OFF, so it stays disabled on every channel.
        QVERIFY(!window->faderSliders.at(10)->isEnabled());
    }
    // Channel 5 has no rule for 7: fader and label are disabled but stay visible.
    channelList()->setCurrentIndex(4);
    QVERIFY(!window->faderSliders.at(7)->isEnabled());
    QVERIFY(!window->faderLabels.at(7)->isEnabled());
    QCOMPARE(shown(), (QList<int>{7, 10}));
}

void TestPlayWindow::faderMoveSendsLogsAndWarnsOncePerDrag()
{
    makeWindow({{"CC", "7", "1", "ON"}});
    QSlider *slider = window->faderSliders.at(7);
    QVERIFY(slider->isEnabled());
    // Mouse events need the slider laid out on an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // A drag without connection: every step simulated and logged, one warning when the
    // fader is let go.
    const QPoint handle(slider->width() / 2, slider->height() - 8);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QVERIFY(slider->isSliderDown());
    for (int dy = 10; dy <= 50; dy += 10)
        QTest::mouseMove(slider, handle - QPoint(0, dy));
    QVERIFY(user->boxes.isEmpty());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle - QPoint(0, 50));
    const int steps = window->messageLog->rowCount();
    // Five moves are made; the log must show at least three of them as value changes.
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, QStringLiteral("Connection Failed"));
    QVERIFY(slider->value() > 0);
    const QModelIndex last = window->messageLog->index(steps - 1, 0);
    QStringList row;
    // Columns 1..4 hold type, channel, controller and value; column 0 is not checked.
    for (int column = 1; column < 5; ++column)
        row << last.siblingAtColumn(column).data().toString();
    QCOMPARE(row, (QStringList{"CC", "1", "7", QString::number(slider->value())}));

    // The next drag warns again, once; so does each change that is not a drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle - QPoint(0, 50));
    QTest::mouseMove(slider, handle - QPoint(0, 60));
    QTest::mouseMove(slider, handle - QPoint(0, 70));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle - QPoint(0, 70));
    QCOMPARE(user->boxes.size(), 2);
    // A change made in code warns at once, without waiting for a release.
    slider->setValue(0);
    QCOMPARE(user->boxes.size(), 3);

    // Connected, every step of a drag is sent (the value is 0 again: the handle is at the bottom).
    connectWindow();
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(slider, handle - QPoint(0, 10));
    QTest::mouseMove(slider, handle - QPoint(0, 20));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle - QPoint(0, 20));
    QVERIFY(service->sent.size() >= 2);
    // Control change on channel 1, controller 7, followed by the slider's value byte.
    QCOMPARE(service->sent.last().second, QByteArray::fromHex("B007") + char(slider->value()));
    QVERIFY(user->boxes.isEmpty());
}

void TestPlayWindow::keysColouredFromRulesAndChannel()
{
    makeWindow({{"Note", "60 / C4", "ALL", "ON"}, {"Note", "62 / D4", "3", "ON"}, {"Note", "64 / E4", "1", "OFF"},
                {"AT", "61 / C#4", "1", "ON"}});
    const QColor green = MidiKeyButton::assignedColor();
    // The channel list starts at channel 1, where 60 is green through its ALL rule; 62 is on
    // channel 3 and 64 is OFF.
    QCOMPARE(window->noteKeyboard->key(60)->keyColor, green);
    QVERIFY(!window->noteKeyboard->key(62)->assigned());
    QVERIFY(!window->noteKeyboard->key(64)->assigned());
    // An AT rule colours only the After Touch keyboard.
    QCOMPARE(window->atKeyboard->key(61)->keyColor, green);
    QVERIFY(!window->noteKeyboard->key(61)->assigned());
    channelList()->setCurrentIndex(2);
    QCOMPARE(window->noteKeyboard->key(62)->keyColor, green);
    QCOMPARE(window->noteKeyboard->key(60)->keyColor, green);
    // On channel 3, AT 61 loses its rule and shows its own key colour, black for C#.
    QCOMPARE(window->atKeyboard->key(61)->keyColor, QColor(Qt::black));
}

void TestPlayWindow::labelsFollowTheConvention()
{
    // Built without a rule model; labels need none.
    window = std::make_unique<light_Form>();
    // The main window passes its convention on at start-up, long before the window is shown.
    window->rec_combin(1);
    window->show();
    // Convention 1 labels note 60 C3 and note 0 C-2.
    QCOMPARE(window->noteKeyboard->key(60)->label, QStringLiteral("C3"));
    QCOMPARE(window->atKeyboard->key(0)->label, QStringLiteral("C-2"));
    window->rec_combin(3);
    QCOMPARE(window->noteKeyboard->key(60)->label, QStringLiteral("C5"));
    QCOMPARE(window->atKeyboard->key(120)->label, QStringLiteral("C10"));
    // Passing 0 keeps the previous convention's labels.
    window->rec_combin(0);
    QCOMPARE(window->noteKeyboard->key(60)->label, QStringLiteral("C5"));
}

void TestPlayWindow::noteReleasedOnChannelChangeGoesDarkOnStage()
{
    makeWindow({{"Note", "60 / C4", "1", "ON"}});
    connectWindow();
    holdBox(0)->click();
    MidiKeyButton *key = window->noteKeyboard->key(60);
    // A click 30 pixels down the key gives a nonzero velocity, which keeps the note on.
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, 30));
    QVERIFY(window->engine.monitor().value(1) > 0);
    service->sent.clear();
    channelList()->setCurrentIndex(1); // channel 2
    // A note off for 60 (3C) on channel 1 with velocity 0, sent before the channel changes.
    QCOMPARE(hexOf(service->sent), QByteArrayList{"80 3C 00"});
    // The note off is simulated with channel 1's rules, as the box applies them.
    QCOMPARE(window->engine.monitor().value(1), 0);
}

void TestPlayWindow::heldNotesReleased_data()
{
    QTest::addColumn<int>("keyboard");   // 0: Note, 1: After Touch
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArrayList>("bytes");

    // Releases for notes 60 and 64 on channel 1, in that order.
    const QByteArrayList noteOffs{"80 3C 00", "80 40 00"};
    const QByteArrayList atOffs{"A0 3C 00", "A0 40 00"};
    QTest::newRow("Note: Hold cleared") << 0 << "hold" << noteOffs;
    QTest::newRow("Note: channel changed") << 0 << "channel" << noteOffs;
    QTest::newRow("Note: disconnected") << 0 << "disconnect" << noteOffs;
    QTest::newRow("AT: Hold cleared") << 1 << "hold" << atOffs;
    QTest::newRow("AT: channel changed") << 1 << "channel" << atOffs;
    QTest::newRow("AT: disconnected") << 1 << "disconnect" << atOffs;
}

void TestPlayWindow::heldNotesReleased()
{
    QFETCH(int, keyboard);
    QFETCH(QString, how);
    QFETCH(QByteArrayList, bytes);
    makeWindow({{"Note", "60 / C4", "1", "ON"}, {"Note", "64 / E4", "1", "ON"}, {"AT", "60 / C4", "1", "ON"},
                {"AT", "64 / E4", "1", "ON"}});
    connectWindow();
    KeyboardWidget *keys = keyboard == 0 ? window->noteKeyboard : window->atKeyboard;
    const auto board = keyboard == 0 ? EmulatorEngine::Keyboard::Note : EmulatorEngine::Keyboard::AT;
    holdBox(keyboard)->click();
    QVERIFY(keys->key(60)->holdMode());
    // Hold mode reaches only assigned keys; 62 has no rule.
    QVERIFY(!keys->key(62)->holdMode());
    for (int note : {60, 64}) {
        MidiKeyButton *key = keys->key(note);
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, 30));
        QVERIFY(key->latched());
        QVERIFY(window->engine.isLatched(board, note));
    }
    // Clears earlier output so only the release is compared.
    service->sent.clear();
    window->messageLog->clear();

    if (how == QLatin1String("hold"))
        holdBox(keyboard)->click();
    else if (how == QLatin1String("channel"))
        channelList()->setCurrentIndex(5);
    else
        connectButton()->click();

    QCOMPARE(hexOf(service->sent), bytes);
    // One log row per released note; the first is typed Note Off or AT.
    QCOMPARE(window->messageLog->rowCount(), 2);
    QCOMPARE(window->messageLog->index(0, 1).data().toString(),
             keyboard == 0 ? QStringLiteral("Note Off") : QStringLiteral("AT"));
    QVERIFY(!window->engine.isLatched(board, 60));
    for (int note : {60, 64}) {
        QVERIFY(!keys->key(note)->latched());
        // After the change to channel 6, keys 60 and 64 lose their green and show white, their own
        // colour.
        const bool assigned = how != QLatin1String("channel");
        QCOMPARE(keys->key(note)->keyColor, assigned ? MidiKeyButton::assignedColor() : QColor(Qt::white));
    }
    // Nothing is left to release.
    service->sent.clear();
    // Returning to channel 1, or setting Hold again, sends nothing; after a disconnect, nothing is
    // clicked.
    if (how == QLatin1String("channel"))
        channelList()->setCurrentIndex(0);
    else if (window->midiConnected())
        holdBox(keyboard)->click();
    QVERIFY(service->sent.isEmpty());
}

void TestPlayWindow::showBoxesAndCaptions()
{
    makeWindow();
    QStringList captions;
    for (QLabel *label : window->findChildren<QLabel *>())
        captions << label->text();
    QVERIFY(captions.contains(QStringLiteral("Note")));
    QVERIFY(captions.contains(QStringLiteral("After Touch")));
    QVERIFY(holdBox(0) && holdBox(1));
    QVERIFY(!holdBox(0)->isChecked());

    // The three show boxes by object name, and the part of the surface each one toggles.
    const QList<QPair<const char *, QWidget *>> boxes{{"checkBox", window->faderStrip},
                                                      {"checkBox_2", window->noteKeyboard},
                                                      {"checkBox_3", window->atKeyboard}};
    for (const auto &[name, shown] : boxes) {
        auto *box = window->findChild<QCheckBox *>(QLatin1String(name));
        QVERIFY(box->isChecked());
        QVERIFY(shown->isVisibleTo(window.get()));
        box->click();
        QVERIFY2(!shown->isVisibleTo(window.get()), name);
        box->click();
        QVERIFY(shown->isVisibleTo(window.get()));
    }
    // Hiding the Note keyboard hides its Hold box but leaves After Touch's.
    window->findChild<QCheckBox *>(QStringLiteral("checkBox_2"))->click();
    QVERIFY(!holdBox(0)->isVisibleTo(window.get()));
    QVERIFY(holdBox(1)->isVisibleTo(window.get()));
}

void TestPlayWindow::isGroupActive()
{
    // An OFF row followed by an ON row for the same group leaves it active; group 8 on channel 2
    // has only OFF.
    makeWindow({{"CC", "7", "1", "OFF"}, {"CC", "7", "1", "ON"}, {"CC", "8", "2", "OFF"}});
    QVERIFY(window->isGroupActive(QStringLiteral("CC"), QStringLiteral("7"), QStringLiteral("1")));
    QVERIFY(!window->isGroupActive(QStringLiteral("CC"), QStringLiteral("8"), QStringLiteral("2")));
    // The cases are the engine's (tst_emulatorengine); the window forwards.
}

void TestPlayWindow::surfaceBuiltWhenFirstShown()
{
    // The main window creates the emulator window but not its surface.
    Widget w;
    light_Form *emulator = w.emulatorWindow;
    QVERIFY(emulator->findChildren<KeyboardWidget *>().isEmpty());
    QVERIFY(emulator->findChildren<QSlider *>().isEmpty());
    QVERIFY(emulator->findChildren<MidiKeyButton *>().isEmpty());
    emulator->show();
    QCOMPARE(emulator->findChildren<KeyboardWidget *>().size(), 2);
    // 128 keys on each of the two keyboards, and a slider for each of the 128 controllers.
    QCOMPARE(emulator->findChildren<MidiKeyButton *>().size(), 256);
    QCOMPARE(emulator->findChildren<QSlider *>().size(), 128);
}

void TestPlayWindow::screenshot()
{
    // Runs only when the environment variable names an output folder.
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("LUMETRA_SCREENSHOTS is not set");
    QList<PlayRule> rules;
    for (int note : {36, 38, 40, 42, 48, 60, 61, 62, 64, 66, 67, 72, 84})
        rules << PlayRule{"Note", QString::number(note), "ALL", "ON"};
    for (int note : {60, 62, 63, 64, 65, 67})
        rules << PlayRule{"AT", QString::number(note), "1", "ON"};
    rules << PlayRule{"CC", "1", "1", "ON"} << PlayRule{"CC", "7", "ALL", "ON"} << PlayRule{"CC", "10", "1", "ON"}
          << PlayRule{"CC", "11", "2", "ON"} << PlayRule{"CC", "20", "1", "OFF"} << PlayRule{"CC", "64", "1", "ON"};
    window = std::make_unique<light_Form>();
    window->setTableModel(ruleModelWith(rules, owner.get()));
    window->extractColumnsDataToMember();
    // Convention 2 labels note 60 C4.
    window->rec_combin(2);
    // A fixed size keeps the image the same between runs.
    window->resize(1600, 940);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    connectWindow();
    window->faderSliders.at(1)->setValue(64);
    window->faderSliders.at(7)->setValue(110);
    window->faderSliders.at(10)->setValue(30);
    holdBox(0)->click();
    MidiKeyButton *held = window->noteKeyboard->key(64);
    QTest::mouseClick(held, Qt::LeftButton, {}, QPoint(held->width() / 2, 60));
    // Layouts and repaints the changes above asked for are posted events: run them before the grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(window->grab().save(folder + "/play.png"));
}

// QTEST_MAIN creates the application object the widgets need.
QTEST_MAIN(TestPlayWindow)
#include "tst_playwindow.moc"
