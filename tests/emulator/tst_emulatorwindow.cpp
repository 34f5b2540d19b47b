// The emulator window's wiring: its controls, the Emulator menu, what the main window
// carries over to it, the message panel and the fixture details.
#include "../support/testsupport.h"

#include "aliasstore.h"
#include "combineddelegate.h"
#include "fixturedetailsdialog.h"
#include "globaldata.h"
#include "light_form.h"
#include "mainwindow.h"
#include "midilogfilter.h"
#include "midimessagelog.h"
#include "midimessagepanel.h"
#include "mytableview.h"
#include "progressbardelegate.h"
#include "ruletable.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Builds a fixture with one channel per SN in the given order. Each channel's DMX channel is ten
// times its SN, its remark is "r" plus the SN and its value is 0. The red channel is set to the
// first SN's DMX channel, so {7} gives channel 70 and red 70. An empty list leaves the red channel
// at its default.
LightFixture fixtureOn(const QString &name, const QList<int> &sns)
{
    LightFixture fixture;
    fixture.name = name;
    for (int sn : sns)
        fixture.channels << DmxChannel{sn, 10 * sn, QStringLiteral("r%1").arg(sn), 0};
    if (!sns.isEmpty())
        fixture.redDmxChannel = 10 * sns.first();
    return fixture;
}

// Stores the fixture in the shared GlobalData registry and marks each of its SNs as permanently
// used, as a decimal string. Tests that compare getPermanentlyUsedSNs depend on those string
// forms.
void registerFixture(const LightFixture &fixture)
{
    GlobalData::instance().addLightFixture(fixture);
    for (const DmxChannel &channel : fixture.channels)
        GlobalData::instance().addPermanentlyUsedSN(QString::number(channel.sn));
}

// Reads the SNs back from the registry rather than from a local copy, in channel order, so the
// result shows what the emulator changed.
QList<int> snsOf(const QString &name)
{
    QList<int> sns;
    for (const DmxChannel &channel : GlobalData::instance().getLightFixture(name).channels)
        sns << channel.sn;
    return sns;
}

// Selects rows first .. last and runs item `action` of the SN context menu.
void runRowCommand(Widget &w, int first, int last, int action)
{
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    view->selectionModel()->select(QItemSelection(w.ruleModel->index(first, 0), w.ruleModel->index(last, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    // The menu is built at the centre of the first selected row, and the unique_ptr deletes it on
    // return. The tests pass 0 for the insert command and 1 for the delete command.
    std::unique_ptr<QMenu> menu(view->createContextMenu(view->visualRect(w.ruleModel->index(first, 0)).center()));
    menu->actions().at(action)->trigger();
}

} // namespace

// Each slot gets a fresh scratch folder and FakeUser from init(); cleanup() releases them in the
// same order.
class TestEmulatorWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup()
    {
        scratch.reset();
        user.reset();
    }
    void controlsAndFileMenu();
    void formIsBuiltWhenFirstShown();
    void openShowsMaximizedWithMirrorsAndCoefficient();
    void updateRefreshesWithoutShowing();
    void ruleEditReachesFixturesAtOnceAndMirrorsAfterRefresh();
    void remarksFollowOnlyWithAutoUpdates();
    void insertingSeveralRowsShiftsByTheirNumber();
    void deletingRowsMovesUp();
    void deletingOnEmptyTableWarns();
    void closingTheMainWindowClosesTheEmulator();
    void messagePanelLogsWhileHidden();
    void messagePanelPausesAndFilters();
    void matchedRulesLightAndDoubleClickSelectsThem();
    void detailsShowChannelsAndBars();
    void detailsFollowNamesWithColonsAndRuleEdits();

private:
    std::unique_ptr<ScratchDir> scratch;
    // Records the message boxes that code under test would show; the warning tests read its boxes
    // and texts.
    std::unique_ptr<FakeUser> user;
};

void TestEmulatorWindow::init()
{
    // The old scratch folder goes first: it gives the working directory back as it found it.
    scratch.reset();
    user.reset();
    scratch = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    // The registry is a process-wide singleton, so fixtures and used SNs from an earlier slot
    // would otherwise leak into this one.
    GlobalData::instance().clearFixture();
    GlobalData::instance().clearPermanentlyUsedSNs();
}

void TestEmulatorWindow::controlsAndFileMenu()
{
    light_Form window;
    // Builds the form's widgets without showing it, so findChild can reach them.
    window.ensureBuilt();
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled"));
    const QList<QPair<const char *, const char *>> buttons{
        {"pushButton", "Add Fixture"}, {"pushButton_2", "Remove"}, {"pushButton_3", "test1"},
        {"pushButton_4", "test2"}, {"pushButton_5", "Connect"}, {"pushButton_7", "Show MIDI Message"}};
    for (const auto &[name, caption] : buttons) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QLatin1String(caption));
    }
    QCOMPARE(window.findChild<QCheckBox *>("checkBox_2")->text(), QStringLiteral("Show Note Keyboard"));
    // The channel selector offers 16 entries and starts on "1".
    QCOMPARE(window.findChild<QComboBox *>("comboBox_2")->count(), 16);
    QCOMPARE(window.findChild<QComboBox *>("comboBox_2")->currentText(), QStringLiteral("1"));
    auto *view = window.findChild<QGraphicsView *>("graphicsView");
    QCOMPARE(view->scene(), window.scene);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QCOMPARE(window.menuBar->actions().size(), 1);
    QMenu *file = window.menuBar->actions().first()->menu();
    QCOMPARE(window.menuBar->actions().first()->text(), QStringLiteral("File"));
    QStringList items;
    for (QAction *action : file->actions()) {
        items << action->text();
        action->trigger();   // exist and do nothing yet
    }
    QCOMPARE(items, (QStringList{"New Project", "Open Project", "Save Project", "Save Project As"}));
    // The dark menu bar is checked only through a colour substring in its style sheet.
    QVERIFY(window.menuBar->styleSheet().contains(QStringLiteral("#2a2a2a")));
}

