// The find bar and Go to SN, owned by the main window and reached from the Edit menu.
#include "widget.h"
#include "ui_widget.h"

#include "aliasstore.h"
#include "combineddelegate.h"
#include "findbar.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QMenu>

void Widget::setupSheet()
{
    findBar = new FindBar(this);
    findBar->setObjectName(QStringLiteral("findBar"));
    // Above the column titles, so the tables keep their place under it.
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->horizontalLayout_titles), findBar);
    findBar->attach(ruleModel, remarkModel, ui->tableView, ui->tableView_2,
                    [this] { return aliasStore ? aliasStore->aliases() : QStringList(); },
                    [this] { return cnum; });
    delegate->isHighlighted = [this](int row) { return findBar->isMatch(row); };
    connect(findBar, &FindBar::matchesChanged, ui->tableView->viewport(), qOverload<>(&QWidget::update));

    QMenu *edit = menuWindow->ui->menuEdit;
    edit->addSeparator();
    auto addItem = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = edit->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, findBar, slot);
        return action;
    };
    addItem(QStringLiteral("Find..."), QKeySequence::Find, &FindBar::openFind)->setObjectName(QStringLiteral("actionFind"));
    addItem(QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3), &FindBar::findNext);
    addItem(QStringLiteral("Find Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious);
    addItem(QStringLiteral("Go to SN..."), QKeySequence(Qt::CTRL | Qt::Key_G), &FindBar::openGoTo);
}
