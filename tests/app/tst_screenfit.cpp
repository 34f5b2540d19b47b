/*
 * Checks that windows fit the screen. Each window and dialog the program can open is shown; its
 * frame and normal geometry must lie inside the available screen area, and every visible button,
 * or the scroll area holding it, must lie inside the window. Other tests close one Widget and
 * build a new one in the same scratch directory. They check that window places, the emulator's
 * unmaximized state and the table splitter's sizes come back from config.ini, and that a saved
 * place off the present screen is moved onto it.
 */
#include "about_dialog.h"
#include "abt_dialog.h"
#include "addfixturedialog.h"
#include "aliaseditdialog.h"
#include "bk_tim_dialog.h"
#include "cof_dialog.h"
#include "dmxmonitorview.h"
#include "fixturedetailsdialog.h"
#include "light_form.h"
#include "midimessagepanel.h"
#include "testsupport.h"
#include "updatecheckdialog.h"
#include "upgrade_dialog.h"
#include "widget.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWindow>

// Run once on a 1280 x 720 screen and once on 1920 x 1080 at twice the scale (see the
// CMakeLists): every window and dialog, laid out there, has each of its buttons on screen.
class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyButtonOnScreen_data();
    void everyButtonOnScreen();
    void windowsComeBackWhereTheyWere();
    void windowOfAGoneScreenComesBackOnThisOne();
    void remarkColumnKeepsItsWidth();
};

namespace {

// One value per window the data-driven test opens; each value needs a case in open and a row in
// everyButtonOnScreen_data.
enum class Window { Main, Emulator, Monitor, MidiMessages, AddFixture, FixtureDetails, BreakTime, AfterBreak,
                    Coefficient, Upgrade, About, Aliases, UpdateCheck };

// Returns the widget to check; the caller calls show on it. The monitor, MIDI panel and
// add-fixture cases first open the emulator with on_pushButton_4_clicked, because their widgets
// are found in emulatorWindow.
QWidget *open(Widget &w, Window which)
{
    switch (which) {
    case Window::Main:
        return &w;
    case Window::Emulator:
        w.on_pushButton_4_clicked();
        return w.emulatorWindow;
    case Window::Monitor:
        w.on_pushButton_4_clicked();
        w.emulatorWindow->showDmxMonitor();
        return w.emulatorWindow->findChild<DmxMonitorView *>();
    case Window::MidiMessages:
        w.on_pushButton_4_clicked();
        w.emulatorWindow->on_pushButton_7_clicked();
        return w.emulatorWindow->findChild<MidiMessagePanel *>();
    case Window::AddFixture:
        w.on_pushButton_4_clicked();
        return w.emulatorWindow->addFixtureDialog;
    case Window::FixtureDetails:
        // Fixture details and the update check are built new here with the Widget as parent,
        // rather than taken from the Widget's members.
        return new FixtureDetailsDialog(&w);
    case Window::BreakTime:
        return w.breakTimeDialog;
    case Window::AfterBreak:
        return w.mabDialog;
    case Window::Coefficient:
        return w.coefficientDialog;
    case Window::Upgrade:
        return w.upgradeDialog();
    case Window::About:
        return w.aboutDialog();
    case Window::Aliases:
        return w.aliasDialog;
    case Window::UpdateCheck:
        return new UpdateCheckDialog(UpdateCheckDialog::Kind::Request, QStringLiteral("3.0.0"), &w);
    }
    // Reached only for a value outside the enum; the caller's QVERIFY then fails.
    return nullptr;
}

} // namespace