void TestEmulatorWindow::formIsBuiltWhenFirstShown()
{
    light_Form window;
    // The form starts unbuilt, and a message added in that state must still be logged. The panel
    // shows it once show() has built the form.
    QVERIFY(!window.isBuilt());
    window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("64"));
    window.show();
    QVERIFY(window.isBuilt());
    window.on_pushButton_7_clicked();
    QCOMPARE(window.messagePanel->tableView->model()->rowCount(), 1);
}

void TestEmulatorWindow::openShowsMaximizedWithMirrorsAndCoefficient()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    // With exactly one row set to CC, the controller mirror is expected to hold one entry after
    // opening.
    w.ruleModel->setData(w.ruleModel->index(4, RuleTable::Status), QStringLiteral("CC"));
    QVERIFY(!w.emulatorWindow->isVisible());
    // Setting -1 first means the 1.0 checked below can only come from opening the window.
    w.emulatorWindow->coefficient = -1;
    w.menuWindow->ui->actionOpen->trigger();
    QVERIFY(w.emulatorWindow->isVisible());
    QVERIFY(w.emulatorWindow->windowState() & Qt::WindowMaximized);
    QCOMPARE(w.emulatorWindow->ruleMirror.size(), RuleTable::RowCount);
    QCOMPARE(w.emulatorWindow->controllerMirror.size(), 1);
    QCOMPARE(w.emulatorWindow->coefficient, 1.0);
    // The DMX monitor names channels with the main window's aliases.
    QStringList aliases(1024);
    aliases[11] = QStringLiteral("Front");
    w.aliasStore->setAliases(aliases);
    QCOMPARE(w.emulatorWindow->channelAliases().value(11), QStringLiteral("Front"));
}

void TestEmulatorWindow::updateRefreshesWithoutShowing()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    // Update refreshes the mirrors like Open does, but leaves the window hidden.
    w.menuWindow->ui->actionUpdate->trigger();
    QVERIFY(!w.emulatorWindow->isVisible());
    QCOMPARE(w.emulatorWindow->ruleMirror.size(), RuleTable::RowCount);
}

