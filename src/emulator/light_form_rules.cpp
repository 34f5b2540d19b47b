// How the emulator window follows the rule table: mirrors, DMX channels, remarks and rows.
#include "light_form.h"

#include "fixturedetailsdialog.h"
#include "globaldata.h"
#include "messages.h"

#include <QStandardItemModel>

// Keeps the emulator in step with the rule table: the table and name models are stored, the rule
// mirror and controller mirror are rebuilt from the table, and edits to a rule's DMX column or
// remark and row insertions or deletions go to a FixtureSync made over the global fixture data and
// this form's fixture list. A new FixtureSync is made on each call to sync(). A rule's number is
// its table row plus one; the details panel's rows are matched to it through the number held in
// column 1 under Qt::UserRole + 1, and those rows are updated when the panel exists.
FixtureSync light_Form::sync()
{
    return FixtureSync(GlobalData::instance(), fixtureDataList);
}

void light_Form::setTableModel(QStandardItemModel *model)
{
    // A null model keeps the earlier one, yet the engine is still handed its inputs again.
    if (model)
        tableModel = model;
    engine.setRuleInputs(tableModel, &ruleMirror, &coefficient);
}

void light_Form::setAbNameModel(QStandardItemModel *model)
{
    if (model)
        abNameModel = model;
}

void light_Form::extractColumnsDataToMember()
{
    if (!tableModel)
        return;
    // Both mirrors are rebuilt together from the table, then the monitor reads the driven channels
    // again.
    RuleMirror::rebuild(tableModel, &ruleMirror, &controllerMirror);
    refreshMonitor();
}

// Nothing reads a filtered list or the controller/fixed-value pairs: they keep nothing.
void light_Form::filterColumnData() {}
void light_Form::saveNoAndFixColumns() {}

void light_Form::change_GlobalData()
{
    if (!tableModel)
        return;
    const QStandardItemModel *rules = tableModel;
    // For each rule number, the DMX text is read from column 1 of row sn - 1; a missing cell gives
    // 0.
    sync().rereadDmx([rules](int sn) {
        const QStandardItem *item = rules->item(sn - 1, 1);
        return item ? RuleMirror::ruleDmxChannel(item->text()) : 0;
    });
}

void light_Form::showFixtureDetails(const QString &name)
{
    const QMap<QString, LightFixture> all = GlobalData::instance().getAllLightFixtures();
    const auto it = all.constFind(name);
    if (!detailsDialog || it == all.constEnd() || name.isEmpty())
        return;
    detailsDialog->setFixtureName(name);
    detailsDialog->setChannelBindings(name, it->channels);
    setDetailsPanelOpen(true);
}

void light_Form::UpdateFixtureDetails()
{
    if (!detailsDialog)
        return;
    const QString name = detailsDialog->getcurrentname();
    if (!name.isEmpty())
        showFixtureDetails(name);
}

void light_Form::change_table_data(int row, int col, QString text)
{
    // Only column 1, the DMX column, concerns the fixtures.
    if (col != 1)
        return;
    const int sn = row + 1;
    sync().changeDmx(sn, RuleMirror::ruleDmxChannel(text));
    if (!detailsDialog)
        return;
    QStandardItemModel *details = detailsDialog->getDetailsModel();
    for (int r = 0; r < details->rowCount(); ++r) {
        QStandardItem *cell = details->item(r, 1);
        // A panel row follows only when the rule number stored in its DMX cell matches the edited
        // rule.
        if (cell && cell->data(Qt::UserRole + 1).toString().toInt() == sn)
            cell->setText(text);
    }
}

void light_Form::changeremark(int row, QString text)
{
    const int sn = row + 1;
    sync().changeRemark(sn, text);
    if (!detailsDialog)
        return;
    // The panel's rows of that rule follow; rows of other rules on the same DMX channel
    // keep their own remarks.
    QStandardItemModel *details = detailsDialog->getDetailsModel();
    for (int r = 0; r < details->rowCount(); ++r) {
        const QStandardItem *cell = details->item(r, 1);
        if (cell && cell->data(Qt::UserRole + 1).toString().toInt() == sn && details->item(r, 0))
            details->item(r, 0)->setText(text);
    }
}

void light_Form::change_sn(int startSN, int count)
{
    // The last rule number is the table's row count, or 3072 when there is no table or it has no
    // rows.
    const int lastSN = tableModel && tableModel->rowCount() > 0 ? tableModel->rowCount() : 3072;
    sync().rowsInserted(startSN, count, lastSN);
}

void light_Form::change_sn2(int firstRow, int lastRow)
{
    // The rows are handed on before the empty-table warning, so fixtures are updated even when it
    // fires.
    sync().rowsDeleted(firstRow, lastRow);
    if (tableModel && tableModel->rowCount() == 0)
        Messages::warning(QStringLiteral("Warning"), QStringLiteral("Table model has no rows!"), this);
}
