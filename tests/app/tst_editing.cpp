/*
 * Tests that drive Widget's edits through its EditHistory and check the Edit menu's place and
 * shortcuts, and that Undo and Redo follow the history and any open editor. Compound edits, such
 * as a naming convention change, an editor commit with a row fill, an alias rename and a clear,
 * must each make exactly one step. Note-name reformatting must make no step, reads and new tables
 * must reset the history, and undone cells must be forwarded to the emulator. Most edits go
 * through paste, which bypasses the system clipboard.
 */
#include "aliaseditdialog.h"
#include "aliasstore.h"
#include "edithistory.h"
#include "mainwindow.h"
#include "mytableview.h"
#include "ruletable.h"
#include "tableforwardrecorder.h"
#include "testsupport.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

using RuleTable::cellText;

// Texts of one complete rule across all ten columns, SN first; noteRule.mid(1) gives the nine
// columns pasted from column 1.
const QStringList noteRule = {"1", "1", "Note", "60 / C3", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};

// Pastes without the system clipboard: the rows go into the view's clipboardRows and are pasted
// starting at the cell (row, column).
void paste(Widget &w, int row, int column, const QList<QStringList> &cells)
{
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    view->clipboardRows = cells;
    view->setCurrentIndex(w.ruleModel->index(row, column));
    view->pasteSelection();
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editMenuSitsAfterFile();
    void actionsFollowTheHistory();
    void shortcutsUndoAndRedo();
    void namingChangeIsOneStep();
    void editorCommitWithRowFillIsOneStep();
    void rowFillAndPickAreOneStep_data();
    void rowFillAndPickAreOneStep();
    void aliasChangeIsOneStep();
    void clearIsOneStep();
    void sweepMakesNoStep();
    void loadsStartAFreshHistory_data();
    void loadsStartAFreshHistory();
    void undoneCellsReachTheEmulatorForward();
};

