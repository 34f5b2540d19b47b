/*
 * Tests how Widget saves and opens project files: the file menu actions, the text layout written
 * to disk, sample files with and without aliases, files that must be refused, and the
 * unsaved-changes question asked before exit, close, new table or open. Each test builds a
 * ScratchDir and a FakeUser, then drives a Widget directly. The FakeUser records every file dialog
 * request and message box and answers them from fileAnswer, answer and answers. The helpers below
 * fill the table as a read from the box would and take snapshots of rule and remark text for
 * comparison. Rows from an opened file land after the open call returns, so tests wait with QTRY_*
 * or a table_change spy before comparing.
 */
#include "aliaseditdialog.h"
#include "aliasstore.h"
#include "edithistory.h"
#include "mainwindow.h"
#include "mytableview.h"
#include "projectdocument.h"
#include "statusline.h"
#include "projectfile.h"
#include "ruletexts.h"
#include "ruletable.h"
#include "tablestream.h"
#include "testsupport.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Folder of the sample project files, given to the build as a macro; tests join file names onto
// it.
const QString ProjectFiles = QStringLiteral(LUMETRA_PROJECT_FILES);


// The table as a read from the box leaves it: rules in a few slots, every remark cell set.
void readFromBox(Widget &w)
{
    // One encoded record per slot, in slot order; the list is framed into a stream below.
    QList<QByteArray> records;
    // Covers all RuleTable::RowCount slots, so the resulting table is full and saving is not
    // refused.
    for (int slot = 0; slot < RuleTable::RowCount; ++slot) {
        // Cycles the slots through seven record shapes, so every Status word, the ALL channel, the
        // OFF fixed value and both toggle states occur.
        const int kind = slot % 7;
        // Kind 6 (slots 6, 13, 20, ...) gets an eight-byte zero record instead of encoded cells.
        if (kind == 6) {
            records << QByteArray(8, '\0');
            continue;
        }
        // Cell texts in column order. For example, slot 9 has kind 2 and gives {"10", "10", "CC",
        // "9", "10", "9", "9", "12", "ON", "ON"}. Each value is taken modulo its range, so every
        // text stays valid up to slot 3071.
        const QStringList cells = {QString::number(slot + 1), QString::number(slot % 1024 + 1),
                                   kind < 2 ? "Note" : kind < 4 ? "CC" : "AT", QString::number(slot % 128),
                                   kind == 0 ? "ALL" : QString::number(slot % 16 + 1),
                                   kind == 1 ? "OFF" : QString::number(slot % 256),
                                   QString::number(slot % 51), QString::number((slot + 3) % 51),
                                   kind == 2 ? "ON" : "OFF", kind == 3 ? "OFF" : "ON"};
        // RuleTexts::encode turns the ten cell texts into the bytes of one record.
        records << RuleTexts::encode(cells);
    }
    // The records are built into a stream and split back, so processRow gets the same chunks it
    // would get from a stream and not the raw records.
    const QList<QByteArray> split = TableStream::split(TableStream::build(records));
    // The rule model is emptied first; the wait below then counts only the rows that processRow
    // adds.
    w.ruleModel->removeRows(0, w.ruleModel->rowCount());
    // The remarks are reset because a read from the box does not carry remark text.
    RuleTable::resetRemarks(w.remarkModel);
    // The chunk's index in the stream is passed as its row.
    for (int r = 0; r < split.size(); ++r)
        w.processRow(r, split.at(r));
    // Waits, because the rows may arrive after processRow has returned.
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
}

// Snapshot of every rule row as cell texts. Tests compare two snapshots to prove that a table is
// unchanged or that it matches another widget's table.
QList<QStringList> ruleTexts(const Widget &w)
{
    QList<QStringList> rows;
    for (int r = 0; r < w.ruleModel->rowCount(); ++r)
        rows << RuleTable::rowTexts(w.ruleModel, r);
    return rows;
}

// Snapshot of the remark column (column 0), one string per row.
QStringList remarkTexts(const Widget &w)
{
    QStringList remarks;
    for (int r = 0; r < w.remarkModel->rowCount(); ++r)
        remarks << RuleTable::cellText(w.remarkModel, r, 0);
    return remarks;
}

// The files of the folder besides the settings file (it keeps the recent-files list).
QStringList filesBesides(const ScratchDir &dir)
{
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Removing the settings file lets tests compare the list with exactly the project files they
    // expect.
    files.removeAll(QStringLiteral("config.ini"));
    return files;
}

