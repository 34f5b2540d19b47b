/*
 * Runs the emulator window's shell: it builds the form lazily, arranges the control row, provides
 * the File menu, and paces the MIDI message log. The constructor creates the MIDI output, the log
 * and the simulation, and ensureBuilt() creates the UI, stage and message panel on first show or
 * first need. Outgoing log rows reach the panel at once. Incoming rows are queued in
 * MidiMessageLog and released at frames by logFrameTimer. armLogFrame(), showLogFrame() and
 * setLogPaused() keep that timer running only while rows are waiting and the log is not paused.
 */
#include "light_form.h"
#include "ui_light_form.h"

#include "fixturedetailsdialog.h"
#include "flowlayout.h"
#include "midimessagelog.h"
#include "midimessagepanel.h"
#include "qmidiout.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>

#include <algorithm>

light_Form::light_Form(QWidget *parent)
    : QWidget(parent), midiOut(std::make_unique<QMidiOut>()), messageLog(new MidiMessageLog(this))
{
    setWindowTitle(QStringLiteral("Untitled"));
    resize(1200, 760);
    setUpSimulation();
}

light_Form::~light_Form()
{
    delete ui;
}

void light_Form::showEvent(QShowEvent *event)
{
    // Built here, the list is filled as it is built; shown again, it catches up.
    if (isBuilt())
        scanConnectionList();
    // On first show the scan is skipped above, because building the form fills the list itself.
    ensureBuilt();
    QWidget::showEvent(event);
}

void light_Form::hideEvent(QHideEvent *event)
{
    // A hidden window lists nothing: its client of the MIDI service goes, so that nothing
    // keeps waking the program.
    destinationScanner.release();
    QWidget::hideEvent(event);
}

void light_Form::ensureBuilt()
{
    // The ui pointer marks the build, so repeated calls from showEvent() and handlers build only
    // once.
    if (ui)
        return;
    ui = new Ui::light_Form;
    ui->setupUi(this);
    // Set again after setupUi(), which writes the form's own title.
    setWindowTitle(QStringLiteral("Untitled"));
    buildMenuBar();
    buildPlaySurface();
    buildMonitorButton();
    // wrapControls() deletes ui->controlsLayout and leaves it null. Anything that inserts into
    // that layout, such as buildDmxOutButton(), must therefore run before this call.
    wrapControls();

    scene = new QGraphicsScene(this);
    ui->graphicsView->setScene(scene);
    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    buildStage();

    // The panel exists only from here on. Methods that touch messagePanel check it for null or
    // call ensureBuilt() first.
    messagePanel = new MidiMessagePanel(messageLog, this);
    connect(messagePanel->clearButton, &QPushButton::clicked, this, &light_Form::clearTable);
    connect(messagePanel->pauseButton, &QPushButton::toggled, this, &light_Form::setLogPaused);
    connect(messagePanel, &MidiMessagePanel::rulesRequested, this, &light_Form::rulesRequested);

    auto *save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+C")), this);
    connect(save, &QShortcut::activated, this, &light_Form::on_pushButton_3_clicked);
}

void light_Form::wrapControls()
{
    // The row of controls is wider than a small or scaled screen: it wraps onto a second row
    // instead, a label staying with the list it names.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("controlsBar"));
    // A negative spacing means the layout has none set, so 6 is used instead.
    auto *flow = new FlowLayout(bar, ui->controlsLayout->spacing() < 0 ? 6 : ui->controlsLayout->spacing());
    flow->setContentsMargins(0, 0, 0, 0);
    const auto group = [bar](std::initializer_list<QWidget *> members) {
        auto *box = new QWidget(bar);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        for (QWidget *member : members)
            row->addWidget(member);
        return box;
    };
    QList<QWidget *> widgets;
    // Empties the row one item at a time. Deleting a QLayoutItem frees only the item, and its
    // widget is kept in the list.
    while (QLayoutItem *item = ui->controlsLayout->takeAt(0)) {
        if (item->widget())
            widgets << item->widget();
        delete item;
    }
    for (QWidget *widget : std::as_const(widgets)) {
        // These widgets are skipped here because they are added inside their label's group below.
        if (widget == ui->comboBox || widget == ui->pushButton_5 || widget == ui->comboBox_2)
            continue;
        if (widget == ui->label_device)
            flow->addWidget(group({ui->label_device, ui->comboBox, ui->pushButton_5}));
        else if (widget == ui->label_channel)
            flow->addWidget(group({ui->label_channel, ui->comboBox_2}));
        else
            flow->addWidget(widget);
    }
    const int at = ui->verticalLayout->indexOf(ui->controlsLayout);
    ui->verticalLayout->removeItem(ui->controlsLayout);
    // Taken out of its parent layout, the emptied row is no one's child any more.
    delete ui->controlsLayout;
    ui->controlsLayout = nullptr;
    // A row not found in verticalLayout (index -1) makes the bar go to the top.
    ui->verticalLayout->insertWidget(at < 0 ? 0 : at, bar);
    bar->show();
}

