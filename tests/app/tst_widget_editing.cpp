/*
 * Tests the channel alias feature of the rule window: the alias dialog's form and table, reading
 * the alias file at start-up and on demand, saving on OK, undo and redo of alias changes, and the
 * relabelling of DMX cells and open DMX combo editors. Each test builds a Widget inside a
 * ScratchDir, and the saved Aliases.txt is read back from that folder. Most tests also create a
 * FakeUser, whose boxes list collects the message boxes raised. Many tests replace
 * aliasStore->runDialog with a lambda that edits the alias table and closes the dialog, so
 * changmarkname runs without a modal window. Relabelling of editors depends on aliasTimer and
 * dmxRelabelTimer ticking, so those tests use QTRY_ macros to let the event loop run.
 */
#include "aliaseditdialog.h"
#include "aliasstore.h"
#include "edithistory.h"
#include "combineddelegate.h"
#include "mainwindow.h"
#include "mytableview.h"
#include "ruletable.h"
#include "testsupport.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

namespace {

// Builds a 1024-entry alias list, one entry per DMX channel, that is empty except at the 1-based
// channel; aliasesWith(12, "Spot") puts "Spot" at index 11, the same row that typeAndClose(11,
// ...) edits. The channel must lie in 1..1024.
QStringList aliasesWith(int channel, const QString &alias)
{
    // Holds 1024 empty strings, matching the dialog's 1024 rows, so whole-list comparisons also
    // check the length.
    QStringList list(1024);
    list[channel - 1] = alias;
    return list;
}


// Finds the rule table by its object name; the tests reach the view's aliasSource, cnum and index
// widgets through it.
MyTableView *ruleView(Widget &w)
{
    return w.findChild<MyTableView *>(QStringLiteral("tableView"));
}

// Starts editing one cell of the rule table and returns the combo box the view placed there, or
// null if the editor is not a combo box; callers verify the pointer before using it.
QComboBox *openEditor(Widget &w, int row, int column)
{
    const QModelIndex index = w.ruleModel->index(row, column);
    ruleView(w)->edit(index);
    return qobject_cast<QComboBox *>(ruleView(w)->indexWidget(index));
}

// The user types an alias into the dialog's table and closes it with the given button.
auto typeAndClose(int row, const QString &alias, bool ok)
{
    // The returned lambda is stored in aliasStore->runDialog and receives the real dialog. It
    // writes column 1 of a 0-based row, so row 11 is channel 12, and returns dialog.result(),
    // which the tests below treat as telling OK from cancel.
    return [row, alias, ok](AliasEditDialog &dialog) {
        dialog.aliasModel()->item(row, 1)->setText(alias);
        // OK goes through a real click on "pushButton", so the dialog's own OK handling copies the
        // table into its alias list. Cancel uses reject(), which leaves the result Rejected.
        if (ok)
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        else
            dialog.reject();
        return dialog.result();
    };
}

} // namespace

// Qt Test runs each private slot as one test case; each slot ending in _data supplies rows to the
// slot of the same name.
class TestWidgetEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aliasDialogForm();
    void loadAliasesToTable_data();
    void loadAliasesToTable();
    void startUpReadsApplicationFolder();
    void namesSurviveARestart();
    void undoRestoresTheAliasList();
    void startUpFile_data();
    void startUpFile();
    void okSavesAndRelabels();
    void okKeepsOneLinePerChannel();
    void okWithUnwritableFileKeepsAliases();
    void cancelChangesNothing();
    void openDmxEditorIsRelabelled();
    void noAliasesNoRelabelling();
    void relabelWaitsForAnEditorToOpen();
    void relabelDmxSoonRunsTwice();
    void forgetAliasesDropsThem();
    void delegateFollowsConvention();
    void controllerEditorTakesNoteNames();
};

