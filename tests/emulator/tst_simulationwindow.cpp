// The emulator window playing the rules through its engine: the keyboards' signals, what
// is sent, logged and published (registry, details panel, stage), the fade timer stepped
// with the test's clock, the reset of a new rig, and the DMX monitor's window. The
// decisions themselves are tested on the engine (tst_emulatorengine).
#include "../support/testsupport.h"
#include "ruleset.h"
#include "recordingsink.h"

#include "dmxmonitorview.h"
#include "fixturedetailsdialog.h"
#include "fixturefile.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midikeybutton.h"
#include "midimessagelog.h"
#include "qmidiout.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Reads the texts of one log row from the Event column to the Value column, taking the enum values
// as consecutive column numbers. The tests expect four texts: event, channel, number and value.
QStringList logRow(const light_Form &window, int row)
{
    QStringList texts;
    for (int c = MidiMessageLog::Event; c <= MidiMessageLog::Value; ++c)
        texts << window.messageLog->index(row, c).data().toString();
    return texts;
}

// Reads column 2 of the details model. Its rows follow the selected fixture's channels, so row 0
// is DMX 5 and row 2 is DMX 600.
QString detailsValue(const light_Form &window, int row)
{
    return window.detailsDialog->getDetailsModel()->item(row, 2)->text();
}

} // namespace

// A window on a small rule table, connected to a recording MIDI service, with one fixture
// "Spot" whose Red is DMX 5 and Brightness DMX 6 (and a channel on DMX 600), selected.
class Rig
{
public:
    // The window member already exists when this body runs. The recording sink is installed before
    // connect(0), so every byte the window sends lands in service.sent; destination 0 is the one
    // listed, "Box". The rule parsing steps all run here before any event is played.
    explicit Rig(const QList<QStringList> &rows, bool selectFixture = true) : rules(rows)
    {
        service.destinationCount = 1;
        service.destinations = {{0, QStringLiteral("Box")}};
        RecordingSink::install(&service);
        window.setTableModel(&rules.model);
        window.ensureBuilt();
        window.extractColumnsDataToMember();
        window.parseNoteModeMappings();
        window.parseNoteModeMappings2();
        // Coefficient 2.0 scales event values: a velocity of 100 becomes 200 on the fixture.
        window.coefficient = 2.0;
        // Time comes from the rig's now, so fades move only when tick() advances it, never with
        // the wall clock.
        window.simClock = [this] { return now; };
        QVERIFY(window.midiOut->connect(0));
        // The engine gets the same clock value; disconnectedKeyWarnsOverTheWindow turns the
        // connection off again.
        window.engine.setConnected(true, now);

        LightFixture spot;
        spot.name = QStringLiteral("Spot");
        // Spot's channels 1 to 3 sit on DMX 5, 6 and 600. DMX 600 lies past the first 512 and is
        // shown as "512+88".
        spot.channels << DmxChannel{1, 5, QStringLiteral("red"), 0} << DmxChannel{2, 6, QStringLiteral("dim"), 255}
                      << DmxChannel{3, 600, QStringLiteral("far"), 0};
        spot.redDmxChannel = 5;
        spot.brightnessDmxChannel = 6;
        // The fixture goes into the GlobalData singleton, which init() empties before each test.
        // The scene item and the fixtureItems entry give the window something to select.
        GlobalData::instance().addLightFixture(spot);
        item = new FixtureItem(spot.name);
        window.scene->addItem(item);
        window.fixtureItems << item;
        window.showFixtureDetails(spot.name);
        // Passing false leaves the fixture unselected, for the tests where only the monitor may
        // change.
        if (selectFixture)
            window.selectFixture(item);
    }
    // Resets the MidiSink factory to an empty one when the rig goes away.
    ~Rig() { MidiSink::setFactory({}); }

