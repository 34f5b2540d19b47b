#include "widget.h"
#include "ui_widget.h"

#include "edithistory.h"
#include "mainwindow.h"


void Widget::setupEditing()
{
    editHistory = new EditHistory(ruleModel, remarkModel, this);
    ui->tableView->setEditHistory(editHistory);
    ui->tableView_2->setEditHistory(editHistory);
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
