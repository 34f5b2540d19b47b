// The find bar, Go to SN and "Hide empty rows" driven by keys, as a user would.
#include "checkpanel.h"
#include "combineddelegate.h"
#include "comparebar.h"
#include "edithistory.h"
#include "tableedits.h"
#include "statusline.h"
#include "findbar.h"
#include "mytableview.h"
#include "mytableview2.h"
#include "ruletable.h"
#include "testsupport.h"
#include "widget.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTest>

// Tests the table view's find bar, Go to SN, hiding empty rows, the rule check panel, the status
// line, copy and paste, and CSV and JSON import and export.
class TestWidgetSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findStepsThroughMatches();
    void refusedQueryIsShown();
    void matchesFollowEdits();
    void goToSn_data();
    void goToSn();
    void hideEmptyRows();
    void checkMarksConflictsLive();
    void checkListJumpsToRow();
    void emptyEnableIsNoFinding();
    void statusLineFollowsTableAndFile();
    void copyPutsTabSeparatedText();
    void pasteFromSpreadsheet();
    void csvRoundTrip();
    void csvImportReportsRefusedLines();
    void jsonRoundTrip();
    void fileDialogsStartWhereTheirKindWasLastUsed();
    // Pictures for the README, taken only when LUMETRA_SCREENSHOTS names a folder.
    void screenshots();
};

