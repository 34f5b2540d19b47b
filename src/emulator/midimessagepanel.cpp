/*
 * Builds the dialog: kind and channel combo boxes above a table view, and a Pause toggle and Clear
 * button below. The view shows the log through a MidiLogFilter proxy, whose criteria the combo
 * boxes set from their item data. The proxy is attached to the log only while the dialog is shown
 * and detached on hide. A double-click turns the row's RulesRole list into rulesRequested.
 */
#include "midimessagepanel.h"

#include "midilogfilter.h"
#include "midimessagelog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

MidiMessagePanel::MidiMessagePanel(MidiMessageLog *log, QWidget *parent)
    : QDialog(parent), filter(new MidiLogFilter(this)), log(log)
{
    setWindowTitle(QStringLiteral("MIDI Message"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Wide enough for the ten columns without a horizontal scroll bar.
    resize(760, 420);

    kindFilter = new QComboBox(this);
    kindFilter->setObjectName(QStringLiteral("kindFilter"));
    kindFilter->addItem(QStringLiteral("All kinds"), int(MidiLogFilter::Kind::All));
    kindFilter->addItem(QStringLiteral("Note"), int(MidiLogFilter::Kind::Note));
    kindFilter->addItem(QStringLiteral("AT"), int(MidiLogFilter::Kind::AT));
    kindFilter->addItem(QStringLiteral("CC"), int(MidiLogFilter::Kind::CC));
    // Each item carries its Kind as int data, so the lambda reads the kind from currentData rather
    // than relying on item order.
    connect(kindFilter, &QComboBox::currentIndexChanged, this,
            [this] { filter->setKind(MidiLogFilter::Kind(kindFilter->currentData().toInt())); });
    channelFilter = new QComboBox(this);
    channelFilter->setObjectName(QStringLiteral("channelFilter"));
    // Item data 0 is the filter's value for every channel. Items 1 to 16 carry their own channel
    // number.
    channelFilter->addItem(QStringLiteral("All channels"), 0);
    for (int ch = 1; ch <= 16; ++ch)
        channelFilter->addItem(QString::number(ch), ch);
    connect(channelFilter, &QComboBox::currentIndexChanged, this,
            [this] { filter->setChannel(channelFilter->currentData().toInt()); });
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Kind:"), this));
    filters->addWidget(kindFilter);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("Channel:"), this));
    filters->addWidget(channelFilter);
    filters->addStretch();

    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("messageTableView"));
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->horizontalHeader()->setDefaultSectionSize(70);
    // Rows all have one height: the view need not measure 10,000 of them.
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view is read-only, which leaves a double-click free to mean asking for rules instead of
    // editing a cell.
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setToolTip(QStringLiteral("Double-click a row to select its rules in the main window"));
    connect(tableView, &QTableView::doubleClicked, this, &MidiMessagePanel::onDoubleClicked);

    pausedNote = new QLabel(QStringLiteral("Paused: new messages are kept and appear when you resume."), this);
    pausedNote->setObjectName(QStringLiteral("pausedNote"));
    pausedNote->hide();
    pauseButton = new QPushButton(QStringLiteral("Pause"), this);
    pauseButton->setObjectName(QStringLiteral("pauseButton"));
    pauseButton->setCheckable(true);
    // Without auto-default, pressing Enter in the dialog triggers neither Pause nor Clear.
    pauseButton->setAutoDefault(false);
    // Checking the button shows the paused note, and unchecking hides it.
    connect(pauseButton, &QPushButton::toggled, pausedNote, &QLabel::setVisible);
    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pausedNote, 1);
    buttons->addStretch();
    buttons->addWidget(pauseButton);
    buttons->addWidget(clearButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tableView);
    layout->addLayout(buttons);
}

void MidiMessagePanel::followNewest()
{
    // Scrolls only while the dialog is visible and Pause is unchecked, so someone reading older
    // rows while paused is not pulled to the bottom.
    if (isVisible() && !pauseButton->isChecked())
        tableView->scrollToBottom();
}

void MidiMessagePanel::onDoubleClicked(const QModelIndex &index)
{
    // index belongs to the proxy, and data() reaches the log through it. A row that matched no
    // enabled rule gives an empty list and emits nothing.
    const QList<int> sns = index.data(MidiMessageLog::RulesRole).value<QList<int>>();
    if (!sns.isEmpty())
        Q_EMIT rulesRequested(sns);
}

void MidiMessagePanel::showEvent(QShowEvent *event)
{
    // The first show, and every show after a hide, attaches the log and lays out the columns. A
    // show while already attached skips all of this.
    if (filter->sourceModel() != log) {
        filter->setSourceModel(log);
        tableView->setModel(filter);
        QHeaderView *header = tableView->horizontalHeader();
        // Direction and bytes first: what came, then what it is and what it drove.
        header->moveSection(header->visualIndex(MidiMessageLog::Direction), 1);
        // moveSection works on visual positions, hence visualIndex. setColumnWidth below takes
        // logical columns, so each width follows its column wherever it is shown.
        header->moveSection(header->visualIndex(MidiMessageLog::Bytes), 2);
        tableView->setColumnWidth(MidiMessageLog::SN, 50);
        tableView->setColumnWidth(MidiMessageLog::Direction, 40);
        tableView->setColumnWidth(MidiMessageLog::Bytes, 80);
        tableView->setColumnWidth(MidiMessageLog::Channel, 60);
        tableView->setColumnWidth(MidiMessageLog::Number, 45);
        tableView->setColumnWidth(MidiMessageLog::Value, 50);
        tableView->setColumnWidth(MidiMessageLog::Rules, 90);
        tableView->setColumnWidth(MidiMessageLog::Dmx, 50);
    }
    QDialog::showEvent(event);
    // Scrolling after the base showEvent puts the newest row in view as the window appears.
    tableView->scrollToBottom();
}

void MidiMessagePanel::hideEvent(QHideEvent *event)
{
    // Once detached, rows appended or trimmed while hidden reach neither proxy nor view. The next
    // show re-attaches the log and lays the columns out again.
    tableView->setModel(nullptr);
    filter->setSourceModel(nullptr);
    QDialog::hideEvent(event);
}
