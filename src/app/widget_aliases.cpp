// Widget: the DMX channel aliases, forwarded to the alias store.
#include "widget.h"
#include "ui_widget.h"

#include "aliasstore.h"
#include "projectdocument.h"

#include <QCoreApplication>

// Builds the alias store from ruleModel, the rule table view and editHistory as they stand when
// this runs, so those members must be set before it is called; the widget then keeps its own
// handles to the store's dialog and two timers.
void Widget::setupAliases()
{
    aliasStore = new AliasStore(ruleModel, ui->tableView, editHistory, this);
    aliasDialog = aliasStore->dialog();
    aliasTimer = aliasStore->editorTimer;
    dmxRelabelTimer = aliasStore->cellTimer;
}

void Widget::readAliasesFromFile(const QString &path) { aliasStore->readFile(path); }
void Widget::onEditAliasClicked() { aliasStore->editInDialog(); }
void Widget::getSecondColumnData() { aliasStore->relabelCells(); }
void Widget::updateAliases() { aliasStore->relabelOpenEditors(); }
void Widget::relabelDmxSoon() { aliasStore->relabelCellsSoon(); }
void Widget::forgetAliases() { aliasStore->forget(); }

// The project is marked modified only when edit() reports a change, so a dialog closed without
// changes leaves the file clean.
void Widget::changmarkname()
{
    // The project file holds the names too.
    if (aliasStore->edit())
        projectDocument->markModified();
}