namespace {

// Writes columns 1 to 9 of a row; column 0 (the SN) is left alone, and cells[0] is there only to
// keep the indexes aligned with the columns.
void setRule(Widget &w, int row, const QString &dmx, const QString &status, const QString &controller)
{
    const QStringList cells{QString::number(row + 1), dmx, status, controller, "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    for (int c = 1; c < cells.size(); ++c)
        w.ruleModel->setData(w.ruleModel->index(row, c), cells.at(c));
}

// A shown window with three rules: DMX 12 in rows 5 and 40, DMX 7 in row 100.
struct Shown
{
    ScratchDir scratch;
    FakeUser user;
    Widget w;
    MyTableView *rules = nullptr;
    Shown()
    {
        // The rows below name note 60 "C4".
        w.restoreConvention(2);
        // Fills every slot so that all 3072 rows exist before the three rules are set.
        RuleTable::fillEmptyRules(w.ruleModel);
        setRule(w, 5, "12", "Note", "60 / C4");
        setRule(w, 40, "12", "CC", "7");
        setRule(w, 100, "7", "AT", "60 / C4");
        w.show();
        rules = w.findChild<MyTableView *>(QStringLiteral("tableView"));
        // Focus on the rules view so that key clicks reach it.
        rules->setFocus();
    }
    // Row of the view's current cell; -1 when there is none.
    int current() const { return rules->currentIndex().row(); }
};

} // namespace

void TestWidgetSheet::findStepsThroughMatches()
{
    Shown s;
    // Shortcuts reach only an active window.
    QVERIFY(QTest::qWaitForWindowActive(&s.w));
    QVERIFY(!s.w.findBar->isVisible());
    QTest::keyClick(&s.w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(s.w.findBar->isVisible());
    QTRY_VERIFY(s.w.findBar->queryField->hasFocus());
    QTest::keyClicks(s.w.findBar->queryField, "12");
    // Only the two DMX 12 rules match; row 11, whose SN reads 12, does not.
    QCOMPARE(s.w.findBar->matches(), (QList<int>{5, 40}));
    QVERIFY(s.w.delegate->isHighlighted(40));
    QVERIFY(!s.w.delegate->isHighlighted(100));
    QCOMPARE(s.w.findBar->statusLabel->text(), QStringLiteral("2 matching rows"));

    // Return in the query field jumps to the first match.
    QTest::keyClick(s.w.findBar->queryField, Qt::Key_Return);
    QCOMPARE(s.current(), 5);
    QTest::keyClick(&s.w, Qt::Key_F3);
    QCOMPARE(s.current(), 40);
    QTest::keyClick(&s.w, Qt::Key_F3);
    // F3 past the last match wraps to the first.
    QCOMPARE(s.current(), 5);  // wraps
    // Shift+F3 steps backward, wrapping from row 5 to row 40.
    QTest::keyClick(&s.w, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(s.current(), 40);

    // Escape closes the bar and drops both the matches and the highlighting.
    QTest::keyClick(s.w.findBar->queryField, Qt::Key_Escape);
    QVERIFY(!s.w.findBar->isVisible());
    QVERIFY(s.w.findBar->matches().isEmpty());
    QVERIFY(!s.w.delegate->isHighlighted(40));
}

void TestWidgetSheet::refusedQueryIsShown()
{
    Shown s;
    s.w.findBar->openFind();
    // A number outside the channel range is refused with a message instead of being searched for.
    s.w.findBar->queryField->setText("1025");
    QVERIFY(s.w.findBar->matches().isEmpty());
    QCOMPARE(s.w.findBar->statusLabel->text(), QStringLiteral("DMX channels run from 1 to 1024."));
    s.w.findBar->queryField->setText("Note 1");
    QCOMPARE(s.w.findBar->statusLabel->text(), QStringLiteral("No matching rule"));
}

void TestWidgetSheet::matchesFollowEdits()
{
    Shown s;
    s.w.findBar->openFind();
    s.w.findBar->queryField->setText("AT");
    QCOMPARE(s.w.findBar->matches(), (QList<int>{100}));
    setRule(s.w, 7, "3", "AT", "61 / C#4");
    // QTRY, because the matches are updated after the edit.
    QTRY_COMPARE(s.w.findBar->matches(), (QList<int>{7, 100}));
    // A remark holding the text is found as well.
    s.w.remarkModel->setData(s.w.remarkModel->index(9, 0), "fog machine");
    // "FOG" finds "fog machine", so the search ignores case.
    s.w.findBar->queryField->setText("FOG");
    QCOMPARE(s.w.findBar->matches(), (QList<int>{9}));

    // The match lights up in the remark table too, where the text was found.
    auto *remarks = s.w.findChild<MyTableView2 *>(QStringLiteral("tableView_2"));
    // Scrolled into view so the cell is painted in the grab.
    remarks->scrollTo(s.w.remarkModel->index(9, 0));
    // Grabs the remark viewport and reads the pixel 2 px inside the cell's left edge, at its
    // vertical centre.
    const auto fillAt = [remarks](int row) {
        const QRect cell = remarks->visualRect(remarks->model()->index(row, 0));
        return remarks->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.center().y());
    };
    // The matched row is painted differently from its neighbour, and differently again once the
    // query is cleared.
    QCOMPARE(fillAt(9), QColor(0xF2, 0xD5, 0x5C));
    QCOMPARE(fillAt(8), QColor(0xB5, 0xB5, 0xB5));
    s.w.findBar->queryField->clear();
    QCOMPARE(fillAt(9), QColor(0x4F, 0x4F, 0x4F));
}

void TestWidgetSheet::goToSn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("status");
    // SN values 1 to 3072 map to rows 0 to 3071; anything else keeps the current row and shows a
    // message.
    QTest::newRow("first") << "1" << 0 << "";
    QTest::newRow("last") << "3072" << 3071 << "";
    QTest::newRow("past the end") << "3073" << -1 << "No row has SN \"3073\"";
    QTest::newRow("not a number") << "ten" << -1 << "No row has SN \"ten\"";
}

void TestWidgetSheet::goToSn()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, status);
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.w));
    QTest::keyClick(&s.w, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(s.w.findBar->snField->hasFocus());
    const int before = s.current();
    QTest::keyClicks(s.w.findBar->snField, typed);
    QTest::keyClick(s.w.findBar->snField, Qt::Key_Return);
    // A refused SN leaves the current cell where it was.
    QCOMPARE(s.current(), row < 0 ? before : row);
    QCOMPARE(s.w.findBar->statusLabel->text(), status);
}

