/*
 * Connects the menu bar's actions to the Widget set in menuOwner, to that Widget's EditHistory and
 * to this window's own signals. It also keeps two menus built in code: File > "Open Recent",
 * rebuilt on each setRecentFiles call, and the C3/C4/C5 submenu under "MIDI Note 60 Name".
 * set_menu must run once, after menuOwner is set and after setupUi. A user's pick in either menu
 * comes out as recentFileChosen or conventionChosen. The convention choice is saved to and loaded
 * from AppSettings as an index 0..2, while the rest of the code passes it around as 1..3.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appsettings.h"
#include "edithistory.h"
#include "mytableview.h"
#include "widget.h"

#include <QActionGroup>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    // It carries the main window's menu bar inside that window. Made a child before its
    // menus exist: turning a built tree into a child restyles every item of it again.
    setWindowFlags(Qt::Widget);
    ui->setupUi(this);
}

// ui is a plain pointer created in the constructor, so it is freed here by hand.
MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::set_menu()
{
    // menuOwner must be set before this call: w->editHistory is read below without a null check.
    Widget *w = menuOwner;
    connect(ui->actionNew_Table, &QAction::triggered, w, &Widget::new_table);
    connect(ui->actionOpen_File, &QAction::triggered, w, &Widget::open_midi_file);
    connect(ui->actionSave_File, &QAction::triggered, w, &Widget::save_file);
    connect(ui->actionSave_File_As, &QAction::triggered, w, &Widget::save_As_file);
    connect(ui->actionExit, &QAction::triggered, w, &Widget::exit_midi);
    connect(ui->actionAuto_Updates, &QAction::triggered, w, &Widget::set_auto_updates);
    connect(ui->actionOpen, &QAction::triggered, w, &Widget::on_pushButton_4_clicked);
    connect(ui->actionUpdate, &QAction::triggered, w, &Widget::updatalightdata);
    connect(ui->actionAbout, &QAction::triggered, w, &Widget::show_ab_dlg_Dialog);
    connect(ui->actionChinese_Manual, &QAction::triggered, w, &Widget::open_chinese_fpd);
    connect(ui->actionEnglish_Manual, &QAction::triggered, w, &Widget::open_english_fpd);
    connect(ui->actionDMX_Channel_Aliases, &QAction::triggered, w, &Widget::changmarkname);
    connect(ui->actionDMX_Break_Time, &QAction::triggered, w, &Widget::show_Bk_Tim_Dialog);
    connect(ui->actionDMX_After_Break_Time, &QAction::triggered, w, &Widget::show_Abt_Tim_Dialog);
    connect(ui->actionCoefficient, &QAction::triggered, w, &Widget::show_Cof_Tim_Dialog);
    connect(ui->actionFactory_Reset, &QAction::triggered, w, &Widget::factory_Dialog);
    connect(ui->actionFirmware_Upgrade, &QAction::triggered, w, &Widget::show_ug_dlg_Dialog);
    connect(ui->actionCheck_for_Update, &QAction::triggered, w, &Widget::upadte_test2);
    // The action is checked before the toggled connection is made, so setting the stored value
    // does not call setCheckUpdatesAtStart back.
    ui->actionCheck_for_Updates_at_Start->setChecked(AppSettings::checkUpdatesAtStart());
    connect(ui->actionCheck_for_Updates_at_Start, &QAction::toggled, w, &Widget::setCheckUpdatesAtStart);

    ui->actionNew_Table->setShortcuts(QKeySequence::New);
    ui->actionOpen_File->setShortcuts(QKeySequence::Open);
    ui->actionSave_File->setShortcuts(QKeySequence::Save);
    // Some desktops define no Save As key; Ctrl+Shift+S is the one users know.
    const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    ui->actionSave_File_As->setShortcuts(saveAs.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                                                          : saveAs);
    recentMenu = new QMenu(QStringLiteral("Open Recent"), this);
    // Placed just above Save File in the File menu.
    ui->menuFile->insertMenu(ui->actionSave_File, recentMenu);
    // Starts empty, which disables the submenu until the owner passes in a real list.
    setRecentFiles({});
    connect(this, &MainWindow::recentFileChosen, w, &Widget::openRecentFile);

    ui->actionUndo->setShortcuts(QKeySequence::Undo);
    ui->actionRedo->setShortcuts(QKeySequence::Redo);
    // The canUndoChanged and canRedoChanged signals only report changes, so the starting state is
    // copied here once.
    ui->actionUndo->setEnabled(w->editHistory->canUndo());
    ui->actionRedo->setEnabled(w->editHistory->canRedo());
    connect(ui->actionUndo, &QAction::triggered, w->editHistory, &EditHistory::undo);
    connect(ui->actionRedo, &QAction::triggered, w->editHistory, &EditHistory::redo);
    connect(w->editHistory, &EditHistory::canUndoChanged, ui->actionUndo, &QAction::setEnabled);
    connect(w->editHistory, &EditHistory::canRedoChanged, ui->actionRedo, &QAction::setEnabled);

    auto *menu = new QMenu(this);
    // The group is exclusive, so checking one of C3, C4 and C5 unchecks the other two.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    c3Action = menu->addAction(QStringLiteral("C3"));
    c4Action = menu->addAction(QStringLiteral("C4"));
    c5Action = menu->addAction(QStringLiteral("C5"));
    for (QAction *action : {c3Action, c4Action, c5Action}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    ui->actionMIDI_Note_60_Name->setMenu(menu);
    connect(group, &QActionGroup::triggered, this, [this](QAction *action) {
        // Maps the action to 1..3. For example, c4Action sits at index 1, so c is 2. An action
        // outside the three gives indexOf -1, so c is 0 and nothing is sent.
        const int c = QList<QAction *>{c3Action, c4Action, c5Action}.indexOf(action) + 1;
        if (c > 0)
            Q_EMIT conventionChosen(c);
    });
    connect(this, &MainWindow::conventionChosen, w, &Widget::chooseConvention);
    // Clicking the parent item itself, and not its submenu, pops the menu up at the mouse pointer.
    connect(ui->actionMIDI_Note_60_Name, &QAction::triggered, menu, [menu] { menu->popup(QCursor::pos()); });
}

void MainWindow::setRecentFiles(const QStringList &paths)
{
    // Removing the old items also drops their connections, so each rebuild leaves one connection
    // per listed path.
    recentMenu->clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        // "&1 show.txt": a number to pick it by key, the full path where names repeat.
        QAction *item = recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        item->setToolTip(path);
        item->setStatusTip(path);
        // The path is captured by value, so each item keeps its own path after the loop variable
        // changes.
        connect(item, &QAction::triggered, this, [this, path] { Q_EMIT recentFileChosen(path); });
    }
    recentMenu->setEnabled(!paths.isEmpty());
}

void MainWindow::set_auto(bool on)
{
    // Makes the action checkable on every call, so the state shows even when the ui file left it
    // plain.
    ui->actionAuto_Updates->setCheckable(true);
    ui->actionAuto_Updates->setChecked(on);
}

void MainWindow::saveActionSelection()
{
    const QList<QAction *> items = {c3Action, c4Action, c5Action};
    // Stays -1 when no item is checked, and loadActionSelection treats -1 as "nothing stored".
    int index = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isChecked())
            index = i;
    }
    AppSettings::setSelectedActionIndex(index);
}

int MainWindow::loadActionSelection()
{
    const int index = AppSettings::selectedActionIndex();
    // Any stored index outside 0..2, including the -1 saved for no choice, gives 0 and checks
    // nothing.
    if (index < 0 || index > 2)
        return 0;
    // Uses showConvention, which only checks the item: setChecked does not fire
    // QActionGroup::triggered, so conventionChosen is not sent by loading.
    showConvention(index + 1);
    return index + 1;
}

void MainWindow::showConvention(int c)
{
    const QList<QAction *> items = {c3Action, c4Action, c5Action};
    if (c >= 1 && c <= items.size())
        items.at(c - 1)->setChecked(true);
}