// Checks the dialog that Widget builds for itself: it is parented to the widget, has no help
// button and has 1024 rows with a read-only channel column and an editable alias column. Edits
// made in the table reach getUpdatedAliases only after OK.
void TestWidgetEditing::aliasDialogForm()
{
    ScratchDir dir;
    Widget w;
    AliasEditDialog *dialog = w.aliasDialog;
    QVERIFY(dialog);
    QCOMPARE(dialog->parent(), &w);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit DMX Channels Aliases"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->styleSheet(), QStringLiteral("QWidget { font-family: Arial; font-size: 10pt; }"));
    QStandardItemModel *model = dialog->aliasModel();
    QCOMPARE(model->rowCount(), 1024);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Channel"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Alias"));
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(model->item(1023, 0)->text(), QStringLiteral("1024"));
    QVERIFY(!(model->flags(model->index(5, 0)) & Qt::ItemIsEditable));
    QVERIFY(model->flags(model->index(5, 1)) & Qt::ItemIsEditable);
    auto *view = dialog->findChild<QTableView *>();
    QCOMPARE(view->model(), model);
    QVERIFY(view->verticalHeader()->isHidden());
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));

    // Row 2 is channel 3, so after OK the list must equal aliasesWith(3, "Wash").
    model->item(2, 1)->setText("Wash");
    QVERIFY(!dialog->getUpdatedAliases().contains("Wash")); // only OK takes the table
    // Shown first so the check that OK hides the dialog is meaningful.
    dialog->show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->getUpdatedAliases(), aliasesWith(3, "Wash"));
}

// Lists shorter than, equal to, and longer than the 1024 channel rows.
void TestWidgetEditing::loadAliasesToTable_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("short list") << 3;
    QTest::newRow("full list") << 1024;
    QTest::newRow("longer than the channels") << 1030;
}

// loadAliasesToTable writes entries into column 1 row by row, blanks rows past the end of a short
// list, drops entries past row 1023 and never changes the row count. For size 3, rows 0 and 2 show
// A0 and A2, while rows 3 and 1023 are empty.
void TestWidgetEditing::loadAliasesToTable()
{
    QFETCH(int, size);
    AliasEditDialog dialog;
    // Seeding the last row shows that a short load clears old text rather than only overwriting
    // the rows it has.
    dialog.aliasModel()->item(1023, 1)->setText("stale");
    QStringList list;
    for (int i = 0; i < size; ++i)
        list << QStringLiteral("A%1").arg(i);
    dialog.loadAliasesToTable(list);
    for (int row : {0, 2, 3, 1023}) {
        const QString expected = row < size ? QStringLiteral("A%1").arg(row) : QString();
        QCOMPARE(dialog.aliasModel()->item(row, 1)->text(), expected);
    }
    QCOMPARE(dialog.aliasModel()->rowCount(), 1024);
}

// With no alias file in the application folder, start-up creates one there without any message box
// and starts with an empty list. It arms a relabel for the next DMX editor without starting
// aliasTimer, points the view's aliasSource at the dialog and writes nothing to the scratch
// folder.
void TestWidgetEditing::startUpReadsApplicationFolder()
{
    ScratchDir dir;
    FakeUser user;
    const QString path = QCoreApplication::applicationDirPath() + "/aliases/Aliases.txt";
    // The file must be absent for the creation path to run.
    QFile::remove(path);
    Widget w;
    QVERIFY(user.boxes.isEmpty());
    QVERIFY(QFile::exists(path));
    QVERIFY(w.aliasDialog->aliases.isEmpty());
    // The next DMX editor opened is relabelled; with none open, nothing ticks.
    QVERIFY(w.aliasStore->waitsForEditor());
    QVERIFY(!w.aliasTimer->isActive());
    QCOMPARE(ruleView(w)->aliasSource, w.aliasDialog);
    QVERIFY(!QFile::exists(dir.file("Aliases.txt")));
}