void TestScreenFit::everyButtonOnScreen_data()
{
    QTest::addColumn<Window>("which");
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("emulator") << Window::Emulator;
    QTest::newRow("DMX monitor") << Window::Monitor;
    QTest::newRow("MIDI messages") << Window::MidiMessages;
    QTest::newRow("add fixture") << Window::AddFixture;
    QTest::newRow("fixture details") << Window::FixtureDetails;
    QTest::newRow("DMX break time") << Window::BreakTime;
    QTest::newRow("DMX after break time") << Window::AfterBreak;
    QTest::newRow("coefficient") << Window::Coefficient;
    QTest::newRow("firmware upgrade") << Window::Upgrade;
    QTest::newRow("about") << Window::About;
    QTest::newRow("channel aliases") << Window::Aliases;
    QTest::newRow("update check") << Window::UpdateCheck;
}

void TestScreenFit::everyButtonOnScreen()
{
    QFETCH(Window, which);
    ScratchDir dir;
    FakeUser user;
    Widget w;
    QWidget *window = open(w, which);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Sends posted events first, then processes the rest, so deferred layout and geometry changes
    // are in place before anything is measured.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The available geometry leaves out reserved areas such as panels, so the frame is checked
    // against the space windows may use.
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("window %1 x %2 at %3, %4 on a screen of %5 x %6")
                            .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                            .arg(screen.width()).arg(screen.height())));
    // Where un-maximizing takes the window, and what a desktop without a window manager
    // shows, since nothing maximizes it there.
    QVERIFY2(screen.contains(window->normalGeometry()),
             qPrintable(QStringLiteral("normal size %1 x %2 on a screen of %3 x %4")
                            .arg(window->normalGeometry().width()).arg(window->normalGeometry().height())
                            .arg(screen.width()).arg(screen.height())));
    // Buttons are compared in the window's own coordinates, from 0, 0 to its width and height.
    const QRect inside = window->rect();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Skips buttons hidden in this layout and buttons that belong to another top-level window,
        // such as a dialog parented to this one.
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        // A button in a scrolling area (a key of a keyboard) is reached by scrolling: the
        // area itself must be inside.
        QWidget *shown = button;
        // Climbs to the window and keeps overwriting shown, so when scroll areas are nested the
        // outermost one whose viewport holds the button is checked.
        for (QWidget *up = button->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up); area && area->viewport()->isAncestorOf(button))
                shown = area;
        }
        // mapTo gives the top-left corner in window coordinates. For example, a button at 10, 20
        // inside a group box at 100, 50 maps to 110, 70.
        const QRect where(shown->mapTo(window, QPoint(0, 0)), shown->size());
        QVERIFY2(inside.contains(where),
                 qPrintable(QStringLiteral("\"%1\" (%2) at %3, %4, %5 x %6 in a window of %7 x %8")
                                .arg(button->text(), button->objectName()).arg(where.x()).arg(where.y())
                                .arg(where.width()).arg(where.height()).arg(inside.width()).arg(inside.height())));
    }
}

void TestScreenFit::windowsComeBackWhereTheyWere()
{
    ScratchDir dir;
    FakeUser user;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A place of its own for each window, as far from the screen's corner as its size lets it.
    const auto placeFor = [&screen](const QWidget *window, int offset) {
        // The size is the largest of the minimum size hint, the minimum size and three fifths of
        // the screen. On 1280 x 720, three fifths is 768 x 432, used unless a minimum is larger.
        const QSize size = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(screen.size() * 3 / 5);
        const int room = 4;  // the frame of the offscreen windows
        // The offset is clamped so the rectangle plus room stays on screen. For a 955-wide window
        // on 1280, the room is 1280 - 955 - 4 = 321, so an offset of 40 is kept. If the window
        // left no room, the offset becomes 0.
        const int dx = qBound(0, screen.width() - size.width() - room, offset);
        const int dy = qBound(0, screen.height() - size.height() - room, offset);
        // Half the room goes before the window, so its frame also stays on screen.
        return QRect(screen.topLeft() + QPoint(room / 2 + dx, room / 2 + dy), size);
    };
    QRect mainPlace;
    QRect emulatorPlace;
    {
        // This Widget is closed and destroyed at the end of the block, before the second Widget
        // reads the saved places.
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        mainPlace = placeFor(&w, 40);
        w.setGeometry(mainPlace);
        w.on_pushButton_4_clicked();
        QVERIFY(QTest::qWaitForWindowExposed(w.emulatorWindow));
        QVERIFY(w.emulatorWindow->isMaximized());
        // The emulator opens maximized. showNormal comes before setGeometry so that the place set
        // is its normal geometry.
        w.emulatorWindow->showNormal();
        emulatorPlace = placeFor(w.emulatorWindow, 25);
        w.emulatorWindow->setGeometry(emulatorPlace);
        QCOMPARE(w.emulatorWindow->geometry(), emulatorPlace);
        // Placing the emulator must not have moved the main window.
        QCOMPARE(w.geometry(), mainPlace);
        w.close();
    }
    Widget again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), mainPlace);
    again.on_pushButton_4_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(again.emulatorWindow));
    // The emulator was closed unmaximized, so it must come back unmaximized at the same rectangle.
    QVERIFY(!again.emulatorWindow->isMaximized());
    QCOMPARE(again.emulatorWindow->geometry(), emulatorPlace);
}