// A change the user makes: one step of the edit history.
void editRemark(Widget &w, int row, const QString &text)
{
    // The step is held for the rest of the function, so the text change below is recorded inside
    // one named step. This is what makes canUndo true and the history unclean in the tests that
    // call it.
    EditHistory::Step step(w.editHistory, QStringLiteral("Edit"));
    w.remarkModel->item(row)->setText(text);
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the case of
// the same name.
class TestWidgetProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menuItemsAreConnected();
    void saveAndOpenRestoreTheTable();
    void openFollowsTheConventionInForce();
    void openOverAFullTableIsAFreshLoad();
    void openProjectFiles_data();
    void openProjectFiles();
    void openCutsOverlongLines();
    void openFailureChangesNothing_data();
    void openFailureChangesNothing();
    void cancelledOpenForgetsThePath();
    void checksumMismatchAsksFirst_data();
    void checksumMismatchAsksFirst();
    void saveWritesTheLayout();
    void saveAsNames_data();
    void saveAsNames();
    void saveAsAsksBeforeReplacingTheTxtFile_data();
    void saveAsAsksBeforeReplacingTheTxtFile();
    void saveFileWithoutPathAsksForOne();
    void saveRefusedForShortTable();
    void saveFailureIsReported();
    void failedSaveAsKeepsTheWindow();
    void failedSaveKeepsTheFormerFile();
    void titleShowsUnsavedChanges();
    void tableFromTheBoxIsNotTheFiles();
    void unsavedChangesAreAskedFor_data();
    void unsavedChangesAreAskedFor();
    void failedSaveKeepsTheChanges();
    void nothingToAskWhenClean();
};

void TestWidgetProject::menuItemsAreConnected()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    // Fills the table first, because an unfilled table makes Save refuse before any dialog is
    // shown.
    RuleTable::fillEmptyRules(w.ruleModel);
    Ui::MainWindow *menu = w.menuWindow->ui;
    for (QAction *action : {menu->actionOpen_File, menu->actionSave_File, menu->actionSave_File_As})
        QVERIFY(action->isEnabled());
    // Triggers the three menu actions in turn; each one must reach the FakeUser's file dialog.
    menu->actionOpen_File->trigger();
    menu->actionSave_File->trigger();
    menu->actionSave_File_As->trigger();
    // Three requests prove that each action is connected to a handler that asks for a file.
    QCOMPARE(user.fileRequests.size(), 3);
    // Open asks with an open dialog; the two save actions ask with a save dialog.
    QCOMPARE(user.fileRequests.at(0).save, false);
    QCOMPARE(user.fileRequests.at(1).save, true);
    QCOMPARE(user.fileRequests.at(2).save, true);
    for (const Messages::FileRequest &request : user.fileRequests) {
        // All three dialogs share one title and the text-file filter.
        QCOMPARE(request.title, QStringLiteral("Open File"));
        QCOMPARE(request.filter, QStringLiteral("Text files (*.txt);;All files (*)"));
    }
    // No message box appeared on any of the three paths.
    QVERIFY(user.boxes.isEmpty());
}

void TestWidgetProject::saveAndOpenRestoreTheTable()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    // Remarks at the first and last slots and a few between; the last one holds non-ASCII text to
    // check that the encoding survives the round trip.
    w.remarkModel->item(0)->setText("Blue wash");
    w.remarkModel->item(5)->setText("ratio=2");
    w.remarkModel->item(6)->setText("send download request first");
    w.remarkModel->item(3071)->setText("Nebel ☁ 舞台");
    const QList<QStringList> rules = ruleTexts(w);
    const QStringList remarks = remarkTexts(w);

    // The name is given without a suffix, so the path check below shows that ".txt" is added.
    user.fileAnswer = dir.file("show");
    QVERIFY(w.save_As_file());
    QCOMPARE(w.projectDocument->path(), dir.file("show.txt"));
    QCOMPARE(user.texts(), QStringList{"File has been saved successfully."});
    QCOMPARE(user.boxes.first().title, QStringLiteral("Success"));
    // The save leaves no stream behind in tableStream.
    QVERIFY(w.tableStream.isEmpty());

    // A second, fresh widget proves that the file alone carries the table and its remarks.
    Widget other;
    user.fileAnswer = dir.file("show.txt");
    // The spy is attached before the open because the rows arrive later through table_change.
    QSignalSpy changed(&other, &Widget::table_change);
    other.open_midi_file();
    // The only box is the save's success message; a good open adds none.
    QCOMPARE(user.boxes.size(), 1);
    QCOMPARE(other.projectDocument->path(), dir.file("show.txt"));
    QCOMPARE(other.windowTitle(), QStringLiteral("show.txt - Lumetra"));
    // Waits up to a second for the rows before the snapshots are compared.
    QVERIFY(changed.wait(1000));
    QCOMPARE(ruleTexts(other), rules);
    QCOMPARE(remarkTexts(other), remarks);
}

void TestWidgetProject::openFollowsTheConventionInForce()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    QVERIFY(w.openProject(ProjectFiles + "/project_with_aliases.txt"));
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    // Under the default naming convention, note 36 reads "C1".
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, RuleTable::Controller), QStringLiteral("36 / C1"));
    // Switches the naming convention; the same file is then opened again.
    w.menuWindow->c5Action->trigger();
    QVERIFY(w.openProject(ProjectFiles + "/project_with_aliases.txt"));
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    // The same note 36 now reads "C3" and note 61 reads "C#5", so names are derived from the
    // active convention at load time.
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, RuleTable::Controller), QStringLiteral("36 / C3"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 21, RuleTable::Controller), QStringLiteral("61 / C#5"));
}