void TestEditing::editMenuSitsAfterFile()
{
    ScratchDir dir;
    Widget w;
    const QList<QAction *> menus = w.menuWindow->menuBar()->actions();
    QCOMPARE(menus.at(0)->text(), QStringLiteral("File"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("Edit"));
    QCOMPARE(menus.at(2)->text(), QStringLiteral("Setting"));
    const QList<QAction *> items = menus.at(1)->menu()->actions();
    // Undo and Redo lead; the find and check items follow them.
    QVERIFY(items.size() >= 2);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Undo"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("Redo"));
    QCOMPARE(items.at(0)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    QCOMPARE(items.at(1)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    // A fresh widget must start with a clean history.
    QVERIFY(w.editHistory->isClean());
}

void TestEditing::actionsFollowTheHistory()
{
    ScratchDir dir;
    Widget w;
    QAction *undo = w.menuWindow->ui->actionUndo;
    QAction *redo = w.menuWindow->ui->actionRedo;
    // Both actions start disabled, and each paste, undo and redo below flips them as the history
    // changes.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    RuleTable::fillEmptyRules(w.ruleModel);
    paste(w, 3, 1, {{"7"}});
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(cellText(w.ruleModel, 3, 1), QString());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(cellText(w.ruleModel, 3, 1), QStringLiteral("7"));

    // While an editor is open its step is not finished: nothing to undo yet.
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    w.show();
    view->setCurrentIndex(w.ruleModel->index(4, 1));
    // Opening an editor starts a step that stays open; moving the current cell to (9, 9) closes
    // the editor and ends the step, re-enabling Undo.
    view->edit(w.ruleModel->index(4, 1));
    QVERIFY(w.editHistory->inStep());
    QVERIFY(!undo->isEnabled());
    view->setCurrentIndex(w.ruleModel->index(9, 9));
    QVERIFY(!w.editHistory->inStep());
    QVERIFY(undo->isEnabled());
}

void TestEditing::shortcutsUndoAndRedo()
{
    ScratchDir dir;
    Widget w;
    w.show();
    // The window must be active so the key sequences below reach the view's shortcuts.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    RuleTable::fillEmptyRules(w.ruleModel);
    paste(w, 0, 2, {{"CC"}});
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    view->setFocus();
    QTest::keySequence(view, QKeySequence::Undo);
    QCOMPARE(cellText(w.ruleModel, 0, 2), QString());
    QTest::keySequence(view, QKeySequence::Redo);
    QCOMPARE(cellText(w.ruleModel, 0, 2), QStringLiteral("CC"));
}

void TestEditing::namingChangeIsOneStep()
{
    ScratchDir dir;
    Widget w;
    // cnum 1 is the convention that names note 60 "C3"; c4Action switches to 2, rewriting the Note
    // column as one history step.
    QCOMPARE(w.cnum, 1);
    RuleTable::insertReadRule(w.ruleModel, 0, noteRule);
    w.menuWindow->c4Action->trigger();
    QCOMPARE(cellText(w.ruleModel, 0, 3), QStringLiteral("60 / C4"));
    QCOMPARE(w.editHistory->count(), 1);

    QSignalSpy convention(&w, &Widget::cnum_change);
    // Undo must restore the cell, the widget's and the view's cnum, the checked C3 action and the
    // stored index, and emit cnum_change once with 1; cnum 1 pairs with stored index 0.
    w.editHistory->undo();
    QCOMPARE(cellText(w.ruleModel, 0, 3), QStringLiteral("60 / C3"));
    QCOMPARE(w.cnum, 1);
    QCOMPARE(w.findChild<MyTableView *>(QStringLiteral("tableView"))->cnum, 1);
    QVERIFY(w.menuWindow->c3Action->isChecked());
    QCOMPARE(convention.size(), 1);
    QCOMPARE(convention.first().first().toInt(), 1);
    QCOMPARE(QSettings("./config.ini", QSettings::IniFormat).value("selectedActionIndex").toInt(), 0);

    w.editHistory->redo();
    QCOMPARE(cellText(w.ruleModel, 0, 3), QStringLiteral("60 / C4"));
    QCOMPARE(w.cnum, 2);
    QVERIFY(w.menuWindow->c4Action->isChecked());

    // Choosing the convention already in use changes nothing and records nothing.
    w.menuWindow->c4Action->trigger();
    QCOMPARE(w.editHistory->count(), 1);
}

void TestEditing::editorCommitWithRowFillIsOneStep()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.show();
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    const QModelIndex dmx = w.ruleModel->index(0, RuleTable::Dmx);
    view->setCurrentIndex(dmx);
    view->edit(dmx);
    // The Dmx editor is a combo box opened in place; the test needs it to send keys.
    auto *editor = qobject_cast<QComboBox *>(view->indexWidget(dmx));
    QVERIFY(editor);
    // Picking "2" fills the empty row at once; the pick itself is written on commit.
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(cellText(w.ruleModel, 0, RuleTable::Status), QStringLiteral("Note"));
    // The row fill is already in the model, yet no step is counted until the editor commits, which
    // moving the current cell to row 5 forces.
    QCOMPARE(w.editHistory->count(), 0);
    view->setCurrentIndex(w.ruleModel->index(5, RuleTable::Enable));
    const QStringList filled = {"1", "2", "Note", "0 / C-2", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 0), filled);
    QCOMPARE(w.editHistory->count(), 1);

    w.menuWindow->ui->actionUndo->trigger();
    // Undo leaves only the SN of row 0, so fill and pick went back as one step.
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 0), (QStringList{"1", "", "", "", "", "", "", "", "", ""}));
    w.menuWindow->ui->actionRedo->trigger();
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 0), filled);

    // An editor still open when the window goes commits into a history that goes with it.
    view->setCurrentIndex(w.ruleModel->index(1, RuleTable::Status));
    view->edit(w.ruleModel->index(1, RuleTable::Status));
    QVERIFY(w.editHistory->inStep());
}