    // Keeps only the byte payloads of what was sent, in send order.
    QList<QByteArray> bytes() const
    {
        QList<QByteArray> list;
        for (const auto &sent : service.sent)
            list << sent.second;
        return list;
    }
    int value(int dmx) const { return GlobalData::instance().getFixtureChannelValue(QStringLiteral("Spot"), dmx); }
    // Plays one fade timer period. It moves the clock by 50 ms, the interval the fade timer is
    // armed with, then calls advanceFades directly instead of waiting for fadeTimer.
    void tick()
    {
        now += 50;
        window.advanceFades();
    }

    RuleSet rules;
    RecordingService service;
    light_Form window;
    FixtureItem *item = nullptr;
    // The clock starts at 1000 ms and is read through simClock.
    qint64 now = 1000;
};

class TestSimulationWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Drops the fake user before the scratch folder, the reverse of the order init builds them in.
    void cleanup()
    {
        user.reset();
        scratch.reset();
    }
    void notePlaysSendsLogsAndPublishes();
    void withoutFixtureOnlyTheMonitorFollows();
    void disconnectedKeyWarnsOverTheWindow();
    void noteSignalsFromElsewhereDoNothing();
    void holdBoxLatchesTheKeyboardsNotes();
    void fadeRunsOnTheWindowsTimer();
    void fadeTextNotANumberEndsTheTimer();
    void disabledRulesDriveNothing();
    void channelAndCoefficientAreReadLive();
    void secondOutputChannelInDetails();
    void newAndOpenProjectForgetFadeState();
    void findMatchingRowsForwards();
    void monitorWindowShowsEveryChannel();
    void monitorRepaintsOnlyOnChange();
    // A picture for the README, taken only when LUMETRA_SCREENSHOTS names a folder.
    void screenshots();

private:
    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<FakeUser> user;
};

// The old objects go first, so each test gets a fresh scratch folder and fake user. The fixture
// registry and the used SNs live in a singleton and outlive each Rig, so they are cleared here.
void TestSimulationWindow::init()
{
    user.reset();
    scratch.reset();
    scratch = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    GlobalData::instance().clearFixture();
    GlobalData::instance().clearPermanentlyUsedSNs();
}

// One key on a Note rule for DMX 5. The MIDI bytes, the log row, the registry, the details panel,
// the stage item's colour and the monitor must all agree.
void TestSimulationWindow::notePlaysSendsLogsAndPublishes()
{
    Rig rig({rule("5", "Note", "60 / C4")});
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 100);
    // 903C64 is a MIDI Note On on channel 1 with note 0x3C = 60 and velocity 0x64 = 100.
    QCOMPARE(rig.bytes(), QList<QByteArray>{QByteArray::fromHex("903C64")});
    QCOMPARE(logRow(rig.window, 0), (QStringList{"Note On", "1", "60", "100"}));
    // 100 times the coefficient 2 gives 200, and Red on DMX 5 paints the item (200, 0, 0).
    QCOMPARE(rig.value(5), 200);
    QCOMPARE(detailsValue(rig.window, 0), QStringLiteral("200"));
    QCOMPARE(rig.item->brush().color(), QColor(200, 0, 0));
    QCOMPARE(rig.window.engine.monitor().value(5), 200);

    Q_EMIT rig.window.noteKeyboard->noteOff(60, 100);
    // Note Off goes out with velocity 0 whatever velocity the key reports, and the log shows 0
    // too.
    QCOMPARE(rig.bytes().last(), QByteArray::fromHex("803C00"));
    QCOMPARE(logRow(rig.window, 1), (QStringList{"Note Off", "1", "60", "0"}));
    QCOMPARE(rig.value(5), 0);
    QCOMPARE(detailsValue(rig.window, 0), QStringLiteral("0"));
    QCOMPARE(rig.item->brush().color(), QColor(0, 0, 0));

    // After Touch: its own rule kind, sender and log text.
    Rig at({rule("7", "AT", "61 / C#4"), rule("5", "Note", "61 / C#4")});
    // A second rig: its AT rule drives DMX 7 and its Note rule has the same key 61. A0 is After
    // Touch on channel 1, with 0x3D = 61 and 0x5A = 90.
    Q_EMIT at.window.atKeyboard->noteOn(61, 90);
    QCOMPARE(at.bytes(), QList<QByteArray>{QByteArray::fromHex("A03D5A")});
    QCOMPARE(logRow(at.window, 0), (QStringList{"AT", "1", "61", "90"}));
    // 90 × 2 = 180 on DMX 7. The Note rule on key 61 leaves DMX 5 at 0, since the event came from
    // the AT keyboard.
    QCOMPARE(at.window.engine.monitor().value(7), 180);
    QCOMPARE(at.window.engine.monitor().value(5), 0);
    QVERIFY(user->boxes.isEmpty());
}