void TestWidgetProject::openOverAFullTableIsAFreshLoad()
{
    ScratchDir dir;
    FakeUser user;
    const QString file = ProjectFiles + "/project_with_aliases.txt";
    // Reference widget that loads the file into an untouched table; the other widget must end
    // identical to it.
    Widget fresh;
    QVERIFY(fresh.openProject(file));
    QTRY_COMPARE(fresh.ruleModel->rowCount(), RuleTable::RowCount);

    // A whole table with an undoable edit, a current cell and a selection: its cells are
    // written over in place, and the rest must end as the fresh load's.
    Widget w;
    readFromBox(w);
    editRemark(w, 2, "before");
    QVERIFY(w.editHistory->canUndo());
    // The rules view is looked up by its object name.
    auto *view = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    // Setting the current index also selects that cell, as the next check confirms.
    view->setCurrentIndex(w.ruleModel->index(40, RuleTable::Dmx));
    QVERIFY(view->selectionModel()->hasSelection());
    QSignalSpy changed(&w, &Widget::table_change);
    QVERIFY(w.openProject(file));
    QVERIFY(changed.wait(1000));

    QCOMPARE(ruleTexts(w), ruleTexts(fresh));
    QCOMPARE(remarkTexts(w), remarkTexts(fresh));
    // Beyond the text, each cell must match in whether it holds data and in its item flags, so no
    // stale value or editability survives the in-place overwrite.
    for (int r = 0; r < RuleTable::RowCount; ++r) {
        for (int c = 0; c < RuleTable::ColumnCount; ++c) {
            const QModelIndex cell = w.ruleModel->index(r, c);
            const QModelIndex expected = fresh.ruleModel->index(r, c);
            QCOMPARE(cell.data().isValid(), expected.data().isValid());
            QCOMPARE(w.ruleModel->flags(cell), fresh.ruleModel->flags(expected));
        }
    }
    // Loading a file clears the undo history, the current cell and the selection.
    QVERIFY(!w.editHistory->canUndo());
    QVERIFY(!view->currentIndex().isValid());
    QVERIFY(!view->selectionModel()->hasSelection());
    // QTRY, because the modified flag may change while the queued rows are still going in.
    QTRY_VERIFY(!w.projectDocument->isModified());
    QCOMPARE(w.windowTitle(), fresh.windowTitle());
}

void TestWidgetProject::openProjectFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("hasAliases");
    QTest::addColumn<QStringList>("dmx"); // rows 0, 12, 20, 21, 3071 once relabelled
    // This file has an aliases section, so DMX cells read "channel-alias" for each named channel.
    QTest::newRow("with aliases") << "project_with_aliases.txt" << true
                                  << QStringList{"1-Front", "513-Haze", "100-追光", "101", "1024-Last"};
    // This file has no aliases after the stream, so the preset alias "Kept" for channel 1 is the
    // only one shown.
    QTest::newRow("ends after the stream") << "project_without_aliases.txt" << false
                                           << QStringList{"1-Kept", "513", "100", "101", "1024"};
}

void TestWidgetProject::openProjectFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, hasAliases);
    QFETCH(QStringList, dmx);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    // Presets 1024 aliases with only channel 1 named, to show whether the opened file replaces
    // them.
    QStringList aliases(1024);
    aliases[0] = "Kept";
    w.aliasDialog->aliases = aliases;

    QVERIFY(w.openProject(ProjectFiles + "/" + file));
    QVERIFY(user.boxes.isEmpty());
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    // Waits until DMX cells have been relabelled with the aliases in force.
    QTRY_VERIFY(!w.aliasStore->cellRelabelPending);
    // Row 0 is a Note rule on all channels; its DMX cell is "1" followed by the alias of channel
    // 1, if one exists.
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 0),
             (QStringList{"1", dmx.at(0), "Note", "36 / C1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 12),
             (QStringList{"13", dmx.at(1), "CC", "20", "1", "OFF", "OFF", "50", "OFF", "ON"}));
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 20),
             (QStringList{"21", dmx.at(2), "AT", "60 / C3", "10", "128", "OFF", "OFF", "ON", "ON"}));
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 21),
             (QStringList{"22", dmx.at(3), "Note", "61 / C#3", "16", "255", "50", "50", "ON", "OFF"}));
    // Slot 51 holds no rule, so every cell except the SN is empty.
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 50), (QStringList{"51", "", "", "", "", "", "", "", "", ""}));
    // Only the first three cells of the last slot are checked.
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 3071).mid(0, 3), (QStringList{"3072", dmx.at(4), "Note"}));
    QCOMPARE(RuleTable::cellText(w.remarkModel, 0, 0), QStringLiteral("Kick - front wash"));
    QCOMPARE(RuleTable::cellText(w.remarkModel, 12, 0), QStringLiteral("ratio=2"));
    QCOMPARE(RuleTable::cellText(w.remarkModel, 20, 0), QStringLiteral("Nebel ☁ 舞台"));
    QCOMPARE(RuleTable::cellText(w.remarkModel, 3071, 0), QStringLiteral("last slot"));
    // Slot 3 has no remark in either file.
    QVERIFY(RuleTable::cellText(w.remarkModel, 2, 0).isEmpty());

    const QStringList &loaded = w.aliasDialog->aliases;
    QCOMPARE(loaded.size(), 1024);
    // With an aliases section the list is replaced by the file's; without one, the preset list
    // stays exactly as it was.
    if (hasAliases) {
        QCOMPARE(loaded.at(1), QStringLiteral("Back"));
        // The alias editor's model shows channel 100 at row 99, column 1.
        QCOMPARE(w.aliasDialog->aliasModel()->item(99, 1)->text(), QStringLiteral("追光"));
    } else {
        QCOMPARE(loaded, aliases);
    }
    // The aliases file is the alias dialog's business.
    QVERIFY(!QFile::exists(dir.file("Aliases.txt")));
}