// The names confirmed with OK are the ones the next start shows, and OK after a restart
// does not blank them.
void TestWidgetEditing::namesSurviveARestart()
{
    ScratchDir dir;
    FakeUser user;
    const QString shipped = QCoreApplication::applicationDirPath() + "/aliases/Aliases.txt";
    // Seeds the first start from the application folder. The second start shows Spot while this
    // file still holds only "Shipped" (checked at the end), so that start must read the saved copy
    // in the scratch folder.
    writeFile(shipped, "Shipped\n");
    {
        Widget w;
        QCOMPARE(w.aliasDialog->aliases, QStringList{"Shipped"});
        w.aliasStore->runDialog = typeAndClose(11, "Spot", true);
        w.changmarkname();
    }
    {
        Widget w;
        QCOMPARE(w.aliasDialog->aliases.value(0), QStringLiteral("Shipped"));
        QCOMPARE(w.aliasDialog->aliases.value(11), QStringLiteral("Spot"));
        QCOMPARE(w.aliasDialog->aliasModel()->item(11, 1)->text(), QStringLiteral("Spot"));
        w.aliasStore->runDialog = typeAndClose(12, "Wash", true);
        w.changmarkname();
    }
    const QList<QByteArray> saved = readAll(dir.file("Aliases.txt")).split('\n');
    QCOMPARE(saved.value(0), QByteArray("Shipped"));
    QCOMPARE(saved.value(11), QByteArray("Spot"));
    QCOMPARE(saved.value(12), QByteArray("Wash"));
    // Saves go only to the scratch copy; the shipped file keeps its single line.
    QCOMPARE(readAll(shipped), QByteArray("Shipped\n"));
    // This file lies outside the scratch folder, so the test removes it itself.
    QFile::remove(shipped);
}

// Undo takes back the names with the cells, in the dialog and in the file; redo brings them back.
void TestWidgetEditing::undoRestoresTheAliasList()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    // Column 1 of row 0 holds DMX channel 12, so an alias for channel 12 makes the cell read "12-"
    // followed by the alias.
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12");
    w.aliasStore->runDialog = typeAndClose(11, "Spot", true);
    w.changmarkname();
    w.aliasStore->runDialog = typeAndClose(11, "Wash", true);
    w.changmarkname();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Wash"));

    // Each OK is one history entry covering the cell labels, the alias list, the saved file and
    // the dialog table. Undoing twice goes from Wash to Spot and then to no alias, which leaves
    // the bare "12".
    w.editHistory->undo();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Spot"));
    QCOMPARE(w.aliasDialog->aliases.value(11), QStringLiteral("Spot"));
    QCOMPARE(readAll(dir.file("Aliases.txt")).split('\n').value(11), QByteArray("Spot"));
    QCOMPARE(w.aliasDialog->aliasModel()->item(11, 1)->text(), QStringLiteral("Spot"));
    w.editHistory->undo();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12"));
    QVERIFY(w.aliasDialog->aliases.value(11).isEmpty());
    QVERIFY(readAll(dir.file("Aliases.txt")).split('\n').value(11).isEmpty());

    // Two redos replay both steps in order and end on Wash everywhere.
    w.editHistory->redo();
    w.editHistory->redo();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Wash"));
    QCOMPARE(w.aliasDialog->aliases.value(11), QStringLiteral("Wash"));
    QCOMPARE(readAll(dir.file("Aliases.txt")).split('\n').value(11), QByteArray("Wash"));
}

