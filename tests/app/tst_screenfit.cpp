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
#include <QApplication>
#include <QScreen>
#include <QSettings>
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
};

namespace {

enum class Window { Main, Emulator, Monitor, MidiMessages, AddFixture, FixtureDetails, BreakTime, AfterBreak,
                    Coefficient, Upgrade, About, Aliases, UpdateCheck };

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
        return new FixtureDetailsDialog(&w);
    case Window::BreakTime:
        return w.breakTimeDialog;
    case Window::AfterBreak:
        return w.mabDialog;
    case Window::Coefficient:
        return w.coefficientDialog;
    case Window::Upgrade:
        return w.upgradeDialog;
    case Window::About:
        return w.aboutDialog;
    case Window::Aliases:
        return w.aliasDialog;
    case Window::UpdateCheck:
        return new UpdateCheckDialog(UpdateCheckDialog::Kind::Request, QStringLiteral("3.0.0"), &w);
    }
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
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("window %1 x %2 at %3, %4 on a screen of %5 x %6")
                            .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                            .arg(screen.width()).arg(screen.height())));
    const QRect inside = window->rect();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        const QRect where(button->mapTo(window, QPoint(0, 0)), button->size());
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
    const QRect mainPlace(screen.x() + 40, screen.y() + 50, screen.width() * 3 / 4, screen.height() * 3 / 4);
    const QRect emulatorPlace(screen.x() + 30, screen.y() + 60, screen.width() / 2, screen.height() * 2 / 3);
    {
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(mainPlace);
        w.on_pushButton_4_clicked();
        QVERIFY(QTest::qWaitForWindowExposed(w.emulatorWindow));
        w.emulatorWindow->setGeometry(emulatorPlace);
        w.close();
    }
    Widget again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), mainPlace);
    again.on_pushButton_4_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(again.emulatorWindow));
    QCOMPARE(again.emulatorWindow->geometry(), emulatorPlace);
}

void TestScreenFit::windowOfAGoneScreenComesBackOnThisOne()
{
    ScratchDir dir;
    FakeUser user;
    // Kept while a second screen stood to the right of this one.
    {
        QSettings file(QStringLiteral("./config.ini"), QSettings::IniFormat);
        file.setValue(QStringLiteral("windows/mainWindowGeometry"), QRect(3000, 200, 1000, 500));
    }
    Widget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
