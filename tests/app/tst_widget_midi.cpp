// MIDI learn and the MIDI input chooser in the main window: the wiring from an incoming
// message to the armed row, the undo step, the status line, the row mark and the rule check.
#include "checkpanel.h"
#include "combineddelegate.h"
#include "edithistory.h"
#include "fakemidisource.h"
#include "light_form.h"
#include "mainwindow.h"
#include "midiinput.h"
#include "midiinputchooser.h"
#include "midilearncontrol.h"
#include "mytableview.h"
#include "rulecheck.h"
#include "ruletable.h"
#include "testsupport.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Writes cells 1 onward through setData; cell 0 is skipped. In rowTexts that column reads row+1,
// so callers pass it only to mirror a full row, and row 11 shows "12".
void setRule(Widget &w, int row, const QStringList &cells)
{
    for (int c = 1; c < cells.size(); ++c)
        w.ruleModel->setData(w.ruleModel->index(row, c), cells.at(c));
}

// A window whose stored MIDI input "pads" is plugged in, with a table of empty rules.
struct Shown
{
    Shown()
    {
        {
            // The inner scope destroys the QSettings object, so "pads" is written before the
            // Widget reads midiInput.
            QSettings config(QStringLiteral("./config.ini"), QSettings::IniFormat);
            config.setValue(QStringLiteral("midiInput"), QStringLiteral("pads"));
        }
        // The fake service lists two sources and is installed before the Widget exists, so the
        // stored "pads" input is opened at start.
        midi.names = {"keys", "pads"};
        midi.install();
        w = std::make_unique<Widget>();
        // Under this convention, note 60 reads "60 / C4" in the learned rows.
        w->restoreConvention(2);
        RuleTable::fillEmptyRules(w->ruleModel);
        // Filling the table would otherwise leave entries in the history; the tests count undo
        // steps from zero.
        w->editHistory->clear();
        rules = w->findChild<MyTableView *>(QStringLiteral("tableView"));
    }
    QAction *action(const char *name) const { return w->menuWindow->findChild<QAction *>(QString::fromLatin1(name)); }
    // Sets the current index in the Status column, which is the row that the learn actions arm.
    void select(int row) { rules->setCurrentIndex(w->ruleModel->index(row, RuleTable::Status)); }
    QStringList row(int r) const { return RuleTable::rowTexts(w->ruleModel, r); }
    // Empty while the label is hidden, so tests can compare it with QString() once learning stops.
    QString notice() const { return w->midiNotice->isVisibleTo(w.get()) ? w->midiNotice->text() : QString(); }
    // Everything played so far has been handed over: a program change (which learn ignores)
    // is played last and awaited, and the input keeps the order.
    void settle()
    {
        bool marked = false;
        const auto seen = QObject::connect(w->midiInput, &MidiInput::received, w.get(),
                                           [&marked](const QList<MidiInputQueue::Entry> &batch) {
                                               for (const MidiInputQueue::Entry &e : batch)
                                                   marked = marked || e.message == *MidiMessage::programChange(16, 127);
                                           });
        // CF7F is a program change on channel 16 with value 127, the message matched above. Learn
        // ignores it, so waiting for it does not touch any row.
        midi.playHex("CF7F");
        QTRY_VERIFY(marked);
        QObject::disconnect(seen);
    }

    // Members are destroyed in reverse order, so the Widget goes before the fake service, the fake
    // user and the scratch folder.
    ScratchDir scratch;
    FakeUser user;
    FakeMidiService midi;
    std::unique_ptr<Widget> w;
    MyTableView *rules = nullptr;
};

} // namespace

class TestWidgetMidi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedInputOpensAtStart();
    void learnFillsTheRowAsOneUndoStep();
    void ignoredMessagesKeepTheRowArmed();
    void learnInARowUntilEsc();
    void conflictIsNamedAndChecked();
    void otherEditsDisarm();
    void chooserListsSourcesAndKeepsTheChoice();
    void noServiceIsSaidInTheChooser();
    void emulatorChoosesTheSameInput();
    void learnAndEmulatorBothHearAMessage();
};

void TestWidgetMidi::storedInputOpensAtStart()
{
    Shown s;
    // The stored choice "pads" is open at start, with exactly one open on the fake service.
    QCOMPARE(s.w->midiInput->state(), MidiInput::State::Open);
    QCOMPARE(s.midi.opened, 1);
}