void light_Form::buildMenuBar()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("emulatorMenuBar"));
    menuBar->setNativeMenuBar(false);
    menuBar->setStyleSheet(QStringLiteral(
        "QMenuBar { background-color: #2a2a2a; color: white; }"
        "QMenuBar::item { background-color: #2a2a2a; color: white; padding: 2px 5px; }"
        "QMenuBar::item:selected { background-color: #4a4a4a; }"
        "QMenu { background-color: #2a2a2a; color: white; }"
        "QMenu::item { padding: 4px 20px 4px 5px; }"
        "QMenu::item:selected { background-color: #4a4a4a; }"));
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    connect(file->addAction(QStringLiteral("New Project")), &QAction::triggered, this, &light_Form::on_pushButton_8_clicked);
    connect(file->addAction(QStringLiteral("Open Project")), &QAction::triggered, this, &light_Form::on_pushButton_4_clicked);
    connect(file->addAction(QStringLiteral("Save Project")), &QAction::triggered, this, &light_Form::on_pushButton_3_clicked);
    connect(file->addAction(QStringLiteral("Save Project As")), &QAction::triggered, this, &light_Form::on_pushButton_3_clicked2);
    ui->verticalLayout->setMenuBar(menuBar);
}

void light_Form::addMessageToTable(const QString &event, int channel, const QString &number, const QString &value)
{
    messageLog->append(event, channel, number, value);
    // The panel may not exist yet; the row is still kept in the log.
    if (messagePanel)
        messagePanel->followNewest();
}

void light_Form::logReported(const MidiLogEntry &entry)
{
    // What the user plays comes at the pace of a hand and shows at once; what comes in may
    // flood, and shows at frames (at once after a quiet spell).
    if (entry.direction == MidiLogEntry::Direction::Out) {
        messageLog->append(entry);
        if (messagePanel)
            messagePanel->followNewest();
        return;
    }
    // Incoming rows carry their arrival time. frame(now) returns true when rows were shown, and
    // only then does the panel scroll.
    const qint64 now = simClock();
    messageLog->queue(entry, now);
    if (messageLog->frame(now) && messagePanel)
        messagePanel->followNewest();
    armLogFrame();
}

void light_Form::armLogFrame()
{
    // A running timer is left alone, because restarting it would push the pending frame later on
    // every incoming row.
    if (logFrameTimer->isActive())
        return;
    const qint64 next = messageLog->nextFrame();
    // A negative nextFrame() means nothing is waiting. An overdue frame fires at once, since its
    // delay is clamped to 0.
    if (next >= 0)
        logFrameTimer->start(int(std::max<qint64>(0, next - simClock())));
}

void light_Form::showLogFrame()
{
    if (messageLog->frame(simClock()) && messagePanel)
        messagePanel->followNewest();
    // Re-armed after each frame for rows that are still queued.
    armLogFrame();
}

void light_Form::setLogPaused(bool paused)
{
    messageLog->setPaused(paused);
    // While paused no frame fires. Unpausing arms the timer for whatever was held back.
    if (paused)
        logFrameTimer->stop();
    else
        armLogFrame();
}

void light_Form::clearTable()
{
    messageLog->clear();
}

void light_Form::on_pushButton_7_clicked()
{
    // messagePanel is created in ensureBuilt(), so the handler can run before the window was ever
    // shown.
    ensureBuilt();
    // The flag is set only when missing, because setWindowFlag() hides a shown window; show()
    // below brings it back.
    if (!(messagePanel->windowFlags() & Qt::WindowStaysOnTopHint))
        messagePanel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    messagePanel->raise();
    messagePanel->activateWindow();
    messagePanel->show();
    messagePanel->tableView->scrollToBottom();
}
