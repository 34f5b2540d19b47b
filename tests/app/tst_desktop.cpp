/*
 * Qt Test cases that build the editor's Widget and check desktop conventions. File menu shortcuts
 * must follow the platform's standard keys, and the recent-file list must stay capped and newest
 * first, be saved to config.ini and drop files that are gone. Questions that give something up
 * must default to Cancel, and the start-up update check must follow both the stored choice and a
 * command-line switch. Cases declare ScratchDir and FakeUser before the Widget, so C++ destroys
 * the widget first.
 */
#include "mainwindow.h"
#include "messages.h"
#include "projectdocument.h"
#include "recentfiles.h"
#include "ruletable.h"
#include "testsupport.h"
#include "ui_mainwindow.h"
#include "updatecheckdialog.h"
#include "widget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Returns each recent-menu entry's tooltip in menu order; the tests compare these with full paths,
// while the visible text is a numbered short name such as "&1 b.txt".
QStringList recentItems(Widget &w)
{
    QStringList names;
    for (QAction *item : w.menuWindow->recentMenu->actions())
        names << item->toolTip();
    return names;
}

} // namespace

// What a desktop editor is expected to do besides its own job: standard keys, recent files,
// safe defaults on questions that give something up.
class TestDesktop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileMenuHasStandardKeys_data();
    void fileMenuHasStandardKeys();
    void recentListKeepsEightNewestFirst();
    void openRecentListsSavedAndOpenedFiles();
    void questionsDefaultToCancel();
    void realQuestionTakesEscAndEnterAsCancel_data();
    void realQuestionTakesEscAndEnterAsCancel();
    void startUpdateCheckOnlyWhenWanted_data();
    void startUpdateCheckOnlyWhenWanted();
};

void TestDesktop::fileMenuHasStandardKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::newRow("New Table") << "actionNew_Table" << int(QKeySequence::New);
    QTest::newRow("Open File") << "actionOpen_File" << int(QKeySequence::Open);
    QTest::newRow("Save File") << "actionSave_File" << int(QKeySequence::Save);
    QTest::newRow("Save File As") << "actionSave_File_As" << int(QKeySequence::SaveAs);
}

void TestDesktop::fileMenuHasStandardKeys()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    auto *item = w.menuWindow->findChild<QAction *>(action);
    QVERIFY(item);
    const QList<QKeySequence> standard = QKeySequence::keyBindings(QKeySequence::StandardKey(key));
    // If the platform binds no sequence to the key, the action must carry exactly Ctrl+Shift+S;
    // otherwise its shortcut list must equal the platform's list, order included.
    if (standard.isEmpty())
        QCOMPARE(item->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+S"))});
    else
        QCOMPARE(item->shortcuts(), standard);
}

void TestDesktop::recentListKeepsEightNewestFirst()
{
    QStringList list;
    // Ten additions, /p/0 to /p/9, newest first: the list must keep /p/9 down to /p/2, so the two
    // oldest are dropped and the checks below hold only for a cap of eight.
    for (int i = 0; i < 10; ++i)
        list = RecentFiles::added(list, QStringLiteral("/p/%1.txt").arg(i));
    QCOMPARE(list.size(), RecentFiles::MaxCount);
    QCOMPARE(list.first(), QStringLiteral("/p/9.txt"));
    QCOMPARE(list.last(), QStringLiteral("/p/2.txt"));
    // Re-adding a listed path moves it to the front without a second copy, so nothing is dropped
    // and the size stays at the cap.
    list = RecentFiles::added(list, QStringLiteral("/p/5.txt"));
    QCOMPARE(list.size(), RecentFiles::MaxCount);
    QCOMPARE(list.first(), QStringLiteral("/p/5.txt"));
    QCOMPARE(list.count(QStringLiteral("/p/5.txt")), 1);
}