void TestSimulationWindow::withoutFixtureOnlyTheMonitorFollows()
{
    // No fixture is selected. The CC rule drives DMX 5, and the Note rule drives DMX 9 with Fade
    // In 10.
    Rig rig({rule("5", "CC", "7"), rule("9", "Note", "60 / C4", "ALL", "OFF", "10")}, false);
    // A CC through updateFixtureDmxValue sends no MIDI: only the note's bytes and one log row are
    // expected.
    rig.window.updateFixtureDmxValue(7, 100);
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 100);
    QCOMPARE(rig.bytes(), QList<QByteArray>{QByteArray::fromHex("903C64")});
    QCOMPARE(rig.window.messageLog->rowCount(), 1);
    // With no selected fixture, the registry, the details panel and the simulation stay as they
    // were. −1 is also what the state reads after a reset.
    QCOMPARE(rig.value(5), 0);
    QCOMPARE(detailsValue(rig.window, 0), QStringLiteral("0"));
    QCOMPARE(rig.window.engine.simulation().state(EventKind::CC).currentValue(7), -1);
    QVERIFY(!rig.window.engine.simulation().isFading());
    // The monitor runs on every event, fades included.
    QCOMPARE(rig.window.engine.monitor().value(5), 200);
    // The Note rule's fade still arms the timer. One tick brings DMX 9 to 10 on the monitor, while
    // DMX 5 in the registry stays 0.
    QVERIFY(rig.window.fadeTimer->isActive());
    rig.tick();
    QCOMPARE(rig.window.engine.monitor().value(9), 10);
    QCOMPARE(rig.value(5), 0);
}

// With the engine disconnected, a key press shows one box parented to the window and sends and
// logs nothing.
void TestSimulationWindow::disconnectedKeyWarnsOverTheWindow()
{
    Rig rig({rule("5", "Note", "60 / C4")});
    rig.window.engine.setConnected(false, rig.now);
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 0);
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, QStringLiteral("Connection Failed"));
    QCOMPARE(user->boxes.first().text, QStringLiteral("The device is not connected. Unable to send control change message."));
    QCOMPARE(user->boxes.first().parent, &rig.window);
    QVERIFY(rig.service.sent.isEmpty());
    QCOMPARE(rig.window.messageLog->rowCount(), 0);
}

// The slots are called directly, with no keyboard as sender. They must not send, log, warn or
// change the fixture.
void TestSimulationWindow::noteSignalsFromElsewhereDoNothing()
{
    Rig rig({rule("5", "Note", "60 / C4")});
    rig.window.onNoteOn(60, 100); // no keyboard sent it
    rig.window.onNoteOff(60, 100);
    QVERIFY(rig.service.sent.isEmpty());
    QCOMPARE(rig.window.messageLog->rowCount(), 0);
    QVERIFY(user->boxes.isEmpty());
    QCOMPARE(rig.value(5), 0);
}

