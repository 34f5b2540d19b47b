#include "light_form.h"
#include "ui_light_form.h"

#include "fixturedetailsdialog.h"
#include "midimessagelog.h"
#include "midimessagepanel.h"
#include "qmidiout.h"

#include <QGraphicsScene>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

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
    ensureBuilt();
    QWidget::showEvent(event);
}

void light_Form::ensureBuilt()
{
    if (ui)
        return;
    ui = new Ui::light_Form;
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Untitled"));
    buildMenuBar();
    buildPlaySurface();
    buildMonitorButton();

    scene = new QGraphicsScene(this);
    ui->graphicsView->setScene(scene);
    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    buildStage();

    messagePanel = new MidiMessagePanel(messageLog, this);
    connect(messagePanel->clearButton, &QPushButton::clicked, this, &light_Form::clearTable);

    auto *save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+C")), this);
    connect(save, &QShortcut::activated, this, &light_Form::on_pushButton_3_clicked);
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
    if (messagePanel && messagePanel->isVisible())
        messagePanel->tableView->scrollToBottom();
}

void light_Form::clearTable()
{
    messageLog->clear();
}

void light_Form::on_pushButton_7_clicked()
{
    ensureBuilt();
    if (!(messagePanel->windowFlags() & Qt::WindowStaysOnTopHint))
        messagePanel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    messagePanel->raise();
    messagePanel->activateWindow();
    messagePanel->show();
    messagePanel->tableView->scrollToBottom();
}