// Each row gives a file situation, the expected message text (empty when none is expected) and the
// alias list expected after readAliasesFromFile.
void TestWidgetEditing::startUpFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("aliases");
    // Eleven empty entries and then Spot put Spot at index 11, channel 12. This matches a file of
    // 11 newlines followed by "Spot". The list has 12 entries, not 1024, so the read keeps one
    // entry per line of the file.
    QStringList twelve(11);
    twelve << "Spot";
    QTest::newRow("present") << "present" << "" << twelve;
    QTest::newRow("missing is created") << "missing" << "" << QStringList();
    QTest::newRow("empty") << "empty" << "" << QStringList();
    // A failed load leaves the list as it was.
    const QStringList before = aliasesWith(1, "Before");
    QTest::newRow("folder missing") << "uncreatable" << "Cannot create file for writing." << before;
    QTest::newRow("unreadable") << "unreadable" << "Cannot open file for reading." << before;
    QStringList utf16(11);
    // The code spells out the expected result: two U+FFFD characters for the bytes that are not
    // UTF-8, then the eight remaining bytes as Latin-1, with the zero bytes kept as NUL
    // characters.
    utf16 << QString(2, QChar::ReplacementCharacter) + QString::fromLatin1("S\0p\0o\0t\0", 8);
    QTest::newRow("UTF-16 is read as UTF-8 and reported") << "utf16"
        << "names.txt is not UTF-8 text. The channel names were read with \uFFFD in place of what could not be "
           "read; save the file as UTF-8 to keep them whole." << utf16;
}

void TestWidgetEditing::startUpFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(QStringList, aliases);
    ScratchDir dir;
    QString path = dir.file("Aliases.txt");
    if (kind == "present")
        writeFile(path, QByteArray(11, '\n') + "Spot\n");
    else if (kind == "empty")
        writeFile(path, QByteArray());
    else if (kind == "uncreatable")
        path = dir.file("aliases/Aliases.txt");
    else if (kind == "unreadable")
        QVERIFY(QDir(dir.path()).mkdir("Aliases.txt"));
    else if (kind == "utf16")
        writeFile(path = dir.file("names.txt"), QByteArray(11, '\n') + QByteArray("\xFF\xFES\0p\0o\0t\0", 10));

    FakeUser user;
    Widget w;
    w.forgetAliases(); // no relabel waits from the start-up read
    // Seeding "Before" lets the failing rows show that the list is left as it was.
    w.aliasDialog->aliases = aliasesWith(1, "Before");
    w.readAliasesFromFile(path);
    // On success the list is replaced by the file's contents. The dialog table follows the list,
    // and row 11 reads empty when the list is shorter than 12 entries.
    QCOMPARE(w.aliasDialog->aliases, aliases);
    QCOMPARE(w.aliasDialog->aliasModel()->item(11, 1)->text(), aliases.value(11));
    if (error.isEmpty()) {
        QVERIFY(user.boxes.isEmpty());
        QVERIFY(QFile::exists(path));
        QVERIFY(w.aliasStore->waitsForEditor());
    } else {
        // A file that is not UTF-8 is read all the same, and the user is told.
        const bool read = kind == "utf16";
        QCOMPARE(user.boxes.size(), 1);
        // The UTF-16 case gives a Warning and still arms the editor relabel, because aliases were
        // read. Real failures give a Critical "Error" box and arm nothing.
        QCOMPARE(user.boxes.first().icon, read ? Messages::Icon::Warning : Messages::Icon::Critical);
        QCOMPARE(user.boxes.first().title, read ? QStringLiteral("Warning") : QStringLiteral("Error"));
        QCOMPARE(user.boxes.first().text, error);
        QCOMPARE(w.aliasStore->waitsForEditor(), read);
    }
}