// onToggleChanged1 is the Note keyboard's hold box; the AT hold stays off.
void TestSimulationWindow::holdBoxLatchesTheKeyboardsNotes()
{
    Rig rig({rule("5", "Note", "60 / C4"), rule("6", "AT", "60 / C4")});
    rig.window.onToggleChanged1(Qt::Checked);
    QVERIFY(rig.window.noteHold());
    QVERIFY(!rig.window.atHold());
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 0);
    // With hold on, a press at velocity 0 goes out as 903C7F, velocity 127. The key is latched and
    // takes the assigned colour.
    QCOMPARE(rig.bytes().last(), QByteArray::fromHex("903C7F"));
    QVERIFY(rig.window.engine.isLatched(EmulatorEngine::Keyboard::Note, 60));
    QCOMPARE(rig.window.noteKeyboard->key(60)->keyColor, MidiKeyButton::assignedColor());
    QVERIFY(rig.window.noteKeyboard->key(60)->latched());
    // Clearing the box releases the note and shows the key idle.
    rig.window.onToggleChanged1(Qt::Unchecked);
    // Unchecking sends Note Off for the latched key, logs it as row 1 and brings DMX 5 back to 0.
    QCOMPARE(rig.bytes().last(), QByteArray::fromHex("803C00"));
    QCOMPARE(logRow(rig.window, 1), (QStringList{"Note Off", "1", "60", "0"}));
    QVERIFY(!rig.window.noteKeyboard->key(60)->latched());
    QCOMPARE(rig.value(5), 0);
}

void TestSimulationWindow::fadeRunsOnTheWindowsTimer()
{
    // Fade In 50, Fade Out 100: the window's timer is armed for each tick and stops at the end.
    Rig rig({rule("5", "Note", "60 / C4", "ALL", "OFF", "50", "100")});
    // Velocity 60 × 2 gives a target of 120. The fade starts from 0, so the value stays 0 until
    // the first tick.
    Q_EMIT rig.window.noteKeyboard->noteOn(60, 60);
    QCOMPARE(rig.value(5), 0);
    QVERIFY(rig.window.fadeTimer->isActive());
    QVERIFY(rig.window.fadeTimer->isSingleShot());
    QCOMPARE(rig.window.fadeTimer->interval(), 50);
    QList<int> values, shown;
    // The loop ends when the single-shot timer is not armed again. It is bounded at 20 ticks, so a
    // fade that never ends fails instead of hanging.
    while (rig.window.fadeTimer->isActive() && values.size() < 20) {
        rig.tick();
        values << rig.value(5);
        shown << detailsValue(rig.window, 0).toInt();
    }
    // Fade In 50 adds 50 per tick: 50, 100, then 120 held at the target, after which the timer is
    // not armed again. The details panel shows the same values.
    QCOMPARE(values, (QList<int>{50, 100, 120}));
    QCOMPARE(shown, values);
    QCOMPARE(rig.window.engine.monitor().value(5), 120);

    // A tick that comes late plays every tick due.
    Q_EMIT rig.window.noteKeyboard->noteOff(60, 0);
    // Only 20 ms after Note Off, no tick is due. The value stays 120 and the timer is armed for
    // the 30 ms left to the next 50 ms mark.
    rig.now += 20;
    rig.window.advanceFades();
    QCOMPARE(rig.value(5), 120);
    QCOMPARE(rig.window.fadeTimer->interval(), 30);
    // 80 ms more makes 100 ms, so two ticks of Fade Out 100 play in one call: 120 − 100 = 20, then
    // 0, and the fade is done.
    rig.now += 80;
    rig.window.advanceFades();
    QCOMPARE(rig.value(5), 0);
    QVERIFY(!rig.window.fadeTimer->isActive());
}

void TestSimulationWindow::fadeTextNotANumberEndsTheTimer()
{
    // The fade texts "fast" and "slow" are not numbers. 30 × 2 = 60 is set at once, and the next
    // tick leaves it there and stops the timer.
    Rig rig({rule("5", "CC", "7", "ALL", "OFF", "fast", "slow")});
    rig.window.updateFixtureDmxValue(7, 30);
    QCOMPARE(rig.value(5), 60);
    QVERIFY(rig.window.fadeTimer->isActive());
    rig.tick();
    QCOMPARE(rig.value(5), 60);
    QVERIFY(!rig.window.fadeTimer->isActive());
}

