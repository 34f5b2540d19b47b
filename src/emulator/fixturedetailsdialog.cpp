/*
 * Shows one fixture's DMX channels as a three-column table of remark, channel text and value,
 * under a label naming the fixture. The model is created once in the constructor and refilled by
 * setChannelBindings; callers reach it through getDetailsModel to change values. The name is also
 * kept apart from the label text so it can be returned exactly as given.
 */
#include "fixturedetailsdialog.h"

#include "progressbardelegate.h"
#include "rulemirror.h"

#include <QHeaderView>
#include <QLabel>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

FixtureDetailsDialog::FixtureDetailsDialog(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FixtureDetailsDialog"));
    setStyleSheet(QStringLiteral("background-color: #e6e6e6; border: 1px solid #cccccc; color: #333333;"));
    resize(341, 414);
    setSizeGripEnabled(true);

    fixtureNameLabel = new QLabel(QStringLiteral("Fixture Name: <name>"), this);
    fixtureNameLabel->setObjectName(QStringLiteral("fixtureNameLabel"));
    fixtureNameLabel->setStyleSheet(QStringLiteral("color: black;"));
    detailsTableView = new QTableView(this);
    detailsTableView->setObjectName(QStringLiteral("detailsTableView"));
    detailsTableView->horizontalHeader()->setStretchLastSection(true);
    detailsTableView->verticalHeader()->hide();
    // Set for the whole view, so the cells of every column are painted through this delegate.
    detailsTableView->setItemDelegate(new ProgressBarDelegate(detailsTableView));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fixtureNameLabel);
    layout->addWidget(detailsTableView);

    // Parented to the dialog so it is deleted with it; its three columns match the header labels
    // set next.
    model = new QStandardItemModel(0, 3, this);
    detailsTableView->setModel(model);
    setHeaders();
}

void FixtureDetailsDialog::setHeaders()
{
    model->setHorizontalHeaderLabels({QStringLiteral("Remark"), QStringLiteral("DMX Channel"), QStringLiteral("Value")});
}

void FixtureDetailsDialog::setFixtureName(const QString &name)
{
    currentName = name;
    // The label carries a prefix, which is why getcurrentname returns the stored name instead of
    // the label text.
    fixtureNameLabel->setText(QStringLiteral("Fixture Name: ") + name);
}

// The first parameter is not used; the shown name comes only from setFixtureName.
void FixtureDetailsDialog::setChannelBindings(const QString &, const QList<DmxChannel> &channels)
{
    // removeRows leaves the three columns in place; the header labels are set again before the
    // rows are refilled.
    model->removeRows(0, model->rowCount());
    setHeaders();
    for (const DmxChannel &channel : channels) {
        QList<QStandardItem *> row{new QStandardItem(channel.remark),
                                   new QStandardItem(RuleMirror::panelDmxText(channel.dmxChannel)),
                                   new QStandardItem(QString::number(channel.value))};
        // The SN is kept as text under UserRole + 1 on the channel cell, where the view does not
        // show it.
        row.at(1)->setData(QString::number(channel.sn), Qt::UserRole + 1);
        for (QStandardItem *item : row) {
            // The flags leave out ItemIsEditable, so cells cannot be edited in the table.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
        }
        model->appendRow(row);
    }
}

QStandardItemModel *FixtureDetailsDialog::getDetailsModel() const
{
    return model;
}

void FixtureDetailsDialog::clearAllData()
{
    currentName.clear();
    fixtureNameLabel->clear();
    // Only rows go; the columns and their header labels stay for the next fill.
    model->removeRows(0, model->rowCount());
}

QString FixtureDetailsDialog::getcurrentname() const
{
    return currentName;
}