void TestDesktop::openRecentListsSavedAndOpenedFiles()
{
    ScratchDir dir;
    FakeUser user;
    {
        Widget w;
        QVERIFY(!w.menuWindow->recentMenu->isEnabled());
        RuleTable::fillEmptyRules(w.ruleModel);
        QVERIFY(w.saveProject(dir.file("a.txt")));
        QVERIFY(w.saveProject(dir.file("b.txt")));
        // Opening a.txt again puts it ahead of b.txt, and its earlier save leaves no duplicate.
        QVERIFY(w.openProject(dir.file("a.txt")));
        QCOMPARE(recentItems(w), (QStringList{dir.file("a.txt"), dir.file("b.txt")}));
        QVERIFY(w.menuWindow->recentMenu->isEnabled());
    }
    // The widget was destroyed at the end of the block, and config.ini must by then hold both
    // paths.
    QCOMPARE(QSettings("config.ini", QSettings::IniFormat).value("recentFiles").toStringList().size(), 2);

    // A file gone since is not offered at the next start.
    QVERIFY(QFile::remove(dir.file("a.txt")));
    Widget w;
    QCOMPARE(recentItems(w), QStringList{dir.file("b.txt")});
    // Entries are numbered from &1 and show the file name without its folder.
    QCOMPARE(w.menuWindow->recentMenu->actions().first()->text(), QStringLiteral("&1 b.txt"));
    w.menuWindow->recentMenu->actions().first()->trigger();
    QCOMPARE(w.projectDocument->path(), dir.file("b.txt"));
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);

    // One that vanishes while the program runs is reported and dropped when chosen.
    QVERIFY(w.saveProject(dir.file("c.txt")));
    QVERIFY(QFile::remove(dir.file("c.txt")));
    QTRY_VERIFY(!w.projectDocument->isModified());
    user.boxes.clear();
    // The first entry is c.txt, the newest save; choosing it must show one read error and remove
    // it, leaving b.txt alone.
    w.menuWindow->recentMenu->actions().first()->trigger();
    QCOMPARE(user.texts(), QStringList{"Cannot open file for reading."});
    QCOMPARE(recentItems(w), QStringList{dir.file("b.txt")});
}

void TestDesktop::questionsDefaultToCancel()
{
    ScratchDir dir;
    FakeUser user;
    user.answer = 1;
    Widget w;
    RuleTable::fillEmptyRules(w.ruleModel);
    w.new_table();
    w.exit_midi();
    // Both new_table and exit_midi must ask once each, and every box must list OK then Cancel,
    // with Cancel, index 1, as default and escape button.
    QCOMPARE(user.boxes.size(), 2);
    for (const Messages::Box &box : user.boxes) {
        QCOMPARE(box.buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(box.defaultButton, 1);
        QCOMPARE(box.escapeButton, 1);
    }
}

void TestDesktop::realQuestionTakesEscAndEnterAsCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// The real box, not an answerer: the keys a hurried user presses give nothing up.
void TestDesktop::realQuestionTakesEscAndEnterAsCancel()
{
    QFETCH(int, key);
    QString defaultText;
    // A zero-delay timer runs once confirm has entered the box's modal loop, so the lambda finds
    // the box as the active modal widget, notes its default button and presses the row's key.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key(key));
    });
    QVERIFY(!Messages::confirm(QStringLiteral("Clear current configuration?")));
    QCOMPARE(defaultText, QStringLiteral("Cancel"));
}


void TestDesktop::startUpdateCheckOnlyWhenWanted_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("commandLineAllows");
    QTest::addColumn<bool>("checks");
    // An absent setting counts as wanting the check; a stored false or a refusing command line
    // turns it off.
    QTest::newRow("nothing stored") << QString() << true << true;
    QTest::newRow("turned off in Help") << QStringLiteral("false") << true << false;
    QTest::newRow("--no-update-check") << QStringLiteral("true") << false << false;
}

void TestDesktop::startUpdateCheckOnlyWhenWanted()
{
    QFETCH(QString, stored);
    QFETCH(bool, commandLineAllows);
    QFETCH(bool, checks);
    ScratchDir dir;
    FakeUser user;
    if (!stored.isEmpty())
        QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat).setValue(QStringLiteral("checkUpdatesAtStart"), stored);
    // The switch is static: it is set before the widget is built and reset right after, so the
    // test relies on construction reading it and leaves later rows allowed.
    Widget::setStartupUpdateCheckAllowed(commandLineAllows);
    Widget w;
    Widget::setStartupUpdateCheckAllowed(true);
    // The check starts once the window's first frame is on screen, not before.
    QSignalSpy started(&w, &Widget::startupFinished);
    // Events are processed before show to prove no dialog appears while the window is hidden.
    QCoreApplication::processEvents();
    QVERIFY(w.findChildren<UpdateCheckDialog *>().isEmpty());
    w.show();
    QVERIFY(started.wait());
    QCOMPARE(!w.findChildren<UpdateCheckDialog *>().isEmpty(), checks);

    // The Help menu shows the stored choice and keeps the user's.
    auto *item = w.menuWindow->findChild<QAction *>(QStringLiteral("actionCheck_for_Updates_at_Start"));
    QVERIFY(item);
    // Only a stored "false" unchecks the item; an absent setting shows as checked.
    QCOMPARE(item->isChecked(), stored != QStringLiteral("false"));
    // Triggering flips the choice and stores it: checked rows store false, the "false" row stores
    // true.
    item->trigger();
    QCOMPARE(QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat).value(QStringLiteral("checkUpdatesAtStart")).toBool(),
             stored == QStringLiteral("false"));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