// Every rule of the table on channel 1, whose alias in the file is 64 KB long: each DMX
// cell repeats the alias, so uncut it would take 400 MB.
void TestWidgetProject::openCutsOverlongLines()
{
    ScratchDir dir;
    FakeUser user;
    // The same valid Note rule on channel 1 goes into every slot, so every DMX cell shows alias 0.
    const QStringList cells = {"1", "1", "Note", "60", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    const QList<QByteArray> records(RuleTable::RowCount, RuleTexts::encode(cells));
    // The first alias line is 64 times the longest alias the reader keeps.
    const QByteArray longAlias(64 * ProjectFile::MaxAliasLength, 'A');
    QByteArray aliasLines = longAlias + "\n";
    // Together with the long line this makes 5000 alias lines; only the first 1024 are kept, so
    // the last one kept is "Spot 1023".
    for (int i = 1; i < 5000; ++i)
        aliasLines += "Spot " + QByteArray::number(i) + "\n";
    // The remark of slot 1 is a 200000-character line, also far beyond the line limit.
    writeFile("big.txt", "[Aliases]\nalias0=" + QByteArray(200000, 'r') + "\n"
                             + TableStream::build(records) + "\n" + aliasLines);
    Widget w;
    QVERIFY(w.openProject("big.txt"));
    QVERIFY(user.boxes.isEmpty());
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    QTRY_VERIFY(!w.aliasStore->cellRelabelPending);
    // The alias is cut to ProjectFile::MaxAliasLength characters and then shown after "1-".
    const QString dmx = "1-" + QString(longAlias.left(ProjectFile::MaxAliasLength));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, RuleTable::Dmx), dmx);
    QCOMPARE(RuleTable::cellText(w.ruleModel, 3071, RuleTable::Dmx), dmx);
    QCOMPARE(w.aliasDialog->aliases.size(), 1024);
    QCOMPARE(w.aliasDialog->aliases.last(), QStringLiteral("Spot 1023"));
    // The remark keeps MaxRemarkLineLength - 7 characters because the line limit also counts the
    // 7-character "alias0=" key in front of the text.
    QCOMPARE(RuleTable::cellText(w.remarkModel, 0, 0), QString(ProjectFile::MaxRemarkLineLength - 7, 'r'));
}

void TestWidgetProject::openFailureChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // The same message covers a stream cut after its header and a file over the size limit.
    const QString badStream = "Failed to open the file. Please try again.";
    QTest::newRow("cut after the header") << ProjectFiles + "/project_cut_after_header.txt" << badStream;
    QTest::newRow("missing") << "missing.txt" << "Cannot open file for reading.";
    // "." is the current directory; a directory cannot be opened for reading.
    QTest::newRow("a directory") << "." << "Cannot open file for reading.";
    // notes.txt has an aliases section but no stream, so the stream marker is reported as missing.
    QTest::newRow("no stream") << "notes.txt" << "'download request' not found in the file.";
    QTest::newRow("far too big for a project") << "big.txt" << badStream;
}