void TestWidgetEditing::okSavesAndRelabels()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12");
    w.ruleModel->item(1, 1)->setText("13");
    w.ruleModel->item(2, 1)->setText("12-Par-64");
    // With the timer stopped, the relabel seen afterward comes from the OK handling rather than
    // from a timer tick.
    w.aliasTimer->stop();

    w.aliasStore->runDialog = typeAndClose(11, "Spot", true);
    QAction *menuItem = w.menuWindow->ui->actionDMX_Channel_Aliases;
    QVERIFY(menuItem->isEnabled());
    menuItem->trigger();
    QVERIFY(user.boxes.isEmpty());
    const QByteArray saved = readAll(dir.file("Aliases.txt"));
    QCOMPARE(saved.count('\n'), 1024);
    QCOMPARE(saved.split('\n').at(11), QByteArray("Spot"));
    QCOMPARE(w.aliasDialog->aliases, aliasesWith(12, "Spot"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Spot"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 1, 1), QStringLiteral("13"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 2, 1), QStringLiteral("12-Spot"));
    QVERIFY(RuleTable::cellText(w.ruleModel, 3, 1).isEmpty());
    QVERIFY(w.aliasStore->waitsForEditor());

    // An empty alias on OK removes the label, and the saved file becomes 1024 bare newlines.
    w.aliasStore->runDialog = typeAndClose(11, QString(), true);
    w.changmarkname();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12"));
    QCOMPARE(readAll(dir.file("Aliases.txt")), QByteArray(1024, '\n'));
}

void TestWidgetEditing::okKeepsOneLinePerChannel()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12");
    // A line editor takes line breaks in pasted text.
    w.aliasStore->runDialog = [](AliasEditDialog &dialog) {
        dialog.aliasModel()->item(11, 1)->setText("Front\nwash");
        dialog.aliasModel()->item(12, 1)->setText("Back\r\nlight");
        dialog.aliasModel()->item(13, 1)->setText("Spot");
        // Calls the OK handler directly instead of clicking the button.
        dialog.onOkClicked();
        return dialog.result();
    };
    w.changmarkname();
    // Each line-break character becomes one space: "\n" gives one space and "\r\n" gives two, as
    // in "Back  light". This keeps each alias on its own line of the file.
    QCOMPARE(w.aliasDialog->aliases.at(11), QStringLiteral("Front wash"));
    QCOMPARE(w.aliasDialog->aliases.at(12), QStringLiteral("Back  light"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Front wash"));
    const QByteArray saved = readAll(dir.file("Aliases.txt"));
    // Still exactly 1024 newlines, so no pasted break has added a line.
    QCOMPARE(saved.count('\n'), 1024);
    // Read back at the next start, every alias still names its own channel.
    w.readAliasesFromFile(dir.file("Aliases.txt"));
    QCOMPARE(w.aliasDialog->aliases.size(), 1024);
    // Spot is still at index 13, so the channels after the pasted breaks have not moved.
    QCOMPARE(w.aliasDialog->aliases.at(13), QStringLiteral("Spot"));
}

void TestWidgetEditing::okWithUnwritableFileKeepsAliases()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12");
    // A folder with the file's name makes the save fail. The test expects one Critical box, while
    // the new list and cell labels are still kept in memory.
    QVERIFY(QDir(dir.path()).mkdir("Aliases.txt"));
    w.aliasStore->runDialog = typeAndClose(11, "Spot", true);
    w.changmarkname();
    QCOMPARE(user.boxes.size(), 1);
    QCOMPARE(user.boxes.first().icon, Messages::Icon::Critical);
    QCOMPARE(user.boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(user.boxes.first().text, QStringLiteral("Cannot open file for writing."));
    QCOMPARE(w.aliasDialog->aliases, aliasesWith(12, "Spot"));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Spot"));
}

void TestWidgetEditing::cancelChangesNothing()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    w.aliasDialog->aliases = aliasesWith(12, "Spot");
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12");

    // Cancel keeps the list that was set before, writes no file, and the cell still reads
    // "12-Spot" from that list.
    w.aliasStore->runDialog = typeAndClose(11, "Other", false);
    w.changmarkname();
    QCOMPARE(w.aliasDialog->aliases, aliasesWith(12, "Spot"));
    QVERIFY(!QFile::exists(dir.file("Aliases.txt")));
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Spot"));

    QString shown;
    // This script only reads the table, which shows the dialog already holds the current list in
    // row 11 before runDialog is called.
    w.aliasStore->runDialog = [&shown](AliasEditDialog &dialog) {
        shown = dialog.aliasModel()->item(11, 1)->text();
        return int(QDialog::Rejected);
    };
    w.changmarkname();
    QCOMPARE(shown, QStringLiteral("Spot"));
    QVERIFY(user.boxes.isEmpty());
}

void TestWidgetEditing::openDmxEditorIsRelabelled()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(4, 1)->setText("12");
    w.aliasDialog->aliases = aliasesWith(12, "Spot");
    w.show();
    // The DMX editor offers channel numbers, and its current text is the cell's bare "12".
    QComboBox *editor = openEditor(w, 4, RuleTable::Dmx);
    QVERIFY(editor);
    QCOMPARE(editor->currentText(), QStringLiteral("12"));

    w.aliasTimer->start(100);
    // A tick relabels item 11 to "12-Spot" while keeping all 1024 items and the selection. The
    // timer then stops, and the editor is marked "connected".
    QTRY_COMPARE(editor->itemText(11), QStringLiteral("12-Spot"));
    QCOMPARE(editor->count(), 1024);
    QCOMPARE(editor->itemText(12), QStringLiteral("13"));
    QCOMPARE(editor->currentIndex(), 11);
    QVERIFY(!w.aliasTimer->isActive());
    QVERIFY(editor->property("connected").toBool());

    // Picking an item stops the relabelling; leaving the editor starts it again.
    w.aliasTimer->start(100);
    Q_EMIT editor->activated(11);
    QVERIFY(!w.aliasTimer->isActive());
    // Losing focus to the editor's own popup does not restart the timer.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(editor, &toPopup);
    QVERIFY(!w.aliasTimer->isActive());
    // Cleared so the next check proves that leaving the editor sets aliasSource back to the
    // dialog.
    ruleView(w)->aliasSource = nullptr;
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(editor, &left);
    // Any other focus loss restarts the timer at 100 ms.
    QVERIFY(w.aliasTimer->isActive());
    QCOMPARE(w.aliasTimer->interval(), 100);
    QCOMPARE(ruleView(w)->aliasSource, w.aliasDialog);
    // Committing the editor writes the relabelled item text into the cell.
    Q_EMIT w.delegate->commitData(editor);
    QCOMPARE(RuleTable::cellText(w.ruleModel, 4, 1), QStringLiteral("12-Spot"));
}