void TestEmulatorWindow::ruleEditReachesFixturesAtOnceAndMirrorsAfterRefresh()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    // Waits out any refresh queued while the rules were filled, so the pending flag checked next
    // comes only from the edit below.
    QTRY_VERIFY(!w.refreshPending);
    w.updatalightdata();
    registerFixture(fixtureOn(QStringLiteral("Spot"), {7}));

    // Row 6 holds SN 7, the Spot's only channel. Its DMX channel goes from 70 to 40, and the red
    // channel follows because it was that same channel.
    w.ruleModel->setData(w.ruleModel->index(6, RuleTable::Dmx), QStringLiteral("40"));
    QVERIFY(w.refreshPending);
    // The refresh is held back, whatever the machine's load, so that only the cell's own
    // forward can reach the fixtures; it comes through the thread pool and a queued call.
    w.refreshTimer->stop();
    QTRY_COMPARE(GlobalData::instance().getLightFixture(QStringLiteral("Spot")).channels.at(0).dmxChannel, 40);
    QCOMPARE(GlobalData::instance().getRedDmxChannel(QStringLiteral("Spot")), 40);
    // The refresh timer is stopped, so the mirror has not yet picked up the edit even though the
    // fixture has.
    QVERIFY(!w.emulatorWindow->ruleMirror.at(6).contains(QStringLiteral("column1")));
    // Restarting with zero delay releases the held refresh, which fills the mirror and clears the
    // pending flag.
    w.refreshTimer->start(0);
    QTRY_COMPARE(w.emulatorWindow->ruleMirror.at(6).value(QStringLiteral("column1")), QStringLiteral("40"));
    QVERIFY(!w.refreshPending);

    // A Fixed Value leaves the fixtures alone.
    w.ruleModel->setData(w.ruleModel->index(6, RuleTable::Fixed), QStringLiteral("200"));
    QTRY_VERIFY(!w.refreshPending);
    // Draining the thread pool and then the event queue lets any forward that the Fixed edit might
    // have started land before the check. This way the unchanged 40 proves no forward happened.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(GlobalData::instance().getLightFixture(QStringLiteral("Spot")).channels.at(0).dmxChannel, 40);
}

void TestEmulatorWindow::remarksFollowOnlyWithAutoUpdates()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    registerFixture(fixtureOn(QStringLiteral("Spot"), {5}));
    // Remark row 4 is SN 5, whose DMX channel is 50 under fixtureOn's rule.
    w.remarkModel->setData(w.remarkModel->index(4, 0), QStringLiteral("Front"));
    QCOMPARE(GlobalData::instance().getDmxChannelRemark(QStringLiteral("Spot"), 50), QStringLiteral("Front"));

    // Auto Updates starts on, and triggering it once turns emulatorAutoUpdate off. After that,
    // remark edits no longer reach the registry.
    w.menuWindow->ui->actionAuto_Updates->trigger();
    QVERIFY(!w.emulatorAutoUpdate);
    w.remarkModel->setData(w.remarkModel->index(4, 0), QStringLiteral("Back"));
    QCOMPARE(GlobalData::instance().getDmxChannelRemark(QStringLiteral("Spot"), 50), QStringLiteral("Front"));
}

void TestEmulatorWindow::insertingSeveralRowsShiftsByTheirNumber()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    registerFixture(fixtureOn(QStringLiteral("Spot"), {3, 5, 6, 9}));
    // Inserting at rows 4..6 adds three rows at SN 5. SNs of 5 and above move up by three: 5→8,
    // 6→9, 9→12, while 3 stays put.
    runRowCommand(w, 4, 6, 0);
    QCOMPARE(snsOf(QStringLiteral("Spot")), (QList<int>{3, 8, 9, 12}));
    QCOMPARE(GlobalData::instance().getPermanentlyUsedSNs(), (QSet<QString>{"3", "8", "9", "12"}));
}

void TestEmulatorWindow::deletingRowsMovesUp()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    registerFixture(fixtureOn(QStringLiteral("Spot"), {3, 5, 6, 9}));
    // Deleting rows 4..5 removes SNs 5 and 6 from the fixture. SN 9 moves up by the two deleted
    // rows to 7, and SN 3 is untouched.
    runRowCommand(w, 4, 5, 1);
    QCOMPARE(snsOf(QStringLiteral("Spot")), (QList<int>{3, 7}));
    QCOMPARE(GlobalData::instance().getPermanentlyUsedSNs(), (QSet<QString>{"3", "7"}));
    // A normal delete must not raise any message box.
    QVERIFY(user->boxes.isEmpty());
}

void TestEmulatorWindow::deletingOnEmptyTableWarns()
{
    QStandardItemModel rules(0, RuleTable::ColumnCount);
    light_Form window;
    window.setTableModel(&rules);
    // change_sn2 on a model with no rows must raise exactly one box, titled Warning, with this
    // text.
    window.change_sn2(0, 1);
    QCOMPARE(user->texts(), QStringList{QStringLiteral("Table model has no rows!")});
    QCOMPARE(user->boxes.first().title, QStringLiteral("Warning"));
}

void TestEmulatorWindow::closingTheMainWindowClosesTheEmulator()
{
    Widget w;
    w.show();
    // pushButton_4 opens the emulator window from the main window.
    w.on_pushButton_4_clicked();
    QVERIFY(w.emulatorWindow->isVisible());
    w.emulatorWindow->close();
    // Closing the emulator alone leaves the main window open.
    QVERIFY(w.isVisible());
    w.on_pushButton_4_clicked();
    // close() returning true means the main window accepted the close, and that takes the open
    // emulator down with it.
    QVERIFY(w.close());
    QVERIFY(!w.emulatorWindow->isVisible());
}

