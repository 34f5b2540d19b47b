#include "edithistory.h"
#include "findbar.h"
#include "mytableview.h"
#include "mytableview2.h"
#include "projectdocument.h"
#include "ruletable.h"
#include "testsupport.h"
#include "widget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>

// A user who never touches the mouse: from start-up through Open Recent, edits, a fill, a
// copy and paste, a remark, a search, two undos and a save, by keys alone.
class TestKeyboardWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walkWithoutMouse();
};

namespace {

// Keys go where the user's keys would: an open menu, else the focused widget.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window, key, modifiers);
}

void type(QWidget *window, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClicks(target ? target : window, text);
}

} // namespace

void TestKeyboardWalk::walkWithoutMouse()
{
    ScratchDir dir;
    FakeUser user;
    const QString project = dir.file(QStringLiteral("show.txt"));
    QVERIFY(QFile::copy(QStringLiteral(LUMETRA_TEST_DATA "/project_with_aliases.txt"), project));
    QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat).setValue(QStringLiteral("recentFiles"), QStringList{project});

    Widget w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *rules = w.findChild<MyTableView *>(QStringLiteral("tableView"));
    auto *remarks = w.findChild<MyTableView2 *>(QStringLiteral("tableView_2"));
    QVERIFY(rules && remarks);

    // File > Open Recent > 1: Alt to the menu bar, Down opens File, Down twice to Open
    // Recent, Right into it, Return on its first file.
    press(&w, Qt::Key_Alt);
    press(&w, Qt::Key_Down);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(&w, Qt::Key_Down);
    press(&w, Qt::Key_Down);
    press(&w, Qt::Key_Right);
    QTRY_COMPARE(qobject_cast<QMenu *>(QApplication::activePopupWidget())->title(), QStringLiteral("Open Recent"));
    press(&w, Qt::Key_Return);
    QTRY_COMPARE(w.ruleModel->rowCount(), RuleTable::RowCount);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // Ten cells of different columns on the row of SN 101: the nine rule columns, then its remark.
    // The offscreen platform leaves the closed menu active; a desktop gives the window back.
    w.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&w));
    rules->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rules));
    press(&w, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 100; ++i)
        press(&w, Qt::Key_Down);
    press(&w, Qt::Key_Right);
    QCOMPARE(rules->currentIndex(), w.ruleModel->index(100, RuleTable::Dmx));
    const QStringList typed = {"12", "CC", "7", "3", "200", "5", "6", "ON", "OFF"};
    for (int c = RuleTable::Dmx; c <= RuleTable::Enable; ++c) {
        press(&w, Qt::Key_F2);
        QTRY_VERIFY(rules->indexWidget(w.ruleModel->index(100, c)));
        type(&w, typed.at(c - 1));
        press(&w, Qt::Key_Return);
        // Enter commits and goes down: back up, and on to the next column.
        QTRY_COMPARE(rules->currentIndex(), w.ruleModel->index(101, c));
        press(&w, Qt::Key_Up);
        if (c < RuleTable::Enable)
            press(&w, Qt::Key_Right);
    }
    QCOMPARE(RuleTable::rowTexts(w.ruleModel, 100).mid(1),
             (QStringList{"12", "CC", "7", "3", "200", "5", "6", "ON", "OFF"}));
    // Tab from Enable to the remark.
    press(&w, Qt::Key_Tab);
    QTRY_VERIFY(remarks->hasFocus());
    QCOMPARE(remarks->currentIndex().row(), 100);
    press(&w, Qt::Key_F2);
    type(&w, QStringLiteral("front wash"));
    press(&w, Qt::Key_Return);
    QTRY_COMPARE(w.remarkModel->index(100, 0).data().toString(), QStringLiteral("front wash"));

    // Fill down from SN 101 over the next three rows: Shift+Tab back to the rules, then
    // a selection of DMX .. Controller by keys, then Ctrl+D.
    press(&w, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(rules->hasFocus());
    for (int i = RuleTable::Enable; i > RuleTable::Dmx; --i)
        press(&w, Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        press(&w, Qt::Key_Down, Qt::ShiftModifier);
    press(&w, Qt::Key_Right, Qt::ShiftModifier);
    press(&w, Qt::Key_Right, Qt::ShiftModifier);
    press(&w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(RuleTable::cellText(w.ruleModel, 103, RuleTable::Dmx), QStringLiteral("15"));
    QCOMPARE(w.editHistory->undoText(), QStringLiteral("Fill of 3 rows"));

    // Copy the 4 x 3 block and paste it at SN 201.
    press(&w, Qt::Key_C, Qt::ControlModifier);
    // Back to the block's top-left cell, then down to SN 201.
    press(&w, Qt::Key_Left);
    press(&w, Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        press(&w, Qt::Key_Up);
    for (int i = 0; i < 100; ++i)
        press(&w, Qt::Key_Down);
    QCOMPARE(rules->currentIndex(), w.ruleModel->index(200, RuleTable::Dmx));
    press(&w, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(RuleTable::cellText(w.ruleModel, 200 + 3, RuleTable::Dmx), QStringLiteral("15"));
    QCOMPARE(w.editHistory->undoText(), QStringLiteral("Paste of 12 cells"));

    // Find: Ctrl+F, a note name, Return.
    press(&w, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(w.findBar->queryField->hasFocus());
    type(&w, QStringLiteral("C4"));
    press(&w, Qt::Key_Return);
    press(&w, Qt::Key_Escape);
    rules->setFocus();

    // Undo the paste and the fill; save.
    press(&w, Qt::Key_Z, Qt::ControlModifier);
    press(&w, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(RuleTable::cellText(w.ruleModel, 103, RuleTable::Dmx) != QStringLiteral("15"));
    press(&w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(w.editHistory->isClean());
    QVERIFY(readAll(project).contains("front wash"));
    QVERIFY(user.fileRequests.isEmpty());
}

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboardwalk.moc"