void TestSimulationWindow::disabledRulesDriveNothing()
{
    // Every column after the channel is OFF. The CC changes neither the fixture nor the monitor,
    // and DMX 5 is not counted as driven.
    Rig rig({rule("5", "CC", "7", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF")});
    rig.window.updateFixtureDmxValue(7, 100);
    QCOMPARE(rig.value(5), 0);
    QCOMPARE(rig.window.engine.monitor().value(5), 0);
    QVERIFY(!rig.window.engine.monitor().isDriven(5));
}

void TestSimulationWindow::channelAndCoefficientAreReadLive()
{
    // The rule's channel column is "3", and with the combo box as built the first CC changes
    // nothing.
    Rig rig({rule("5", "CC", "7", "3")});
    rig.window.updateFixtureDmxValue(7, 100);
    QCOMPARE(rig.value(5), 0);
    // Index 2 of comboBox_2 lets the rule act. The coefficient is read again on every event: 2.01
    // gives 200, and 3.0 would give 300, which is held at 255.
    rig.window.findChild<QComboBox *>(QStringLiteral("comboBox_2"))->setCurrentIndex(2);
    rig.window.coefficient = 2.01;
    rig.window.updateFixtureDmxValue(7, 100);
    QCOMPARE(rig.value(5), 200);
    rig.window.coefficient = 3.0;
    rig.window.updateFixtureDmxValue(7, 100);
    QCOMPARE(rig.value(5), 255);
}

void TestSimulationWindow::secondOutputChannelInDetails()
{
    Rig rig({rule("600", "CC", "1")});
    // Row 2 of the details panel is DMX 600, shown in column 1 as "512+88".
    QCOMPARE(rig.window.detailsDialog->getDetailsModel()->item(2, 1)->text(), QStringLiteral("512+88"));
    // CC 1 with value 21 gives 42 through the coefficient. updateFixtureAttribute then writes 77
    // to DMX 600 as given, with no coefficient.
    rig.window.updateFixtureDmxValue(1, 21);
    QCOMPARE(detailsValue(rig.window, 2), QStringLiteral("42"));
    QCOMPARE(rig.value(600), 42);
    rig.window.updateFixtureAttribute(600, 77);
    QCOMPARE(detailsValue(rig.window, 2), QStringLiteral("77"));
    QCOMPARE(rig.value(600), 77);
}

void TestSimulationWindow::newAndOpenProjectForgetFadeState()
{
    // A Note rule with Fade In 5, no Fade Out, and "ON" in the column after them. After one press,
    // toggleNextOn reads false.
    Rig rig({rule("5", "Note", "60 / C4", "ALL", "255", "5", "OFF", "ON")});
    // Each press selects the item, plays note 60 at velocity 100 and runs one tick, so the fade
    // has taken its first step of 5.
    const auto press = [&] {
        rig.window.selectFixture(rig.item);
        Q_EMIT rig.window.noteKeyboard->noteOn(60, 100);
        rig.tick();
    };
    press();
    QCOMPARE(rig.window.engine.simulation().state(EventKind::Note).currentValue(60), 5);
    QVERIFY(!rig.window.engine.simulation().state(EventKind::Note).toggleNextOn(60));

    // New Project asks for a name, answered "Next". It must clear the note's fade value to −1,
    // make the next toggle press an On again, zero the monitor and stop the timer.
    user->textAnswer = QStringLiteral("Next");
    rig.window.on_pushButton_8_clicked();
    QCOMPARE(rig.window.engine.simulation().state(EventKind::Note).currentValue(60), -1);
    QVERIFY(rig.window.engine.simulation().state(EventKind::Note).toggleNextOn(60));
    QCOMPARE(rig.window.engine.monitor().value(5), 0);
    QVERIFY(!rig.window.fadeTimer->isActive());

    // New Project removed the fixture: a new one, then the same after opening a file.
    LightFixture spot;
    spot.name = QStringLiteral("Spot");
    spot.channels << DmxChannel{1, 5, QString(), 0};
    spot.redDmxChannel = 5;
    spot.brightnessDmxChannel = 5;
    GlobalData::instance().addLightFixture(spot);
    rig.item = new FixtureItem(spot.name);
    rig.window.scene->addItem(rig.item);
    rig.window.fixtureItems << rig.item;
    // The press works on the new fixture as it did on the first: DMX 5 reads 5 after one tick.
    press();
    QCOMPARE(rig.value(5), 5);
    QVERIFY(!rig.window.engine.simulation().state(EventKind::Note).toggleNextOn(60));

    const QString path = scratch->file(QStringLiteral("rig.json"));
    // The file holds only the new Spot. Opening it through on_pushButton_4_clicked clears the fade
    // state just as New Project did.
    QVERIFY(FixtureFile::write(path, FixtureFile::build({spot}, {})));
    user->fileAnswer = path;
    rig.window.on_pushButton_4_clicked();
    QCOMPARE(rig.window.fixtureItems.size(), 1);
    QCOMPARE(rig.window.engine.simulation().state(EventKind::Note).currentValue(60), -1);
    QVERIFY(rig.window.engine.simulation().state(EventKind::Note).toggleNextOn(60));
    QVERIFY(!rig.window.fadeTimer->isActive());
    // Opening the file replaced the scene items, so the rig must point at the new item before
    // pressing.
    rig.item = rig.window.fixtureItems.first();
    press();
    QCOMPARE(rig.value(5), 5);
    QVERIFY(!rig.window.engine.simulation().state(EventKind::Note).toggleNextOn(60));
}

void TestSimulationWindow::findMatchingRowsForwards()
{
    // Note with 60 matches the rule whose number text is "60 / C4". The CC rule also has 60 but is
    // another kind, so it is left out. The row comes back with the text of every column, including
    // the helper's defaults.
    Rig rig({rule("5", "Note", "60 / C4", "2"), rule("6", "CC", "60")});
    const QList<QStringList> rows = rig.window.findMatchingRows(QStringLiteral("Note"), QStringLiteral("60"));
    QCOMPARE(rows, (QList<QStringList>{{"1", "5", "Note", "60 / C4", "2", "OFF", "OFF", "OFF", "OFF", "ON"}}));
}

void TestSimulationWindow::monitorWindowShowsEveryChannel()
{
    // DMX 12 has an enabled rule. The rule for DMX 600 has every column after the channel OFF, so
    // only DMX 12 counts as driven.
    Rig rig({rule("12", "CC", "7"), rule("600", "CC", "8", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF")}, false);
    // The alias list is indexed from 0, so index 11 names DMX 12.
    QStringList aliases(1024);
    aliases[11] = QStringLiteral("Front");
    rig.window.channelAliases = [&] { return aliases; };
    auto *button = rig.window.findChild<QPushButton *>(QStringLiteral("dmxMonitorButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("DMX Monitor"));
    button->click();
    DmxMonitorView *view = rig.window.monitorView;
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->windowTitle(), QStringLiteral("DMX Monitor"));
    QCOMPARE(view->alias(12), QStringLiteral("Front"));
    QVERIFY(rig.window.engine.monitor().isDriven(12));
    QVERIFY(!rig.window.engine.monitor().isDriven(600));
    // No frames while nothing happens; an event asks for one within a 60th of a second.
    QVERIFY(!view->frameTimer->isActive());

    // Two blocks of 512: every channel has its own cell, the second block below the first.
    view->resize(8 * DmxMonitorView::CellWidth + 60, 400);
    // With room for 8 cells a row, each cell's centre maps back to its own channel. Channel 513
    // starts a new block at the left edge, below 512.
    QCOMPARE(view->channelAt(view->cellRect(1).center()), 1);
    QCOMPARE(view->channelAt(view->cellRect(512).center()), 512);
    QCOMPARE(view->channelAt(view->cellRect(513).center()), 513);
    QCOMPARE(view->channelAt(view->cellRect(1024).center()), 1024);
    QVERIFY(view->cellRect(513).top() > view->cellRect(512).bottom());
    QCOMPARE(view->cellRect(513).left(), view->cellRect(1).left());
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    // The scroll range is exactly the content height less the viewport height.
    QCOMPARE(view->verticalScrollBar()->maximum(), view->contentHeight() - view->viewport()->height());

    // A driven channel at 255 is filled with the bar's green to its right end; a channel no
    // rule drives is painted dimmer.
    rig.window.updateFixtureDmxValue(7, 127);
    // CC value 127 × 2 = 254 on DMX 12. The change arms the single-shot frame timer for at least
    // 16 ms, which is 1000 / 60 in integers.
    QCOMPARE(rig.window.engine.monitor().value(12), 254);
    QVERIFY(view->frameTimer->isActive());
    QVERIFY(view->frameTimer->isSingleShot());
    QVERIFY(view->frameTimer->interval() >= 1000 / 60);
    // DMX 12, which has a rule, and DMX 13, which has none, both get 255 directly on the monitor,
    // so only their colouring differs.
    rig.window.engine.monitor().publish(12, 255);
    rig.window.engine.monitor().publish(13, 255);
    // paintArea draws into an image the size of the viewport, so the pixels can be read without
    // showing anything on screen.
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view->paintArea(&painter, image.rect());
    painter.end();
    const QRect driven = view->cellRect(12);
    const QRect idle = view->cellRect(13);
    // Both samples lie 8 pixels in from the left and 6 above the bottom of their cell, on the bar.
    const QColor drivenBar = image.pixelColor(driven.left() + 8, driven.bottom() - 6);
    const QColor idleBar = image.pixelColor(idle.left() + 8, idle.bottom() - 6);
    QCOMPARE(drivenBar, QColor(50, 205, 50));
    QVERIFY(idleBar.value() < drivenBar.value() / 2);
    // At 255 the bar reaches the right end, so a point 38 pixels in from the cell's right edge is
    // still green.
    QCOMPARE(image.pixelColor(driven.right() - 8 - 30, driven.bottom() - 6), QColor(50, 205, 50));
}

void TestSimulationWindow::monitorRepaintsOnlyOnChange()
{
    // The rule has Fade In 100, so a CC changes the monitor only when the fade ticks.
    Rig rig({rule("12", "CC", "7", "ALL", "OFF", "100")}, false);
    rig.window.showDmxMonitor();
    DmxMonitorView *view = rig.window.monitorView;
    // The first poll takes whatever the window's start left pending. After that, pollChanges is
    // true only when a value moved since the previous call.
    view->pollChanges();
    QVERIFY(!view->pollChanges());
    rig.window.updateFixtureDmxValue(7, 100);
    QVERIFY(!view->pollChanges()); // the fade has not ticked yet
    rig.tick();
    // Each tick adds 100 toward 100 × 2 = 200. The first tick gives a change, a second poll
    // without a tick gives none, and the next tick reaches 200.
    QVERIFY(view->pollChanges());
    QVERIFY(!view->pollChanges());
    rig.tick();
    QVERIFY(view->pollChanges());
    QCOMPARE(rig.window.engine.monitor().value(12), 200);
    rig.window.updateFixtureDmxValue(7, 0);
    // Once the view is hidden, events no longer arm its frame timer.
    view->hide();
    QVERIFY(!view->frameTimer->isActive());
    rig.window.updateFixtureDmxValue(7, 10);
    QVERIFY(!view->frameTimer->isActive());
}

void TestSimulationWindow::screenshots()
{
    // Skipped unless LUMETRA_SCREENSHOTS names a folder; the picture is written there as
    // monitor.png.
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("LUMETRA_SCREENSHOTS is not set");
    // Spot: Red 5, Green 6, Blue 7, Brightness 8; Note 60 fades Red and Brightness up,
    // CC 1 sets Blue at once; a few more rules drive channels no fixture uses.
    Rig rig({rule("5", "Note", "60 / C4", "ALL", "OFF", "8", "8"), rule("8", "Note", "62 / D4", "ALL", "OFF", "20"),
             rule("7", "CC", "1"), rule("17-Haze", "CC", "2"), rule("18", "CC", "3"), rule("600", "Note", "64 / E4"),
             rule("601", "Note", "65 / F4", "ALL", "OFF", "OFF", "OFF", "OFF", "OFF")});
    // A second Spot record on DMX 5 to 8 with all four colour roles, so the stage item named Spot
    // can show a colour mix.
    LightFixture spot;
    spot.name = QStringLiteral("Spot");
    for (int dmx = 5; dmx <= 8; ++dmx)
        spot.channels << DmxChannel{dmx - 4, dmx, QString(), 0};
    spot.redDmxChannel = 5;
    spot.greenDmxChannel = 6;
    spot.blueDmxChannel = 7;
    spot.brightnessDmxChannel = 8;
    GlobalData::instance().addLightFixture(spot);
    rig.item->setRect(0, 0, 120, 120);
    rig.item->setPos(80, 60);
    // Aliases are indexed from 0: index 4 is DMX 5 and index 599 is DMX 600.
    QStringList aliases(1024);
    aliases[4] = QStringLiteral("Spot red");
    aliases[5] = QStringLiteral("Spot green");
    aliases[6] = QStringLiteral("Spot blue");
    aliases[7] = QStringLiteral("Spot dimmer");
    aliases[16] = QStringLiteral("Haze");
    aliases[599] = QStringLiteral("Strobe rate");
    rig.window.channelAliases = [&] { return aliases; };
    rig.window.show();
    rig.window.showDmxMonitor();
    rig.window.resize(1400, 860);
    rig.window.monitorView->resize(rig.window.width(), 300);

    // The keys and faders follow the rules, as the main window has them refreshed.
    rig.window.showFixtureDetails(spot.name);
    rig.window.parseNoteModeMappings();
    rig.window.parseNoteModeMappings2();
    rig.window.updateSliderVisibility();
    rig.window.faderSliders[1]->setValue(40);
    rig.window.faderSliders[2]->setValue(100);
    rig.window.faderSliders[3]->setValue(60);
    // Notes 62, 64 and 60 drive DMX 8 (Fade In 20), DMX 600 (no fade) and DMX 5 (Fade In 8, Fade
    // Out 8).
    rig.window.updateFixtureDmxValue_note(62, 127);
    rig.window.updateFixtureDmxValue_note(64, 90);
    rig.window.updateFixtureDmxValue_note(60, 100);
    // Red climbs 8 per tick toward 100 × 2 = 200, which needs 25 ticks, so after 18 ticks the
    // timer is still armed.
    for (int i = 0; i < 18; ++i)
        rig.tick();
    QVERIFY(rig.window.fadeTimer->isActive()); // the fade of Red is still under way
    // One poll takes in the changes, so the monitor paints the current values.
    rig.window.monitorView->pollChanges();
    // Layouts and repaints the changes above asked for are posted events: run them before the grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const QImage stage = rig.window.grab().toImage();
    const QImage monitor = rig.window.monitorView->grab().toImage();
    // The stage goes above and the monitor below, with 8 grey pixels between them, in an image as
    // wide as the wider of the two.
    QImage both(std::max(stage.width(), monitor.width()), stage.height() + monitor.height() + 8, QImage::Format_RGB32);
    both.fill(QColor(0x60, 0x60, 0x60));
    QPainter painter(&both);
    painter.drawImage(0, 0, stage);
    painter.drawImage(0, stage.height() + 8, monitor);
    painter.end();
    QVERIFY(both.save(folder + "/monitor.png"));
}

// QTEST_MAIN builds the QApplication that the window and its widgets need.
QTEST_MAIN(TestSimulationWindow)
#include "tst_simulationwindow.moc"