void TestEmulatorWindow::messagePanelLogsWhileHidden()
{
    light_Form window;
    window.ensureBuilt();
    // Both messages arrive while the panel is hidden and are still kept, so it shows two rows when
    // opened.
    window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("10"));
    window.addMessageToTable(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("11"));
    QVERIFY(!window.messagePanel->isVisible());
    window.findChild<QPushButton *>(QStringLiteral("pushButton_7"))->click();
    QVERIFY(window.messagePanel->isVisible());
    QVERIFY(window.messagePanel->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(window.messagePanel->windowTitle(), QStringLiteral("MIDI Message"));
    QCOMPARE(window.messagePanel->tableView->model()->rowCount(), 2);

    // Clear also resets the numbering: the next message is number 1 in column 0.
    window.messagePanel->clearButton->click();
    window.addMessageToTable(QStringLiteral("Note On"), 2, QStringLiteral("60"), QStringLiteral("100"));
    QAbstractItemModel *log = window.messagePanel->tableView->model();
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE(log->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(log->index(0, 1).data().toString(), QStringLiteral("Note On"));
}

void TestEmulatorWindow::messagePanelPausesAndFilters()
{
    light_Form window;
    window.on_pushButton_7_clicked();
    MidiMessagePanel *panel = window.messagePanel;
    const QAbstractItemModel *shown = panel->tableView->model();
    // Messages come in through the engine and reach the view later, hence QTRY_COMPARE. For the
    // note on channel 3, the status byte is 0x90 plus channel minus one, giving 92. Then 60 is 3C
    // and 100 is 64.
    window.engine.midiIn(*MidiMessage::controlChange(2, 7, 1), 0);
    window.engine.midiIn(*MidiMessage::noteOn(3, 60, 100), 0);
    QTRY_COMPARE(shown->rowCount(), 2);
    QCOMPARE(shown->index(1, MidiMessageLog::Direction).data().toString(), QStringLiteral("In"));
    QCOMPARE(shown->index(1, MidiMessageLog::Bytes).data().toString(), QStringLiteral("92 3C 64"));

    // Paused: the rows are kept, not shown, until resumed.
    panel->pauseButton->click();
    QVERIFY(panel->findChild<QLabel *>(QStringLiteral("pausedNote"))->isVisible());
    window.engine.midiIn(*MidiMessage::controlChange(2, 7, 2), 0);
    QVERIFY(!window.logFrameTimer->isActive());
    QCOMPARE(window.messageLog->waiting(), 1);
    QCOMPARE(shown->rowCount(), 2);
    panel->pauseButton->click();
    QTRY_COMPARE(shown->rowCount(), 3);

    // The CC filter keeps the two controller changes. Adding channel 3 leaves none, since both are
    // on channel 2. Going back to all kinds with channel 3 still set leaves only the note.
    panel->kindFilter->setCurrentIndex(panel->kindFilter->findData(int(MidiLogFilter::Kind::CC)));
    QCOMPARE(shown->rowCount(), 2);
    panel->channelFilter->setCurrentIndex(panel->channelFilter->findData(3));
    QCOMPARE(shown->rowCount(), 0);
    panel->kindFilter->setCurrentIndex(panel->kindFilter->findData(int(MidiLogFilter::Kind::All)));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, MidiMessageLog::Event).data().toString(), QStringLiteral("Note On"));
}

