#include "widget.h"
#include "ui_widget.h"

#include "edithistory.h"
#include "mainwindow.h"
#include "mytableview.h"
#include "mytableview2.h"
#include "ruletable.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QMenu>

#include <QStandardItemModel>

void Widget::setupEditing()
{
    editHistory = new EditHistory(ruleModel, remarkModel, this);
    ui->tableView->setEditHistory(editHistory);
    ui->tableView_2->setEditHistory(editHistory);

    setupEditMenu();

    // The keyboard walks from a rule's last cell to its remark and back, as if the two
    // tables were one.
    connect(ui->tableView, &MyTableView::leftPastLastColumn, this, [this](int row) {
        ui->tableView_2->setFocus(Qt::TabFocusReason);
        ui->tableView_2->setCurrentIndex(remarkModel->index(row, 0));
    });
    connect(ui->tableView_2, &MyTableView2::leftBeforeFirstColumn, this, [this](int row) {
        ui->tableView->setFocus(Qt::BacktabFocusReason);
        ui->tableView->setCurrentIndex(ruleModel->index(row, RuleTable::Enable));
    });
}

// The names in the cells and the convention they are written in go back and forth together.
void Widget::recordConventionChange(int from, int to)
{
    editHistory->setStepActions([this, from] { restoreConvention(from); }, [this, to] { restoreConvention(to); });
}

void Widget::restoreConvention(int c)
{
    if (c < 1 || c > 3)
        return;
    menuWindow->showConvention(c);
    applyConvention(c);
    menuWindow->saveActionSelection();
}

void Widget::setupEditMenu()
{
    Ui::MainWindow *menus = menuWindow->ui;
    // Undo and Redo say what they would take back or do again.
    connect(editHistory, &EditHistory::undoTextChanged, menus->actionUndo, [menus](const QString &text) {
        menus->actionUndo->setText(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo %1").arg(text));
    });
    connect(editHistory, &EditHistory::redoTextChanged, menus->actionRedo, [menus](const QString &text) {
        menus->actionRedo->setText(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo %1").arg(text));
    });

    MyTableView *rules = ui->tableView;
    struct Item { const char *name; const char *text; QKeySequence key; std::function<void()> run; };
    const Item items[] = {
        {"actionCut", "Cut", QKeySequence::Cut, [rules] { rules->cutSelection(); }},
        {"actionCopy", "Copy", QKeySequence::Copy, [rules] { rules->copySelection(); }},
        {"actionPaste", "Paste", QKeySequence::Paste, [rules] { rules->pasteSelection(); }},
        {"actionSelect_All", "Select All", QKeySequence::SelectAll, [rules] { rules->setFocus(); rules->selectAll(); }},
        {"actionFill_Down", "Fill Down", QKeySequence(Qt::CTRL | Qt::Key_D), [rules] { rules->fillDown(); }},
    };
    QMenu *edit = menus->menuEdit;
    edit->addSeparator();
    for (const Item &item : items) {
        QAction *action = edit->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.key);
        // The menu shows the key; the focused table (or a cell editor's text) takes it.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, rules, item.run);
    }
}
