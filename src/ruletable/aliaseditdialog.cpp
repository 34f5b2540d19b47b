/*
 * Dialog listing the DMX channels with an editable alias beside each. The table's model is built
 * only when first needed, on showing or on a call to aliasModel(); until then loadAliasesToTable
 * just keeps the list in m_tableAliases. OK copies every alias out of the model into `aliases` and
 * accepts.
 */
#include "aliaseditdialog.h"
#include "ui_aliaseditdialog.h"

#include "dmxaliases.h"

#include <QStandardItemModel>

AliasEditDialog::AliasEditDialog(QWidget *parent)
    : QDialog(parent), aliases(DmxAliases::emptyList()), ui(new Ui::AliasEditDialog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A table made before any load shows this starting list.
    m_tableAliases = aliases;
    connect(ui->pushButton, &QPushButton::clicked, this, &AliasEditDialog::onOkClicked);
}

AliasEditDialog::~AliasEditDialog()
{
    delete ui;
}

QStandardItemModel *AliasEditDialog::aliasModel()
{
    if (m_aliasModel)
        return m_aliasModel;
    m_aliasModel = new QStandardItemModel(DmxAliases::ChannelCount, 2, this);
    m_aliasModel->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Alias")});
    for (int row = 0; row < DmxAliases::ChannelCount; ++row) {
        auto *channel = new QStandardItem(QString::number(row + 1));
        channel->setEditable(false);
        m_aliasModel->setItem(row, 0, channel);
        m_aliasModel->setItem(row, 1, new QStandardItem(m_tableAliases.value(row)));
    }
    // The model now holds these texts; later loads write into the model instead.
    m_tableAliases.clear();
    ui->tableView->setModel(m_aliasModel);
    return m_aliasModel;
}

void AliasEditDialog::setVisible(bool visible)
{
    if (visible)
        aliasModel();
    QDialog::setVisible(visible);
}

void AliasEditDialog::loadAliasesToTable(const QStringList &list)
{
    if (!m_aliasModel) {
        m_tableAliases = list;
        return;
    }
    // Rows past the end of the list get empty text.
    for (int row = 0; row < DmxAliases::ChannelCount; ++row)
        m_aliasModel->item(row, 1)->setText(list.value(row));
}

QStringList AliasEditDialog::getUpdatedAliases() const
{
    return aliases;
}

void AliasEditDialog::onOkClicked()
{
    QStringList list;
    list.reserve(DmxAliases::ChannelCount);
    for (int row = 0; row < DmxAliases::ChannelCount; ++row) {
        // The aliases file holds one alias a line: a pasted line break would move the
        // aliases of every later channel onto the wrong channel at the next start.
        QString alias = aliasModel()->index(row, 1).data(Qt::DisplayRole).toString();
        alias.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        list << alias;
    }
    aliases = list;
    accept();
}