void TestEmulatorWindow::matchedRulesLightAndDoubleClickSelectsThem()
{
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    const QStringList cc7{"12", "CC", "7", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    // Rows 2 and 4 get the same rule, written into columns 1 to 9. Row 3 stays empty and serves as
    // the unmatched control.
    for (int row : {2, 4}) {
        for (int c = 0; c < cc7.size(); ++c)
            w.ruleModel->setData(w.ruleModel->index(row, c + 1), cc7.at(c));
    }
    // One controller change on channel 1, controller 7, should match both filled rows.
    w.emulatorWindow->engine.midiIn(*MidiMessage::controlChange(1, 7, 64), 0);
    // Both matched rows flash and row 3 does not; the next check waits for the flash to end on its
    // own.
    QTRY_VERIFY(w.delegate->isFlashing(2) && w.delegate->isFlashing(4));
    QVERIFY(!w.delegate->isFlashing(3));
    // Briefly: the rows go out by themselves.
    QTRY_VERIFY(!w.delegate->isFlashing(2) && !w.delegate->isFlashing(4));

    w.emulatorWindow->on_pushButton_7_clicked();
    QTableView *view = w.emulatorWindow->messagePanel->tableView;
    QTRY_COMPARE(view->model()->rowCount(), 1);
    const QModelIndex cell = view->model()->index(0, MidiMessageLog::Rules);
    // The Rules column lists matched rows counted from one, so rows 2 and 4 read "3, 5".
    QCOMPARE(cell.data().toString(), QStringLiteral("3, 5"));
    QSignalSpy requested(w.emulatorWindow, &light_Form::rulesRequested);
    // A double-click is a press first, as the view sees it.
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    // The double-click emits rulesRequested once. The rule table then makes the first match
    // current and selects both matches.
    QCOMPARE(requested.size(), 1);
    auto *rules = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    QCOMPARE(rules->currentIndex().row(), 2);
    QList<int> selected;
    for (const QModelIndex &index : rules->selectionModel()->selectedRows())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int>{2, 4}));
}

void TestEmulatorWindow::detailsShowChannelsAndBars()
{
    FixtureDetailsDialog details;
    details.setFixtureName(QStringLiteral("Spot"));
    // The second channel's DMX number 513 is shown as "512+1", with "2" held under Qt::UserRole +
    // 1.
    details.setChannelBindings(QString(), {DmxChannel{1, 12, QStringLiteral("Dim"), 255}, DmxChannel{2, 513, QString(), 128}});
    QStandardItemModel *model = details.getDetailsModel();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0, 1)->text(), QStringLiteral("12"));
    QCOMPARE(model->item(1, 1)->text(), QStringLiteral("512+1"));
    QCOMPARE(model->item(1, 1)->data(Qt::UserRole + 1).toString(), QStringLiteral("2"));
    QCOMPARE(model->item(0, 2)->text(), QStringLiteral("255"));
    // Detail rows are read-only; the name column is checked here.
    QVERIFY(!(model->item(0, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DMX Channel"));
    // Bar width scales the value over 255: 255 fills all 120 pixels and 128 gives 60. Text that is
    // not a number reads as 0.
    QCOMPARE(ProgressBarDelegate::barWidth(ProgressBarDelegate::valueOf(QStringLiteral("255")), 120), 120);
    QCOMPARE(ProgressBarDelegate::barWidth(ProgressBarDelegate::valueOf(QStringLiteral("128")), 120), 60);
    QCOMPARE(ProgressBarDelegate::valueOf(QStringLiteral("x")), 0);

    // Clearing empties the name and the rows, but the model pointer taken above stays valid and is
    // reused.
    details.clearAllData();
    QCOMPARE(details.getcurrentname(), QString());
    QCOMPARE(model->rowCount(), 0);
}

void TestEmulatorWindow::detailsFollowNamesWithColonsAndRuleEdits()
{
    QStandardItemModel rules(0, RuleTable::ColumnCount);
    RuleTable::fillEmptyRules(&rules);
    light_Form window;
    window.setTableModel(&rules);
    window.ensureBuilt();
    registerFixture(fixtureOn(QStringLiteral("Stage: left"), {7}));
    // A fixture name containing a colon must reach the dialog whole.
    window.showFixtureDetails(QStringLiteral("Stage: left"));
    QCOMPARE(window.detailsDialog->getcurrentname(), QStringLiteral("Stage: left"));

    // The edit on row 6 (SN 7) reaches the open dialog at once, changing its DMX column from 70 to
    // 40.
    window.change_table_data(6, RuleTable::Dmx, QStringLiteral("40"));
    QCOMPARE(window.detailsDialog->getDetailsModel()->item(0, 1)->text(), QStringLiteral("40"));
    // A remark change replaces the name column of the same detail row.
    window.changeremark(6, QStringLiteral("Spot left"));
    QCOMPARE(window.detailsDialog->getDetailsModel()->item(0, 0)->text(), QStringLiteral("Spot left"));

    // A refresh re-reads the registry for the fixture shown.
    LightFixture changed = GlobalData::instance().getLightFixture(QStringLiteral("Stage: left"));
    changed.channels.first().value = 99;
    GlobalData::instance().addLightFixture(changed);
    // Only the value was changed in the registry; the refresh must bring 99 into the value column.
    window.UpdateFixtureDetails();
    QCOMPARE(window.detailsDialog->getDetailsModel()->item(0, 2)->text(), QStringLiteral("99"));
}

QTEST_MAIN(TestEmulatorWindow)
#include "tst_emulatorwindow.moc"
