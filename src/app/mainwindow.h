// Carries the main window's menu bar and connects its items to the main window.
#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class Widget;

QT_BEGIN_NAMESPACE
namespace Ui { class MainWindow; }
QT_END_NAMESPACE

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void set_menu();
    void set_auto(bool on);
    void saveActionSelection();
    // Checks the stored convention's item and returns it (1..3), or 0 when none is stored.
    int loadActionSelection();
    // Checks the item of convention c (1..3) without announcing a choice.
    void showConvention(int c);
    // Fills File > "Open Recent", newest first; the menu is disabled when empty.
    void setRecentFiles(const QStringList &paths);
    QMenu *recentMenu = nullptr;

    Widget *menuOwner = nullptr;
    QAction *c3Action = nullptr;
    QAction *c4Action = nullptr;
    QAction *c5Action = nullptr;

    Ui::MainWindow *ui;

Q_SIGNALS:
    // The user picked a note-60 name: 1 C3, 2 C4, 3 C5.
    void conventionChosen(int c);
    // The user picked a file of File > "Open Recent".
    void recentFileChosen(const QString &path);
};