void TestEditing::rowFillAndPickAreOneStep_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("F2, then Down") << false;
    QTest::newRow("typing opens the editor") << true;
}

// In an empty row under a rule, a Status picked with the keyboard fills the row: Esc takes
// the whole fill back, a commit keeps it as one step, and the title says it is unsaved.
void TestEditing::rowFillAndPickAreOneStep()
{
    QFETCH(bool, typed);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    // Rows 0 and 1 hold note rules differing only in DMX, 1 and 7; setClean then marks this state
    // saved, and the title read here is the saved-state baseline.
    paste(w, 0, 1, {noteRule.mid(1)});
    QStringList seven = noteRule.mid(1);
    seven[0] = "7";
    paste(w, 1, 1, {seven});
    w.editHistory->setClean();
    QCOMPARE(w.editHistory->count(), 2);
    const QString title = w.windowTitle();
    const QModelIndex status = w.ruleModel->index(2, RuleTable::Status);
    // Row 2 has only its SN, so a Status pick there fills the row from the rule above.
    const QStringList empty = {"3", "", "", "", "", "", "", "", "", ""};

    // Either presses C on the view, opening the editor by typing, or opens it with F2 and moves
    // its choice with Down; returns the editor, or null if none opened.
    const auto pickStatus = [&] {
        view->setFocus();
        view->setCurrentIndex(status);
        if (typed) {
            QTest::keyClick(view, Qt::Key_C);
        } else {
            QTest::keyClick(view, Qt::Key_F2);
            QTest::keyClick(view->indexWidget(status), Qt::Key_Down);
        }
        return qobject_cast<QComboBox *>(view->indexWidget(status));
    };
    QComboBox *editor = pickStatus();
    QVERIFY(editor);
    // While the editor is still open, the row already shows DMX 7, copied from row 1.
    QCOMPARE(cellText(w.ruleModel, 2, RuleTable::Dmx), QStringLiteral("7"));
    // After Esc the row must match empty, the count stay at 2 and the title stay the saved one.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!view->indexWidget(status));
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 2), empty);
    QCOMPARE(w.editHistory->count(), 2);
    QCOMPARE(w.windowTitle(), title);

    editor = pickStatus();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes through the event loop, so the test polls for it.
    QTRY_VERIFY(!view->indexWidget(status));
    const QStringList filled = RuleTable::rowTexts(w.ruleModel, 2);
    // Typing C must pick CC, Down must pick AT, and no cell of the row may stay empty.
    QCOMPARE(filled.at(RuleTable::Status), typed ? QStringLiteral("CC") : QStringLiteral("AT"));
    QVERIFY(!filled.contains(QString()));
    QCOMPARE(w.editHistory->count(), 3);
    QVERIFY(w.windowTitle().contains('*'));

    // One undo must empty row 2 and leave row 1; the history is back at its clean point, so the
    // title returns to the baseline.
    w.editHistory->undo();
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 2), empty);
    QCOMPARE(cellText(w.ruleModel, 1, RuleTable::Dmx), QStringLiteral("7"));
    QCOMPARE(w.windowTitle(), title);
}

void TestEditing::aliasChangeIsOneStep()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, RuleTable::Dmx)->setText(QStringLiteral("12"));
    w.ruleModel->item(1, RuleTable::Dmx)->setText(QStringLiteral("12"));
    auto answer = [](bool ok) {
        return [ok](AliasEditDialog &dialog) {
            // Row 11 of the alias model renames DMX 12, as the "12-Spot" check shows; the dialog
            // is then accepted or rejected and its result returned.
            dialog.aliasModel()->item(11, 1)->setText(QStringLiteral("Spot"));
            ok ? dialog.onOkClicked() : dialog.reject();
            return dialog.result();
        };
    };
    w.aliasStore->runDialog = answer(false);
    // A rejected dialog must record no step.
    w.changmarkname();
    QCOMPARE(w.editHistory->count(), 0);

    w.aliasStore->runDialog = answer(true);
    w.changmarkname();
    QCOMPARE(cellText(w.ruleModel, 1, RuleTable::Dmx), QStringLiteral("12-Spot"));
    QCOMPARE(w.editHistory->count(), 1);
    // One undo must restore both rows that shared DMX 12.
    w.editHistory->undo();
    QCOMPARE(cellText(w.ruleModel, 0, RuleTable::Dmx), QStringLiteral("12"));
    QCOMPARE(cellText(w.ruleModel, 1, RuleTable::Dmx), QStringLiteral("12"));
}