void TestWidgetSheet::hideEmptyRows()
{
    Shown s;
    auto *remarks = s.w.findChild<MyTableView2 *>(QStringLiteral("tableView_2"));
    // A remark alone keeps row 9 visible.
    s.w.remarkModel->setData(s.w.remarkModel->index(9, 0), "spare");
    s.w.findBar->openFind();
    s.w.findBar->hideEmptyBox->click();
    // Rows with neither a rule nor a remark are hidden in both views.
    for (int r : {0, 6, 3071}) {
        QVERIFY(s.rules->isRowHidden(r));
        QVERIFY(remarks->isRowHidden(r));
    }
    for (int r : {5, 9, 40, 100}) {
        QVERIFY(!s.rules->isRowHidden(r));
        QVERIFY(!remarks->isRowHidden(r));
    }
    // A rule typed elsewhere shows its row; going to an empty row shows it too.
    setRule(s.w, 2000, "1", "CC", "1");
    // A new rule unhides its row once the change has been processed.
    QTRY_VERIFY(!s.rules->isRowHidden(2000));
    s.w.findBar->snField->setText("3");
    s.w.findBar->goToSn();
    // Going to SN 3 shows row 2 even though it is empty, and makes it current.
    QVERIFY(!s.rules->isRowHidden(2));
    QCOMPARE(s.current(), 2);
    // Closing the bar shows every row again.
    s.w.findBar->closeBar();
    QVERIFY(!s.rules->isRowHidden(0));
    QVERIFY(!remarks->isRowHidden(3071));
}

void TestWidgetSheet::checkMarksConflictsLive()
{
    Shown s;
    // Runs any pending check now, so its state is current before the first assertion.
    s.w.checkPanel->flush();
    QVERIFY(s.w.checkPanel->check().rowsOf(RuleCheck::Conflict).isEmpty());
    // Row 41 listens to the same message as row 5 and drives the same DMX channel.
    setRule(s.w, 41, "12", "Note", "60 / C4");
    // Both rows of the conflict are listed.
    QTRY_COMPARE(s.w.checkPanel->check().rowsOf(RuleCheck::Conflict), (QList<int>{5, 41}));
    // Row 40 has the same DMX channel but a CC message, and the strongest finding for it is a
    // Note.
    QCOMPARE(s.w.checkPanel->check().strongest(40), std::optional(RuleCheck::Note));
    QStyleOptionViewItem option;
    option.rect = s.rules->visualRect(s.w.ruleModel->index(41, 0));
    // The tooltip of row 41 names the other party by SN: SN 6 is row 5.
    const QString tip = s.w.delegate->toolTipFor(s.w.ruleModel->index(41, 0), option);
    QVERIFY2(tip.contains("SN 6"), qPrintable(tip));
    QVERIFY(s.w.checkPanel->summaryLabel->text().startsWith("2 conflicts"));
    // Another note ends the conflict.
    s.w.ruleModel->setData(s.w.ruleModel->index(41, RuleTable::Controller), "61 / C#4");
    QTRY_VERIFY(s.w.checkPanel->check().rowsOf(RuleCheck::Conflict).isEmpty());
}

void TestWidgetSheet::checkListJumpsToRow()
{
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.w));
    // A DMX channel on its own makes row 700 an incomplete rule, listed as SN 701.
    s.w.ruleModel->setData(s.w.ruleModel->index(700, RuleTable::Dmx), "9");
    QTest::keyClick(&s.w, Qt::Key_F8);
    QVERIFY(s.w.checkPanel->isVisible());
    QListWidget *list = s.w.checkPanel->list;
    QTRY_VERIFY(list->count() > 0);
    int found = -1;
    // Searches the whole list for the item of SN 701.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith("SN 701  Incomplete rule"))
            found = i;
    }
    QVERIFY(found >= 0);
    const QRect rect = list->visualItemRect(list->item(found));
    // Clicking the item makes its row current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(s.current(), 700);
    // F8 toggles the panel, so a second press hides it.
    QTest::keyClick(&s.w, Qt::Key_F8);
    QVERIFY(!s.w.checkPanel->isVisible());
}