void TestWidgetProject::openFailureChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    ScratchDir dir;
    FakeUser user;
    // Written on every row, so the "no stream" case has a file to open.
    writeFile("notes.txt", "[Aliases]\nalias0=from the notes\n");
    if (path == "big.txt") {
        // A whole project, then (sparse) zeros up to one byte beyond the limit.
        QVERIFY(QFile::copy(ProjectFiles + "/project_without_aliases.txt", path));
        // The copy may keep the sample's read-only permissions; owner write access is needed
        // before resizing.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QFile big(path);
        // One byte beyond ProjectFile::MaxFileSize triggers the size refusal rather than a parse
        // error.
        QVERIFY(big.resize(ProjectFile::MaxFileSize + 1));
    }
    Widget w;
    readFromBox(w);
    w.remarkModel->item(0)->setText("mine");
    // Gives the window a path and a saved state, so the test can show that a failed open leaves
    // both in place.
    QVERIFY(w.saveProject(dir.file("show.txt")));
    // Drops the success box, so the boxes checked later come only from the open attempt.
    user.boxes.clear();
    editRemark(w, 1, "unsaved");
    const QList<QStringList> rules = ruleTexts(w);
    // The history length before the open attempt, compared after it.
    const int steps = w.editHistory->count();
    QSignalSpy changed(&w, &Widget::table_change);

    user.answers = {1}; // discard the unsaved remark, then the open fails
    user.fileAnswer = path;
    w.open_midi_file();
    // The first box is the unsaved-changes question; the one after it must be the error.
    QCOMPARE(user.texts().mid(1), QStringList{message});
    QCOMPARE(user.boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(user.boxes.last().icon, Messages::Icon::Critical);
    // The error box is shown without a parent window.
    QVERIFY(!user.boxes.last().parent);
    // The window still shows the project it showed, unsaved edit and history included.
    QCOMPARE(w.projectDocument->path(), dir.file("show.txt"));
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt* - Lumetra"));
    w.statusLine->refresh();
    QCOMPARE(w.statusLine->fileLabel->text(), QStringLiteral("show.txt (unsaved changes)"));
    QCOMPARE(w.editHistory->count(), steps);
    QCOMPARE(RuleTable::cellText(w.remarkModel, 1, 0), QStringLiteral("unsaved"));
    // Anything the refused file set going would be queued or in the pool by now.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ruleTexts(w), rules);
    QCOMPARE(RuleTable::cellText(w.remarkModel, 0, 0), QStringLiteral("mine"));
}

void TestWidgetProject::checksumMismatchAsksFirst_data()
{
    QTest::addColumn<int>("answer"); // 0 OK, 1 Cancel
    QTest::newRow("open anyway") << 0;
    QTest::newRow("cancel") << 1;
}

void TestWidgetProject::checksumMismatchAsksFirst()
{
    QFETCH(int, answer);
    ScratchDir dir;
    FakeUser user;
    QByteArray file = readAll(ProjectFiles + "/project_with_aliases.txt");
    // Offset of the first record: the marker's position plus the stream header size.
    const qsizetype record = file.indexOf("download request") + TableStream::HeaderSize;
    // XOR 0x10 flips one bit inside a record, so the stream still parses but the checksum fails.
    file[record + 4] = char(file[record + 4] ^ 0x10); // one rule's Fixed Value, after saving
    writeFile("damaged.txt", file);
    Widget w;
    readFromBox(w);
    // Saving first gives a known path and table, which must survive when the user cancels.
    QVERIFY(w.saveProject(dir.file("show.txt")));
    user.boxes.clear();
    const QList<QStringList> rules = ruleTexts(w);

    user.answer = answer;
    // openProject returns true only when the user chooses OK on the mismatch question.
    QCOMPARE(w.openProject("damaged.txt"), answer == 0);
    QCOMPARE(user.boxes.size(), 1);
    QVERIFY(user.boxes.first().text.contains("does not match its checksum"));
    QCOMPARE(user.boxes.first().buttons, (QStringList{"OK", "Cancel"}));
    if (answer == 0) {
        QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
        // With OK, the damaged table replaces the box table, so the snapshots must differ.
        QTRY_VERIFY(ruleTexts(w) != rules);
        QCOMPARE(w.projectDocument->path(), QStringLiteral("damaged.txt"));
    } else {
        // With Cancel, the table and path stay as they were after the save.
        QCOMPARE(ruleTexts(w), rules);
        QCOMPARE(w.projectDocument->path(), dir.file("show.txt"));
    }
}

void TestWidgetProject::cancelledOpenForgetsThePath()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    user.fileAnswer = dir.file("show.txt");
    // With no path yet, save_file asks for one and saves to the answer.
    QVERIFY(w.save_file());
    QCOMPARE(w.projectDocument->path(), dir.file("show.txt"));
    // An empty answer cancels the open dialog.
    user.fileAnswer.clear();
    w.open_midi_file();
    // The cancelled open still forgets the path, though the table stays full.
    QVERIFY(w.projectDocument->path().isEmpty());
    QCOMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    user.fileRequests.clear();
    user.fileAnswer = dir.file("other.txt");
    // Because the path was forgotten, Save asks for a name again, exactly once, and writes there.
    QVERIFY(w.save_file());
    QCOMPARE(user.fileRequests.size(), 1);
    QVERIFY(QFile::exists(dir.file("other.txt")));
}