// With an empty alias list, timer ticks leave the editor's items alone, so the "marker" text
// survives. The timer keeps running, and the editor is never marked connected.
void TestWidgetEditing::noAliasesNoRelabelling()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.aliasDialog->aliases.clear();
    w.show();
    QComboBox *editor = openEditor(w, 0, RuleTable::Dmx);
    QVERIFY(editor);
    editor->setItemText(11, "marker");
    QSignalSpy ticks(w.aliasTimer, &QTimer::timeout);
    w.aliasTimer->start(100);
    // Waits up to 1000 ms for at least one timeout, so the later checks follow a real tick.
    QVERIFY(ticks.wait(1000));
    QVERIFY(w.aliasTimer->isActive());
    QCOMPARE(editor->itemText(11), QStringLiteral("marker"));
    QVERIFY(!editor->property("connected").toBool());
}

// The relabel of the next DMX editor costs nothing until one opens, and stops again once
// none is open.
void TestWidgetEditing::relabelWaitsForAnEditorToOpen()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(4, 1)->setText("12");
    w.aliasDialog->aliases = aliasesWith(12, "Spot");
    w.show();
    QVERIFY(w.aliasStore->waitsForEditor());
    QVERIFY(!w.aliasTimer->isActive());

    // Opening the editor is what starts aliasTimer.
    QComboBox *editor = openEditor(w, 4, RuleTable::Dmx);
    QVERIFY(editor);
    QVERIFY(w.aliasTimer->isActive());
    QTRY_COMPARE(editor->itemText(11), QStringLiteral("12-Spot"));
    QVERIFY(!w.aliasTimer->isActive());
    QVERIFY(!w.aliasStore->waitsForEditor());

    // Left: the next editor waits for its relabel; the closed one leaves the timer asleep.
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    // Leaving the editor arms the wait for the next editor again.
    QCoreApplication::sendEvent(editor, &left);
    QVERIFY(w.aliasStore->waitsForEditor());
    // Once no editor is open the timer stops, while the wait stays armed.
    Q_EMIT w.delegate->closeEditor(editor);
    QTRY_VERIFY(!w.aliasTimer->isActive());
    QVERIFY(w.aliasStore->waitsForEditor());
}