void TestWidgetMidi::learnFillsTheRowAsOneUndoStep()
{
    Shown s;
    setRule(*s.w, 11, {"12", "101", "Note", "1 / C#-1", "ALL", "200", "3", "4", "ON", "OFF"});
    s.w->editHistory->clear();
    s.select(11);
    s.action("actionLearn_from_MIDI")->trigger();
    QCOMPARE(s.notice(), QStringLiteral("Learning SN 12: play a note or move a control (Esc to stop)"));
    QVERIFY(s.w->delegate->isLearning(11));
    QVERIFY(!s.w->delegate->isLearning(12));

    // A control change for controller 7 on channel 3 replaces only the type, controller and
    // channel cells and keeps the rest. It disarms the row and adds one undo step named after the
    // row's SN.
    s.midi.playHex("B2077F");
    QTRY_COMPARE(s.row(11), (QStringList{"12", "101", "CC", "7", "3", "200", "3", "4", "ON", "OFF"}));
    QVERIFY(!s.w->delegate->isLearning(11));
    QCOMPARE(s.notice(), QStringLiteral("Learned SN 12: CC 7, channel 3"));
    QCOMPARE(s.w->editHistory->count(), 1);
    QCOMPARE(s.w->menuWindow->ui->actionUndo->text(), QStringLiteral("Undo Learn SN 12"));
    // Learn is over: a second message changes nothing.
    s.midi.playHex("B00505");
    s.settle();
    QCOMPARE(s.row(11).at(RuleTable::Controller), QStringLiteral("7"));

    // Undo puts back the whole earlier row, Note included.
    s.w->menuWindow->ui->actionUndo->trigger();
    QCOMPARE(s.row(11), (QStringList{"12", "101", "Note", "1 / C#-1", "ALL", "200", "3", "4", "ON", "OFF"}));
}

void TestWidgetMidi::ignoredMessagesKeepTheRowArmed()
{
    Shown s;
    s.select(3);
    s.action("actionLearn_from_MIDI")->trigger();
    // Clock, active sensing, a note-on with velocity 0, a note-off, SysEx and a program change are
    // all ignored, and the row stays empty and armed.
    for (const char *hex : {"F8", "FE", "903C00", "803C40", "F07E7F0901F7", "C105"})
        s.midi.playHex(hex);
    s.settle();
    QCOMPARE(s.row(3), QStringList({"4", "", "", "", "", "", "", "", "", ""}));
    QVERIFY(s.w->delegate->isLearning(3));
    // A note-on for note 60 on channel 16 fills the row.
    s.midi.playHex("9F3C40");
    QTRY_COMPARE(s.row(3), (QStringList{"4", "1", "Note", "60 / C4", "16", "OFF", "OFF", "OFF", "OFF", "ON"}));
}

void TestWidgetMidi::learnInARowUntilEsc()
{
    Shown s;
    s.select(0);
    // Each learned message fills the current row and moves on to the next one. Three messages give
    // three rows and three undo steps, and leave row 3 armed; the A0 message is learned as "AT".
    s.action("actionLearn_in_a_Row")->trigger();
    s.midi.playHex("B00101");
    s.midi.playHex("A03C40");
    s.midi.playHex("90407F");
    QTRY_COMPARE(s.row(2).at(RuleTable::Status), QStringLiteral("Note"));
    QCOMPARE(s.row(0).mid(2, 3), (QStringList{"CC", "1", "1"}));
    QCOMPARE(s.row(1).mid(2, 3), (QStringList{"AT", "60 / C4", "1"}));
    QCOMPARE(s.row(2).mid(2, 3), (QStringList{"Note", "64 / E4", "1"}));
    QCOMPARE(s.w->editHistory->count(), 3);
    QCOMPARE(s.rules->currentIndex().row(), 3);
    QVERIFY(s.w->delegate->isLearning(3));
    QVERIFY(s.notice().endsWith(QStringLiteral("Learning SN 4: play a note or move a control (Esc to stop)")));

    QAction *stop = s.action("actionStop_Learning");
    QVERIFY(stop->isEnabled());
    QCOMPARE(stop->shortcut(), QKeySequence(Qt::Key_Escape));
    // Esc stops learning: the action is disabled, the notice clears, and later messages change
    // nothing.
    stop->trigger();
    QVERIFY(!s.w->delegate->isLearning(3));
    QVERIFY(!stop->isEnabled());
    QCOMPARE(s.notice(), QString());
    s.midi.playHex("B00909");
    s.settle();
    QVERIFY(s.row(3).at(RuleTable::Status).isEmpty());
}