void TestWidgetSheet::emptyEnableIsNoFinding()
{
    Shown s;
    // The encoder stores such a row as a disabled rule: neither the check nor the delegate
    // marks it.
    s.w.ruleModel->setData(s.w.ruleModel->index(100, RuleTable::Enable), "");
    s.w.checkPanel->flush();
    QCOMPARE(s.w.checkPanel->check().strongest(100), std::nullopt);
    QVERIFY(!RuleTable::isIncompleteRule(RuleTable::rowTexts(s.w.ruleModel, 100)));
    // With Toggle also empty, the row counts as incomplete both in the check and in RuleTable.
    s.w.ruleModel->setData(s.w.ruleModel->index(100, RuleTable::Toggle), "");
    s.w.checkPanel->flush();
    QCOMPARE(s.w.checkPanel->check().strongest(100), std::optional(RuleCheck::Incomplete));
    QVERIFY(RuleTable::isIncompleteRule(RuleTable::rowTexts(s.w.ruleModel, 100)));
}

void TestWidgetSheet::statusLineFollowsTableAndFile()
{
    Shown s;
    StatusLine *line = s.w.statusLine;
    // QTRY, because the counts are updated after the rules are set.
    QTRY_COMPARE(line->rulesLabel->text(), QStringLiteral("3 of 3072 rules in use"));
    QCOMPARE(line->linkLabel->text(), QStringLiteral("Not connected"));
    QVERIFY(!line->progressBar->isVisible());
    QCOMPARE(line->checkLabel->text(), QStringLiteral("0 conflicts, 2 notes, 0 incomplete"));

    // Saving and reopening gives the window a file with a saved state.
    QVERIFY(s.w.saveProject(s.scratch.file("show.txt")));
    QVERIFY(s.w.openProject(s.scratch.file("show.txt")));
    QTRY_COMPARE(line->fileLabel->text(), QStringLiteral("show.txt (saved)"));
    // The file's rows go in on a following turn of the event loop.
    QTRY_VERIFY(!s.w.ruleModel->data(s.w.ruleModel->index(5, RuleTable::Toggle)).toString().isEmpty());
    // Delete on a rule's Toggle cell: one edit step, the row becomes incomplete.
    const QModelIndex toggle = s.w.ruleModel->index(5, RuleTable::Toggle);
    s.rules->setCurrentIndex(toggle);
    s.rules->selectionModel()->select(toggle, QItemSelectionModel::ClearAndSelect);
    // Delete clears the selected cell as one edit.
    QTest::keyClick(s.rules, Qt::Key_Delete);
    QCOMPARE(s.w.ruleModel->data(toggle).toString(), QString());
    // Row 5 no longer counts as in use, and it now shows as incomplete.
    QTRY_COMPARE(line->rulesLabel->text(), QStringLiteral("2 of 3072 rules in use"));
    QCOMPARE(line->checkLabel->text(), QStringLiteral("0 conflicts, 0 notes, 1 incomplete"));
    QTRY_COMPARE(line->fileLabel->text(), QStringLiteral("show.txt (unsaved changes)"));
}