void TestWidgetEditing::relabelDmxSoonRunsTwice()
{
    ScratchDir dir;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.aliasDialog->aliases = aliasesWith(12, "Spot");
    w.ruleModel->item(0, 1)->setText("12");
    // Relabels the cells at once, sets cellRelabelPending and starts dmxRelabelTimer at 5 ms for a
    // second pass. When that pass runs, the flag clears and the timer stops.
    w.relabelDmxSoon();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12-Spot"));
    QVERIFY(w.aliasStore->cellRelabelPending);
    QVERIFY(w.dmxRelabelTimer->isActive());
    QCOMPARE(w.dmxRelabelTimer->interval(), 5);
    // A row that arrives after the first pass is caught by the second.
    w.ruleModel->item(1, 1)->setText("12");
    QTRY_VERIFY(!w.aliasStore->cellRelabelPending);
    QCOMPARE(RuleTable::cellText(w.ruleModel, 1, 1), QStringLiteral("12-Spot"));
    QVERIFY(!w.dmxRelabelTimer->isActive());
}

void TestWidgetEditing::forgetAliasesDropsThem()
{
    ScratchDir dir;
    Widget w;
    w.aliasDialog->aliases = aliasesWith(12, "Spot");
    w.aliasTimer->start(100);
    // Stops the timer and resets the list to 1024 empty entries. A later getSecondColumnData then
    // strips existing labels, turning "12-Spot" back into "12".
    w.forgetAliases();
    QVERIFY(!w.aliasTimer->isActive());
    QCOMPARE(w.aliasDialog->aliases, QStringList(1024));
    RuleTable::fillEmptyRules(w.ruleModel);
    w.ruleModel->item(0, 1)->setText("12-Spot");
    w.getSecondColumnData();
    QCOMPARE(RuleTable::cellText(w.ruleModel, 0, 1), QStringLiteral("12"));
}

void TestWidgetEditing::delegateFollowsConvention()
{
    ScratchDir dir;
    Widget w;
    // The view draws with the widget's own delegate.
    QCOMPARE(ruleView(w)->itemDelegate(), w.delegate);
    QCOMPARE(w.delegate->cnum, 1); // no settings file: C3
    // Triggering the C5 action changes cnum on both the delegate and the view, to 3.
    w.menuWindow->c5Action->trigger();
    QCOMPARE(w.delegate->cnum, 3);
    QCOMPARE(ruleView(w)->cnum, 3);
}

void TestWidgetEditing::controllerEditorTakesNoteNames()
{
    ScratchDir dir;
    Widget w;
    // Under this convention, note 60 reads "60 / C3".
    RuleTable::insertReadRule(w.ruleModel, 0, {"1", "1", "Note", "60 / C3", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    w.show();
    QComboBox *editor = openEditor(w, 0, RuleTable::Controller);
    QVERIFY(editor);
    // The item index equals the note number, so note 60 selects item 60.
    QCOMPARE(editor->currentIndex(), 60);
    QTRY_COMPARE(editor->itemText(60), QStringLiteral("60 / C3"));
    QCOMPARE(editor->currentText(), QStringLiteral("60 / C3"));
    // The window's style sheet does not bring the native popup back.
    QStyleOptionComboBox option;
    // The option is built from the editor itself, so the style hint reflects the style in force on
    // it.
    option.initFrom(editor);
    QCOMPARE(editor->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, editor), 0);
}

QTEST_MAIN(TestWidgetEditing)
#include "tst_widget_editing.moc"
