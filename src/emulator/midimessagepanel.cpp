#include "midimessagepanel.h"

#include "midimessagelog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

MidiMessagePanel::MidiMessagePanel(MidiMessageLog *log, QWidget *parent) : QDialog(parent), log(log)
{
    setWindowTitle(QStringLiteral("MIDI Message"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(470, 400);

    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("messageTableView"));
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    tableView->horizontalHeader()->setStretchLastSection(true);
    // Five columns fit the panel's width without a horizontal scroll bar.
    tableView->horizontalHeader()->setDefaultSectionSize(95);
    // Rows all have one height: the view need not measure 10,000 of them.
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tableView);
    layout->addWidget(clearButton);
}

void MidiMessagePanel::showEvent(QShowEvent *event)
{
    if (tableView->model() != log) {
        tableView->setModel(log);
        tableView->setColumnWidth(0, 40);
    }
    QDialog::showEvent(event);
    tableView->scrollToBottom();
}

void MidiMessagePanel::hideEvent(QHideEvent *event)
{
    tableView->setModel(nullptr);
    QDialog::hideEvent(event);
}