void TestWidgetSheet::copyPutsTabSeparatedText()
{
    Shown s;
    const QModelIndex from = s.w.ruleModel->index(5, RuleTable::Dmx);
    // Rows 5 and 6 across the three columns from DMX to Controller; row 6 is empty, so its line
    // holds only two tabs.
    const QModelIndex to = s.w.ruleModel->index(6, RuleTable::Controller);
    s.rules->setCurrentIndex(from);
    s.rules->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(s.rules, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12\tNote\t60 / C4\n\t\t\n"));
    // Our own copy still pastes through the private buffer.
    // A click on the cell: the paste starts there, not at the copied block still selected.
    s.rules->selectionModel()->setCurrentIndex(s.w.ruleModel->index(20, RuleTable::Dmx), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(s.rules, Qt::Key_V, Qt::ControlModifier);
    // The pasted block starts at row 20's DMX cell, so its Status cell gets "Note".
    QCOMPARE(RuleTable::cellText(s.w.ruleModel, 20, RuleTable::Status), QStringLiteral("Note"));
}

void TestWidgetSheet::pasteFromSpreadsheet()
{
    Shown s;
    const QList<TableEdits::TableRow> before = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    // Two CRLF lines; the second has DMX 2000, beyond channel 1024.
    QGuiApplication::clipboard()->setText("7\tCC\t9\r\n2000\tNote\t60\r\n");
    s.rules->setCurrentIndex(s.w.ruleModel->index(200, RuleTable::Dmx));
    QTest::keyClick(s.rules, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(RuleTable::cellText(s.w.ruleModel, 200, RuleTable::Dmx), QStringLiteral("7"));
    QCOMPARE(RuleTable::cellText(s.w.ruleModel, 200, RuleTable::Controller), QStringLiteral("9"));
    // The refused line writes nothing, and one box names its SN and column.
    QCOMPARE(RuleTable::cellText(s.w.ruleModel, 201, RuleTable::Dmx), QString());
    QCOMPARE(s.user.boxes.size(), 1);
    QVERIFY2(s.user.texts().first().contains("SN 202, DMX Channels"), qPrintable(s.user.texts().first()));
    // One undo step takes the whole paste back.
    s.w.editHistory->undo();
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), before);
}

void TestWidgetSheet::csvRoundTrip()
{
    Shown s;
    // A comma and quotes in the remark exercise CSV quoting.
    s.w.remarkModel->setData(s.w.remarkModel->index(40, 0), "fog, \"big\" one");
    const QList<TableEdits::TableRow> before = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    // A name without a suffix takes the filter's.
    s.user.fileAnswer = s.scratch.file("table");
    s.w.exportCsv();
    // The file is written with the suffix of the filter, not under the bare name.
    QVERIFY(!QFile::exists(s.user.fileAnswer));
    s.user.fileAnswer = s.scratch.file("table.csv");
    // Embedded quotes are doubled and the whole field is quoted.
    QVERIFY(readAll(s.user.fileAnswer).contains("\"fog, \"\"big\"\" one\""));
    RuleTable::clearTable(s.w.ruleModel, s.w.remarkModel);
    const QList<TableEdits::TableRow> cleared = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    s.w.importCsv();
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), before);
    // The import reports all 3072 rows.
    QCOMPARE(s.user.texts().last(), QStringLiteral("3072 rows imported."));
    // The whole import is one undo step.
    s.w.editHistory->undo();
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), cleared);
}

void TestWidgetSheet::csvImportReportsRefusedLines()
{
    Shown s;
    const QList<TableEdits::TableRow> before = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    s.user.fileAnswer = s.scratch.file("bad.csv");
    // A header, one valid line and one with an unknown Status; the valid line is applied.
    writeFile(s.user.fileAnswer, "SN,DMX Channels,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\r\n"
                                 "1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n"
                                 "2,5,Loud,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n");
    s.w.importCsv();
    QCOMPARE(RuleTable::cellText(s.w.ruleModel, 0, RuleTable::Dmx), QStringLiteral("5"));
    QCOMPARE(s.user.boxes.size(), 1);
    QVERIFY2(s.user.texts().first().contains("Line 3 (SN 2): Status cannot be \"Loud\""), qPrintable(s.user.texts().first()));
    // A file that is no table changes nothing.
    writeFile(s.user.fileAnswer, QByteArray("\x00\x01 not a table", 14));
    // Undoing the partial import first restores the table to its original state.
    s.w.editHistory->undo();
    s.w.importCsv();
    QVERIFY(s.user.texts().last().contains("The table is unchanged."));
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), before);
}