void TestWidgetProject::saveWritesTheLayout()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    w.remarkModel->item(0)->setText("Blue wash");
    // Only channel 12's alias (index 11) is named; the other 1023 are empty.
    QStringList aliases(1024);
    aliases[11] = "Spot";
    w.aliasDialog->aliases = aliases;
    QVERIFY(w.saveProject(dir.file("show.txt")));
    // send_ini fills tableStream, which gives the exact stream bytes the file must contain.
    QCOMPARE(w.send_ini(2), 2);
    const QByteArray stream = w.tableStream;

    // An [Aliases] section whose alias<N> keys carry the remark of each row, including empty ones.
    QByteArray expected = "[Aliases]\nalias0=Blue wash\n";
    for (int r = 1; r < RuleTable::RowCount; ++r)
        expected += "alias" + QByteArray::number(r) + "=\n";
    // After the stream come one line per DMX alias: 11 empty lines for indices 0 to 10, "Spot",
    // then 1012 empty lines, 1024 lines in all.
    expected += stream + "\n" + QByteArray(11, '\n') + "Spot\n" + QByteArray(1012, '\n');
    QCOMPARE(readAll(dir.file("show.txt")), expected);
}

void TestWidgetProject::saveAsNames_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // A name without a suffix gets ".txt".
    QTest::newRow("suffix added") << "show" << "show.txt";
    // The suffix is recognised regardless of case and left as typed.
    QTest::newRow("suffix in capitals kept") << "show.TXT" << "show.TXT";
    // Any other suffix counts as part of the name, and ".txt" is appended after it.
    QTest::newRow("other suffix") << "show.bak" << "show.bak.txt";
}

void TestWidgetProject::saveAsNames()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    user.fileAnswer = dir.file(answer);
    QVERIFY(w.save_As_file());
    QCOMPARE(w.projectDocument->path(), dir.file(written));
    QVERIFY(QFile::exists(dir.file(written)));
    // Exactly one project file exists afterwards, so no temporary or suffix-less file is left.
    QCOMPARE(filesBesides(dir), QStringList{written});
}

void TestWidgetProject::saveAsAsksBeforeReplacingTheTxtFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("OK replaces") << 0 << true;
    QTest::newRow("Cancel keeps the file") << 1 << false;
}

void TestWidgetProject::saveAsAsksBeforeReplacingTheTxtFile()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    // A file already sits at the name the save will use once ".txt" is added.
    writeFile(dir.file("show.txt"), "someone else's notes");
    user.fileAnswer = dir.file("show");
    user.answers = {answer};
    QCOMPARE(w.save_As_file(), replaced);
    // The question names the file with the suffix added, not the answer as typed.
    QCOMPARE(user.boxes.first().text, QStringLiteral("show.txt already exists.\nDo you want to replace it?"));
    QCOMPARE(readAll(dir.file("show.txt")) == "someone else's notes", !replaced);
    // On Cancel the fresh window keeps having no path.
    QCOMPARE(w.projectDocument->path(), replaced ? dir.file("show.txt") : QString());
}

void TestWidgetProject::saveFileWithoutPathAsksForOne()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    user.fileAnswer.clear();
    // A cancelled save dialog makes save_file fail silently, with no message box.
    QVERIFY(!w.save_file());
    QCOMPARE(user.fileRequests.size(), 1);
    QVERIFY(user.boxes.isEmpty());
    QVERIFY(w.projectDocument->path().isEmpty());

    user.fileAnswer = dir.file("show");
    QVERIFY(w.save_file());
    QCOMPARE(user.fileRequests.size(), 2);
    // With a path now known, Save writes again without asking for a name.
    QVERIFY(w.save_file());
    QCOMPARE(user.fileRequests.size(), 2);
    QCOMPARE(user.texts(), (QStringList{"File has been saved successfully.", "File has been saved successfully."}));
}

void TestWidgetProject::saveRefusedForShortTable()
{
    ScratchDir dir;
    FakeUser user;
    // The widget is never filled, so Save As refuses before showing the file dialog.
    Widget w;
    user.fileAnswer = dir.file("show.txt");
    QVERIFY(!w.save_As_file());
    QVERIFY(user.fileRequests.isEmpty());
    QCOMPARE(user.texts(), QStringList{"The table has no data. Please fill in the data before saving."});
    QVERIFY(!QFile::exists(dir.file("show.txt")));
}

void TestWidgetProject::saveFailureIsReported()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    // The folder does not exist, so the file cannot be created.
    const QString path = dir.file("no such folder/show.txt");
    QVERIFY(!w.saveProject(path));
    QCOMPARE(user.boxes.size(), 1);
    QCOMPARE(user.boxes.first().icon, Messages::Icon::Critical);
    QCOMPARE(user.boxes.first().title, QStringLiteral("Error"));
    QVERIFY2(user.boxes.first().text.startsWith("Cannot save the file: "), qPrintable(user.boxes.first().text));
    // Text follows the prefix, so the box carries the reason for the failure.
    QVERIFY(user.boxes.first().text.size() > QStringLiteral("Cannot save the file: ").size());
    // A failed save leaves no stream in tableStream either.
    QVERIFY(w.tableStream.isEmpty());
}

