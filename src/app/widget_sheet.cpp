// The find bar, Go to SN and the rule check, owned by the main window and reached from the Edit menu.
#include "widget.h"
#include "ui_widget.h"

#include "aliasstore.h"
#include "checkpanel.h"
#include "combineddelegate.h"
#include "comparebar.h"
#include "csvexchange.h"
#include "jsonexchange.h"
#include "devicesession.h"
#include "findbar.h"
#include "hxlitemdelegate.h"
#include "mainwindow.h"
#include "messages.h"
#include "mytableview.h"
#include "projectdocument.h"
#include "rulechanges.h"
#include "serialport.h"
#include "statusline.h"
#include "tablestream.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void Widget::setupSheet()
{
    // The find bar is made first because the check panel and compare bar below send their
    // rowRequested to its showRow.
    findBar = new FindBar(this);
    findBar->setObjectName(QStringLiteral("findBar"));
    // Above the column titles, so the tables keep their place under it.
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->tableSplitter), findBar);
    findBar->attach(ruleModel, remarkModel, ui->tableView, ui->tableView_2,
                    [this] { return aliasStore ? aliasStore->aliases() : QStringList(); },
                    [this] { return cnum; });
    // The delegate asks the find bar per row while painting, so the viewports must be repainted
    // when the matches change, as connected below.
    delegate->isHighlighted = [this](int row) { return findBar->isMatch(row); };
    // A match may be in the remark alone: its row lights up in both tables.
    if (auto *remarks = qobject_cast<HXLItemDelegate *>(ui->tableView_2->itemDelegate()))
        remarks->isHighlighted = [this](int row) { return findBar->isMatch(row); };
    connect(findBar, &FindBar::matchesChanged, ui->tableView->viewport(), qOverload<>(&QWidget::update));
    connect(findBar, &FindBar::matchesChanged, ui->tableView_2->viewport(), qOverload<>(&QWidget::update));

    checkPanel = new CheckPanel(this);
    checkPanel->setObjectName(QStringLiteral("checkPanel"));
    // One past the splitter's index places the check panel directly under the tables.
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->tableSplitter) + 1, checkPanel);
    checkPanel->attach(ruleModel, ruleChanges);
    // The delegate keeps a pointer to the check object owned by checkPanel, so it is only valid
    // while the panel lives.
    delegate->check = &checkPanel->check();
    connect(checkPanel, &CheckPanel::markersChanged, ui->tableView->viewport(), qOverload<>(&QWidget::update));
    connect(checkPanel, &CheckPanel::rowRequested, findBar, &FindBar::showRow);

    compareBar = new CompareBar(this);
    compareBar->setObjectName(QStringLiteral("compareBar"));
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->tableSplitter), compareBar);
    // The current row is read at each call; with no current index it is -1.
    compareBar->attach(ruleModel, ruleChanges, [this] { return ui->tableView->currentIndex().row(); }, [this] { return cnum; });
    delegate->isDifferent = [this](int row, int column) { return compareBar->differs(row, column); };
    connect(compareBar, &CompareBar::differencesChanged, ui->tableView->viewport(), qOverload<>(&QWidget::update));
    connect(compareBar, &CompareBar::rowRequested, findBar, &FindBar::showRow);
    // A box table read for comparison goes to the compare bar, and after a confirmed Set the bar
    // is told the box now holds a different table.
    connect(device, &DeviceSession::boxTableForComparison, compareBar, &CompareBar::showBoxTable);
    connect(device, &DeviceSession::setConfirmed, compareBar, &CompareBar::boxTableChanged);
    QAction *compareItem = new QAction(QStringLiteral("Compare with Box"), menuWindow->ui->menuSetting);
    compareItem->setObjectName(QStringLiteral("actionCompare_with_Box"));
    menuWindow->ui->menuSetting->insertAction(menuWindow->ui->actionMIDI_Note_60_Name, compareItem);
    connect(compareItem, &QAction::triggered, device, &DeviceSession::compareWithBox);

    QMenu *file = menuWindow->ui->menuFile;
    QAction *exportItem = new QAction(QStringLiteral("Export CSV..."), file);
    QAction *importItem = new QAction(QStringLiteral("Import CSV..."), file);
    exportItem->setObjectName(QStringLiteral("actionExport_CSV"));
    importItem->setObjectName(QStringLiteral("actionImport_CSV"));
    // Each pair goes in before Exit, so the menu ends Import CSV, Export CSV, separator, Import
    // JSON, Export JSON, separator, Exit.
    file->insertActions(menuWindow->ui->actionExit, {importItem, exportItem});
    file->insertSeparator(menuWindow->ui->actionExit);
    connect(exportItem, &QAction::triggered, this, &Widget::exportCsv);
    connect(importItem, &QAction::triggered, this, &Widget::importCsv);
    QAction *exportJsonItem = new QAction(QStringLiteral("Export JSON..."), file);
    QAction *importJsonItem = new QAction(QStringLiteral("Import JSON..."), file);
    exportJsonItem->setObjectName(QStringLiteral("actionExport_JSON"));
    importJsonItem->setObjectName(QStringLiteral("actionImport_JSON"));
    file->insertActions(menuWindow->ui->actionExit, {importJsonItem, exportJsonItem});
    file->insertSeparator(menuWindow->ui->actionExit);
    connect(exportJsonItem, &QAction::triggered, this, &Widget::exportJson);
    connect(importJsonItem, &QAction::triggered, this, &Widget::importJson);
    connect(ui->tableView, &MyTableView::pasteRefused, this, [](const QString &text) {
        Messages::warning(QStringLiteral("Paste"), text);
    });

    QMenu *edit = menuWindow->ui->menuEdit;
    edit->addSeparator();
    // The slot is a generic parameter so each FindBar member can be passed; the action is returned
    // so a caller can name it, as Find is below.
    auto addItem = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = edit->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, findBar, slot);
        return action;
    };
    // Rule Check is not a find-bar item: its checked state drives the panel's visibility directly,
    // so F8 shows and hides it.
    QAction *checkItem = edit->addAction(QStringLiteral("Rule Check"));
    checkItem->setObjectName(QStringLiteral("actionRule_Check"));
    checkItem->setCheckable(true);
    checkItem->setShortcut(QKeySequence(Qt::Key_F8));
    connect(checkItem, &QAction::toggled, checkPanel, &QWidget::setVisible);
    addItem(QStringLiteral("Find..."), QKeySequence::Find, &FindBar::openFind)->setObjectName(QStringLiteral("actionFind"));
    addItem(QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3), &FindBar::findNext);
    addItem(QStringLiteral("Find Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious);
    addItem(QStringLiteral("Go to SN..."), QKeySequence(Qt::CTRL | Qt::Key_G), &FindBar::openGoTo);
}

// Connects to device, ruleChanges, projectDocument, serialPort and checkPanel right away, so all
// of them must exist before this runs.
void Widget::setupStatusLine()
{
    statusLine = new StatusLine(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    // Added last, so it sits at the bottom of the layout; the MIDI notice is later inserted at its
    // index, above it.
    ui->verticalLayout->addWidget(statusLine);
    StatusLine::Sources sources;
    // Each source is a lambda read at every refresh, so the line always shows current values
    // rather than ones copied here.
    sources.link = [this] {
        if (!isLinkConnected())
            return QStringLiteral("Not connected");
        return QStringLiteral("Connected: %1 (%2)").arg(ui->comboBox_ComDevices->currentText(), serialPort->portName());
    };
    sources.file = [this] {
        const QString name = projectDocument->displayName();
        if (projectDocument->isModified())
            return name + QStringLiteral(" (unsaved changes)");
        // Nothing is lost while the box holds it, but no file does.
        return name + (projectDocument->isBoxTable() ? QStringLiteral(" (as read from the box)") : QStringLiteral(" (saved)"));
    };
    sources.rulesInUse = [this] { return checkPanel->rulesInUse(); };
    // A running Set takes precedence over a Read; the Read share is the bytes received times 100
    // over TableStream::Size, so half the stream gives 50, truncated by integer division; an empty
    // pair means no progress to show.
    sources.progress = [this]() -> QPair<QString, int> {
        if (device->setRunning())
            return {QStringLiteral("Set"), device->setPercent()};
        const BoxReceiver *receiver = serialPort->receiver();
        if (receiver->receivingTable())
            return {QStringLiteral("Read"), int(receiver->streamSoFar().size() * 100 / TableStream::Size)};
        return {};
    };
    statusLine->setSources(sources);
    // The line follows the events that change it.
    connect(device, &DeviceSession::setProgressChanged, statusLine, &StatusLine::refresh);
    connect(device, &DeviceSession::linkChanged, statusLine, &StatusLine::refresh);
    // Rule edits use refreshSoon rather than refresh, unlike the link and file events.
    connect(ruleChanges, &RuleChanges::rulesChanged, statusLine, &StatusLine::refreshSoon);
    connect(projectDocument, &ProjectDocument::titleChanged, statusLine, &StatusLine::refresh);
    // After the link's own handler: the block is in the receiver when the Read's share is taken.
    connect(serialPort, &QIODevice::readyRead, statusLine, &StatusLine::refresh);
    // A timed-out receive refreshes the line so a stalled Read share does not stay shown.
    connect(serialPort->receiver(), &BoxReceiver::timedOut, statusLine, &StatusLine::refresh);
    // The summary is set once here so the line has it before the first checked signal.
    statusLine->setCheckSummary(checkPanel->summary());
    connect(checkPanel, &CheckPanel::checked, statusLine, [this] {
        statusLine->setCheckSummary(checkPanel->summary());
        statusLine->refresh();
    });
}

void Widget::exportCsv()
{
    QString path = Messages::saveFileName(LastFolders::Kind::Csv, QStringLiteral("Export CSV"), QStringLiteral("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The filter's suffix, as Save adds ".txt": "show1" becomes "show1.csv".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    // The exporter is built for this call on the models and history; an empty string means
    // success, any other text is the error.
    const QString error = CsvExchange(ruleModel, remarkModel, editHistory).exportTo(path);
    if (!error.isEmpty())
        Messages::warning(QStringLiteral("Export CSV"), QStringLiteral("The table was not exported: %1").arg(error));
}

void Widget::importCsv()
{
    const QString path = Messages::openFileName(LastFolders::Kind::Csv, QStringLiteral("Import CSV"), QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    // The import is shown as a warning when it was not applied or its report runs to more than one
    // line; a one-line report of an applied import is plain information.
    const CsvExchange::Outcome outcome = CsvExchange(ruleModel, remarkModel, editHistory).importFrom(path, cnum);
    if (!outcome.applied || outcome.report.contains(QLatin1Char('\n')))
        Messages::warning(QStringLiteral("Import CSV"), outcome.report);
    else
        Messages::information(QStringLiteral("Import CSV"), outcome.report);
}

void Widget::exportJson()
{
    const QString path = Messages::saveFileName(LastFolders::Kind::Json, QStringLiteral("Export JSON"), QStringLiteral("JSON files (*.json)"));
    if (path.isEmpty())
        return;
    // Unlike the CSV export, this one also takes the alias store and cnum.
    const QString error = JsonExchange(ruleModel, remarkModel, editHistory, aliasStore).exportTo(path, cnum);
    if (!error.isEmpty())
        Messages::warning(QStringLiteral("Export JSON"), QStringLiteral("The table was not exported: %1").arg(error));
}

void Widget::importJson()
{
    const QString path =
        Messages::openFileName(LastFolders::Kind::Json, QStringLiteral("Import JSON"), QStringLiteral("JSON files (*.json);;All files (*)"));
    if (path.isEmpty())
        return;
    const JsonExchange::Outcome outcome =
        JsonExchange(ruleModel, remarkModel, editHistory, aliasStore).importFrom(path, cnum);
    // Here any applied import is reported as information, whatever the report's length.
    if (outcome.applied)
        Messages::information(QStringLiteral("Import JSON"), outcome.report);
    else
        Messages::warning(QStringLiteral("Import JSON"), outcome.report);
}