void TestWidgetSheet::jsonRoundTrip()
{
    Shown s;
    s.w.remarkModel->setData(s.w.remarkModel->index(40, 0), "fog, \"big\" one");
    const QList<TableEdits::TableRow> before = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    s.user.fileAnswer = s.scratch.file("table.json");
    s.w.exportJson();
    // The export escapes the quotes with backslashes and identifies the remark by SN.
    QVERIFY(readAll(s.user.fileAnswer).contains("{\"sn\": 41, \"text\": \"fog, \\\"big\\\" one\"}"));
    RuleTable::clearTable(s.w.ruleModel, s.w.remarkModel);
    const QList<TableEdits::TableRow> cleared = TableEdits::readRows(s.w.ruleModel, s.w.remarkModel);
    s.w.importJson();
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), before);
    // The count is of the three rules, not of all rows.
    QCOMPARE(s.user.texts().last(), QStringLiteral("3 rules imported."));
    s.w.editHistory->undo();
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), cleared);
    // A file that is no table changes nothing.
    writeFile(s.user.fileAnswer, "{\"format\": \"lumetra-rule-table\", \"version\": 1, \"rules\": [{\"sn\": 0}]}");
    s.w.importJson();
    QVERIFY2(s.user.texts().last().contains("rules[0]"), qPrintable(s.user.texts().last()));
    QVERIFY(s.user.texts().last().contains("The table is unchanged."));
    QCOMPARE(TableEdits::readRows(s.w.ruleModel, s.w.remarkModel), cleared);
}

void TestWidgetSheet::fileDialogsStartWhereTheirKindWasLastUsed()
{
    Shown s;
    QVERIFY(QDir(s.scratch.path()).mkpath(QStringLiteral("sheets")));
    // The project folder is read first, so the test can show that CSV dialogs do not change it.
    const QString projectStart = LastFolders::folder(LastFolders::Kind::Project);
    s.user.fileAnswer = s.scratch.file(QStringLiteral("sheets/show1"));
    s.w.exportCsv();
    QVERIFY(QFile::exists(s.scratch.file(QStringLiteral("sheets/show1.csv"))));
    // The export dialog proposes a folder other than the current directory.
    QVERIFY(s.user.fileRequests.at(0).proposedPath != QDir::currentPath());

    s.user.fileAnswer.clear();   // both dialogs cancelled
    s.w.importCsv();
    s.w.open_midi_file();
    QCOMPARE(s.user.fileRequests.size(), 3);
    // The CSV import dialog starts in the folder of the last CSV export.
    QCOMPARE(s.user.fileRequests.at(1).proposedPath, s.scratch.file(QStringLiteral("sheets")));
    // Project files keep their own folder.
    QCOMPARE(s.user.fileRequests.at(2).proposedPath, projectStart);
}

void TestWidgetSheet::screenshots()
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOTS");
    // Without the variable the test is skipped.
    if (folder.isEmpty())
        QSKIP("LUMETRA_SCREENSHOTS is not set");
    Shown s;
    // Fixed size, so that every picture has the same dimensions.
    s.w.resize(1150, 640);
    setRule(s.w, 6, "12", "Note", "60 / C4");
    s.w.ruleModel->setData(s.w.ruleModel->index(8, RuleTable::Dmx), "30");
    s.w.remarkModel->setData(s.w.remarkModel->index(5, 0), "front spot");
    // A bare X server has no window manager to activate the window for shortcuts.
    s.w.findBar->openFind();
    QTest::keyClicks(s.w.findBar->queryField, "12");
    // The check action is looked up by object name and checked directly.
    QAction *check = s.w.findChild<QAction *>(QStringLiteral("actionRule_Check"));
    check->setChecked(true);
    s.w.checkPanel->flush();
    // Layouts and repaints the changes above asked for are posted events: run them before the grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(s.w.grab().save(folder + "/sheet.png"));

    s.w.findBar->closeBar();
    check->setChecked(false);
    // The table is encoded before the two edits below, so the compare bar sees those edits as
    // differences from the box.
    QList<QByteArray> boxRecords = RuleTable::encodeRecords(s.w.ruleModel);
    s.w.ruleModel->setData(s.w.ruleModel->index(6, RuleTable::Fixed), "200");
    s.w.ruleModel->setData(s.w.ruleModel->index(2, RuleTable::Dmx), "4");
    s.w.compareBar->showBoxTable(boxRecords);
    // Moves to the next difference before the grab.
    s.w.compareBar->next();
    // Layouts and repaints the changes above asked for are posted events: run them before the grab.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(s.w.grab().save(folder + "/compare.png"));
}

QTEST_MAIN(TestWidgetSheet)
#include "tst_widget_sheet.moc"