void TestWidgetProject::failedSaveAsKeepsTheWindow()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    QVERIFY(w.saveProject(dir.file("show.txt")));
    editRemark(w, 0, "unsaved");
    user.boxes.clear();
    user.fileAnswer = dir.file("no such folder/other.txt");
    QVERIFY(!w.save_As_file());
    QCOMPARE(user.boxes.size(), 1);
    QCOMPARE(user.boxes.first().title, QStringLiteral("Error"));
    // The failed Save As keeps the old path, title mark and modified state.
    QCOMPARE(w.projectDocument->path(), dir.file("show.txt"));
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt* - Lumetra"));
    QVERIFY(w.projectDocument->isModified());
}

void TestWidgetProject::failedSaveKeepsTheFormerFile()
{
#ifdef Q_OS_UNIX
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    user.fileAnswer = dir.file("show.txt");
    QVERIFY(w.save_As_file());
    const QByteArray former = readAll(dir.file("show.txt"));
    w.remarkModel->item(0)->setText("changed");

    // The disk "fills up" part-way through the write.
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    // SIGXFSZ is ignored so that writing past the limit fails with EFBIG instead of ending the
    // test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // A 4096-byte soft limit is below the size of a full project, so the write fails part-way
    // through.
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool saved = w.save_file();
    // The limit and handler are restored before any check, so a failing check cannot leave them in
    // place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved);
    QCOMPARE(user.boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(user.boxes.last().text, "Cannot save the file: " + qt_error_string(EFBIG));
    // The earlier file survives intact, and nothing is left beside it.
    QCOMPARE(readAll(dir.file("show.txt")), former);
    QCOMPARE(filesBesides(dir), QStringList{"show.txt"});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestWidgetProject::titleShowsUnsavedChanges()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    // A window with no file and no edits shows the bare application name.
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumetra"));
    editRemark(w, 0, "Blue wash");
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumetra*"));

    user.fileAnswer = dir.file("show");
    QVERIFY(w.save_As_file());
    // Saving marks the history clean, which removes the star.
    QVERIFY(w.editHistory->isClean());
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt - Lumetra"));
    editRemark(w, 1, "Strobe");
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt* - Lumetra"));
    // Undoing back to the saved state removes the star again.
    w.editHistory->undo();
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt - Lumetra"));
    // One undo further goes past the saved state, so the window is modified once more.
    w.editHistory->undo();
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt* - Lumetra"));

    user.answer = 1; // discard
    user.fileAnswer = ProjectFiles + "/project_with_aliases.txt";
    w.open_midi_file();
    // Opening starts a clean history; the title is checked before and after the rows arrive, so
    // loading them does not mark the window modified.
    QVERIFY(w.editHistory->isClean());
    QCOMPARE(w.windowTitle(), QStringLiteral("project_with_aliases.txt - Lumetra"));
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    QCOMPARE(w.windowTitle(), QStringLiteral("project_with_aliases.txt - Lumetra"));

    user.answer = 0;
    // new_table drops the path, and the title returns to the bare name.
    w.new_table();
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumetra"));
}

// A read from the box (also after a factory reset) replaces the file's rules and resets its
// remarks: the window must not claim the file still holds the table, and closing asks.
void TestWidgetProject::tableFromTheBoxIsNotTheFiles()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    readFromBox(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumetra"));
    editRemark(w, 0, "kept");
    user.fileAnswer = dir.file("show.txt");
    QVERIFY(w.save_As_file());
    QCOMPARE(w.windowTitle(), QStringLiteral("show.txt - Lumetra"));
    const QByteArray saved = readAll(dir.file("show.txt"));

    // The records of the saved file's stream are reused, with the first one zeroed so the box's
    // table differs from the file's.
    QList<QByteArray> records = TableStream::split(ProjectFile::parse(saved).stream);
    records[0] = QByteArray(8, '\0');
    RuleTable::resetRemarks(w.remarkModel);
    // rec_data takes records as they come from the box.
    w.rec_data(records);
    // The box's table is not the file's: the window lets go of the file at once.
    QVERIFY(w.projectDocument->path().isEmpty());
    // The title shows a table name instead of a file name, marked unsaved.
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("ZKQ-1024 table* - Lumetra"));
    w.statusLine->refresh();
    QCOMPARE(w.statusLine->fileLabel->text(), QStringLiteral("ZKQ-1024 table (unsaved changes)"));

    user.boxes.clear();
    user.answer = 2; // Cancel
    QVERIFY(!w.close());
    QCOMPARE(user.texts(), QStringList{"The table has unsaved changes.\nDo you want to save them?"});
    QCOMPARE(readAll(dir.file("show.txt")), saved);

    // Save, also Save in the question, asks for a name; a cancelled dialog writes nothing.
    user.boxes.clear();
    user.fileRequests.clear();
    user.fileAnswer.clear();
    QVERIFY(!w.save_file());
    // Answering Save still has to ask for a name; that dialog is cancelled too, so two requests
    // are made and neither file changes.
    user.answer = 0; // Save
    QVERIFY(!w.close());
    QCOMPARE(user.fileRequests.size(), 2);
    QCOMPARE(readAll(dir.file("show.txt")), saved);
    user.fileAnswer = dir.file("box.txt");
    QVERIFY(w.save_file());
    QCOMPARE(w.windowTitle(), QStringLiteral("box.txt - Lumetra"));
    QCOMPARE(readAll(dir.file("show.txt")), saved);
}