void TestWidgetMidi::conflictIsNamedAndChecked()
{
    Shown s;
    // Row 411 already maps CC 7, channel 3 to DMX 101. Learning the same message into row 11,
    // which has the same DMX, names the other SN in the notice, and the rule check marks both rows
    // as a conflict.
    setRule(*s.w, 411, {"412", "101", "CC", "7", "3", "OFF", "OFF", "OFF", "OFF", "ON"});
    setRule(*s.w, 11, {"12", "101", "Note", "1 / C#-1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    s.select(11);
    s.action("actionLearn_from_MIDI")->trigger();
    s.midi.playHex("B2077F");
    QTRY_COMPARE(s.notice(), QStringLiteral("CC 7, channel 3 already drives DMX 101 in SN 412"));
    const RuleCheck &check = s.w->checkPanel->check();
    QTRY_COMPARE(check.strongest(11), std::optional<RuleCheck::Kind>(RuleCheck::Conflict));
    QCOMPARE(check.strongest(411), std::optional<RuleCheck::Kind>(RuleCheck::Conflict));
}

void TestWidgetMidi::otherEditsDisarm()
{
    Shown s;
    s.select(5);
    s.action("actionLearn_from_MIDI")->trigger();
    // An edit in another row disarms learning.
    s.w->ruleModel->setData(s.w->ruleModel->index(9, RuleTable::Dmx), QStringLiteral("3"));
    QVERIFY(!s.w->delegate->isLearning(5));

    s.action("actionLearn_from_MIDI")->trigger();
    QVERIFY(s.w->delegate->isLearning(5));
    // Opening an editor in the armed row disarms it too.
    s.rules->edit(s.w->ruleModel->index(5, RuleTable::Fixed));
    QVERIFY(!s.w->delegate->isLearning(5));
    s.midi.playHex("B00101");
    s.settle();
    QVERIFY(s.row(5).at(RuleTable::Status).isEmpty());
}

void TestWidgetMidi::chooserListsSourcesAndKeepsTheChoice()
{
    Shown s;
    auto *menu = s.w->menuWindow->findChild<QMenu *>(QStringLiteral("menuMIDI_Input"));
    QVERIFY(menu);
    QVERIFY(s.w->menuWindow->ui->menuSetting->actions().contains(menu->menuAction()));
    // The menu's entries are built when it is about to show. They list None, the program's own
    // port and then the sources, with the stored "pads" checked.
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            texts << item->text();
    }
    QCOMPARE(texts, (QStringList{"None", "Lumetra MIDI In (other programs connect to it)", "keys", "pads"}));
    QVERIFY(menu->actions().last()->isChecked());

    // Choosing None closes the input, drops the fake's handler and stores an empty choice.
    menu->actions().first()->trigger();
    QCOMPARE(s.w->midiInput->state(), MidiInput::State::Closed);
    QVERIFY(!s.midi.handler);
    QCOMPARE(QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat).value("midiInput").toString(), QString());
    s.w->chooseMidiInput(QStringLiteral("keys"));
    QCOMPARE(s.midi.opened, 0);
    // The choice is written to config.ini at once.
    QCOMPARE(QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat).value("midiInput").toString(), QStringLiteral("keys"));
}

void TestWidgetMidi::noServiceIsSaidInTheChooser()
{
    Shown s;
    // With no service, the menu holds only two entries, and the second is a disabled explanation.
    // No message box is raised.
    s.midi.available = false;
    auto *menu = s.w->menuWindow->findChild<QMenu *>(QStringLiteral("menuMIDI_Input"));
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("No MIDI service: neither the ALSA sequencer nor a JACK server is running"));
    QVERIFY(!menu->actions().at(1)->isEnabled());
    QCOMPARE(s.user.boxes.size(), 0);
}

void TestWidgetMidi::emulatorChoosesTheSameInput()
{
    Shown s;
    // ensureBuilt is called before the chooser is read. The chooser starts on the main window's
    // stored input, with thru off.
    s.w->emulatorWindow->ensureBuilt();
    MidiInputChooser *chooser = s.w->emulatorWindow->midiInputChooser;
    QCOMPARE(chooser->inputBox->currentText(), QStringLiteral("pads"));
    QVERIFY(!chooser->thru());

    const int keys = chooser->inputBox->findText(QStringLiteral("keys"));
    chooser->inputBox->setCurrentIndex(keys);
    // A choice made in the emulator drives the same MidiInput and is stored under the same key.
    Q_EMIT chooser->inputBox->activated(keys);
    QCOMPARE(s.w->midiInput->chosen(), QStringLiteral("keys"));
    QCOMPARE(s.midi.opened, 0);
    QSettings config(QStringLiteral("./config.ini"), QSettings::IniFormat);
    QCOMPARE(config.value("midiInput").toString(), QStringLiteral("keys"));

    // Chosen in the main window, the emulator's list shows it at once.
    s.w->chooseMidiInput(QString());
    QCOMPARE(chooser->inputBox->currentText(), QStringLiteral("None"));

    // The thru checkbox is saved as emulatorMidiThru, and a new light_Form reads it back.
    chooser->thruBox->click();
    config.sync();
    QCOMPARE(config.value("emulatorMidiThru").toBool(), true);
    light_Form again;
    again.ensureBuilt();
    QVERIFY(again.midiInputChooser->thru());
}

void TestWidgetMidi::learnAndEmulatorBothHearAMessage()
{
    Shown s;
    s.w->emulatorWindow->ensureBuilt();
    s.select(4);
    s.action("actionLearn_from_MIDI")->trigger();
    // One message reaches both learn and the emulator. The row learns CC 7, and fader 7 takes the
    // value 0x5A.
    s.midi.playHex("B0075A");
    QTRY_COMPARE(s.row(4).at(RuleTable::Status), QStringLiteral("CC"));
    QCOMPARE(s.row(4).at(RuleTable::Controller), QStringLiteral("7"));
    QCOMPARE(s.w->emulatorWindow->faderSliders.at(7)->value(), 0x5A);
}

QTEST_MAIN(TestWidgetMidi)
#include "tst_widget_midi.moc"