void TestScreenFit::windowOfAGoneScreenComesBackOnThisOne()
{
    ScratchDir dir;
    FakeUser user;
    // Kept while a second screen stood to the right of this one.
    {
        QSettings file(QStringLiteral("./config.ini"), QSettings::IniFormat);
        // Stores a main window rectangle starting at x 3000, right of this screen, in the
        // config.ini the Widget reads.
        file.setValue(QStringLiteral("windows/mainWindowGeometry"), QRect(3000, 200, 1000, 500));
    }
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The frame must still lie inside this screen's available area.
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
}

// The line between the rules and the remarks is where the user left it, and the Remark title
// stays over the remarks.
void TestScreenFit::remarkColumnKeepsItsWidth()
{
    ScratchDir dir;
    FakeUser user;
    QList<int> kept;
    QRect place;
    {
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *splitter = w.findChild<QSplitter *>(QStringLiteral("tableSplitter"));
        QVERIFY(splitter);
        place = w.geometry();
        const QList<int> first = splitter->sizes();
        QCOMPARE(first.size(), 2);
        // The remarks pane starts narrow: the rules pane must be more than five times as wide.
        QVERIFY2(first.at(0) > 5 * first.at(1), "rules and remarks start at 10 : 1");
        const int total = first.at(0) + first.at(1);
        // Moves the divider to a 3 : 2 split. A total of 1000 gives 600 and 400; the second is
        // taken as the remainder so the sum does not change.
        splitter->setSizes({total * 3 / 5, total - total * 3 / 5});
        kept = splitter->sizes();
        // Makes sure the split really changed, so restoring it proves something.
        QVERIFY(kept != first);
        w.close();
    }
    QSettings file(QStringLiteral("./config.ini"), QSettings::IniFormat);
    // Closing the first Widget stored the splitter under its own key.
    QVERIFY(file.contains(QStringLiteral("windows/mainWindow.tableSplitter")));

    Widget again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), place);
    // Compares with the sizes read back after setSizes, not the requested ones, since the splitter
    // may adjust what it is given.
    QCOMPARE(again.findChild<QSplitter *>(QStringLiteral("tableSplitter"))->sizes(), kept);
    auto *remarks = again.findChild<QWidget *>(QStringLiteral("tableView_2"));
    auto *title = again.findChild<QWidget *>(QStringLiteral("label_remark"));
    // The tables, not the status line, take the window's height.
    QVERIFY2(remarks->height() > again.height() / 2, qPrintable(QString::number(remarks->height())));
    // The title's width follows the remarks view once layout settles, so the check is retried
    // until they match.
    QTRY_COMPARE(title->width(), remarks->width());
    // The same left edge in window coordinates keeps the title over the remarks column.
    QCOMPARE(title->mapTo(&again, QPoint()).x(), remarks->mapTo(&again, QPoint()).x());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