void TestWidgetProject::unsavedChangesAreAskedFor_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("proceeds");
    // The enum values match the button order of the question: Save, Discard, Cancel.
    enum { Save, Discard, Cancel };
    // Each of the four actions is tried with each of the three answers.
    for (const char *action : {"exit", "close", "new table", "open"}) {
        QTest::addRow("%s, save", action) << action << int(Save) << true;
        QTest::addRow("%s, discard", action) << action << int(Discard) << true;
        QTest::addRow("%s, cancel", action) << action << int(Cancel) << false;
    }
}

void TestWidgetProject::unsavedChangesAreAskedFor()
{
    QFETCH(QString, action);
    QFETCH(int, choice);
    QFETCH(bool, proceeds);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    // The window is shown so that close and exit can be detected through isVisible.
    w.show();
    readFromBox(w);
    user.fileAnswer = dir.file("show.txt");
    QVERIFY(w.save_As_file());
    editRemark(w, 0, "edited");
    user.boxes.clear();
    user.fileRequests.clear();
    const QString other = ProjectFiles + "/project_without_aliases.txt";
    user.fileAnswer = other;

    bool done = false;
    if (action == "exit") {
        user.answers = {0, choice}; // OK to "Exit software?" first
        w.menuWindow->ui->actionExit->trigger();
        done = !w.isVisible();
    } else if (action == "close") {
        user.answers = {choice};
        w.close();
        done = !w.isVisible();
    } else if (action == "new table") {
        user.answers = {choice};
        w.new_table();
        done = w.projectDocument->path().isEmpty() && RuleTable::cellText(w.remarkModel, 0, 0).isEmpty();
    } else {
        user.answers = {choice};
        w.open_midi_file();
        done = w.projectDocument->path() == other;
    }
    QCOMPARE(done, proceeds);

    // For exit, the first box is the exit confirmation, so the question is the second one.
    const Messages::Box &question = user.boxes.at(action == "exit" ? 1 : 0);
    QCOMPARE(question.title, QStringLiteral(" "));
    QCOMPARE(question.text, QStringLiteral("The table has unsaved changes.\nDo you want to save them?"));
    QCOMPARE(question.buttons, (QStringList{"Save", "Discard", "Cancel"}));
    // Escape maps to Cancel, the third button.
    QCOMPARE(question.escapeButton, 2);
    QCOMPARE(question.icon, Messages::Icon::Question);
    QVERIFY(!question.parent);
    // Save does not ask for a name again: the table has its file.
    QCOMPARE(user.fileRequests.size(), action == "open" && proceeds ? 1 : 0);
    // The saved file holds the edited remark only when Save was chosen.
    const bool saved = readAll(dir.file("show.txt")).contains("\nalias0=edited\n");
    QCOMPARE(saved, choice == 0);
    if (!proceeds) {
        QVERIFY(!w.editHistory->isClean());
        QCOMPARE(w.windowTitle(), QStringLiteral("show.txt* - Lumetra"));
    }
}

void TestWidgetProject::failedSaveKeepsTheChanges()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    w.show();
    readFromBox(w);
    editRemark(w, 0, "edited");
    user.answers = {0}; // Save, then the save dialog is cancelled
    w.new_table();
    // Cancelling the save dialog aborts new_table, so the edit stays.
    QCOMPARE(RuleTable::cellText(w.remarkModel, 0, 0), QStringLiteral("edited"));
    QCOMPARE(user.fileRequests.size(), 1);

    // An unwritable path, so the Save answered below fails.
    w.projectDocument->setPath(dir.file("no such folder/show.txt"));
    user.boxes.clear();
    user.answers = {0, 0}; // Save; the error's OK
    w.close();
    // The failed save keeps the window open and the history unclean.
    QVERIFY(w.isVisible());
    QCOMPARE(user.texts().last().left(22), QStringLiteral("Cannot save the file: "));
    QVERIFY(!w.editHistory->isClean());
}

void TestWidgetProject::nothingToAskWhenClean()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    w.show();
    readFromBox(w);
    editRemark(w, 0, "edited");
    user.fileAnswer = dir.file("show.txt");
    // After the save nothing is unsaved, so neither open nor close asks anything.
    QVERIFY(w.save_file());
    user.boxes.clear();
    user.fileAnswer = ProjectFiles + "/project_with_aliases.txt";
    w.open_midi_file();
    QVERIFY(user.boxes.isEmpty());
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    w.close();
    QVERIFY(user.boxes.isEmpty());
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestWidgetProject)
#include "tst_widget_project.moc"