void TestEditing::clearIsOneStep()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    paste(w, 0, 1, {noteRule.mid(1), noteRule.mid(1)});
    w.remarkModel->item(1)->setText(QStringLiteral("wash"));
    // Steps are counted after the paste so only the clear's own step is added; one undo must bring
    // back both rules and remark.
    const int steps = w.editHistory->count();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("clearButton")), Qt::LeftButton);
    QTRY_VERIFY(cellText(w.ruleModel, 1, 2).isEmpty());
    QCOMPARE(w.editHistory->count(), steps + 1);
    w.editHistory->undo();
    QCOMPARE(cellText(w.ruleModel, 1, 2), QStringLiteral("Note"));
    QCOMPARE(cellText(w.remarkModel, 1, 0), QStringLiteral("wash"));
    w.editHistory->redo();
    QVERIFY(cellText(w.ruleModel, 0, 1).isEmpty());
    QVERIFY(cellText(w.remarkModel, 1, 0).isEmpty());
}

void TestEditing::sweepMakesNoStep()
{
    ScratchDir dir;
    Widget w;
    RuleTable::insertReadRule(w.ruleModel, 0, {"1", "1", "Note", "60", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    // The bare "60" becomes "60 / C3" only after events are processed, and that rewrite must leave
    // no step and Undo disabled.
    QTRY_COMPARE(cellText(w.ruleModel, 0, 3), QStringLiteral("60 / C3"));
    QCOMPARE(w.editHistory->count(), 0);
    QVERIFY(!w.menuWindow->ui->actionUndo->isEnabled());
}

void TestEditing::loadsStartAFreshHistory_data()
{
    QTest::addColumn<QString>("load");
    QTest::newRow("read empties the rule model") << "read";
    QTest::newRow("new table") << "new";
}

void TestEditing::loadsStartAFreshHistory()
{
    QFETCH(QString, load);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    paste(w, 0, 1, {{"9"}});
    QVERIFY(!w.editHistory->isClean());
    // Both loads must leave an empty, clean history and emit cleanChanged exactly once.
    QSignalSpy clean(w.editHistory, &EditHistory::cleanChanged);
    if (load == QLatin1String("read"))
        w.ruleModel->removeRows(0, w.ruleModel->rowCount());
    else {
        user.answer = 1; // "Discard" the unsaved paste
        w.new_table();
    }
    QCOMPARE(w.editHistory->count(), 0);
    QVERIFY(w.editHistory->isClean());
    QCOMPARE(clean.size(), 1);
    QVERIFY(!w.menuWindow->ui->actionUndo->isEnabled());
}

void TestEditing::undoneCellsReachTheEmulatorForward()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    TableForwardRecorder forwarded(&w);
    // Setting the cell directly is forwarded too, so with the paste two calls are expected; the
    // undo must forward a third with row 5, column 1 and the old text 12.
    w.ruleModel->item(5, 1)->setText(QStringLiteral("12"));
    paste(w, 5, 1, {{"13"}});
    QTRY_COMPARE(forwarded.calls.size(), 2);
    w.editHistory->undo();
    QTRY_COMPARE(forwarded.calls.size(), 3);
    QCOMPARE(forwarded.calls.last(), (QList<QVariant>{5, 1, QStringLiteral("12")}));
}

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
