// MIDI input and MIDI learn in the main window: Setting > "MIDI Input", the learn items of the
// Edit menu and the line that says what learning and the input are doing.
#include "widget.h"
#include "ui_widget.h"

#include "appsettings.h"
#include "combineddelegate.h"
#include "light_form.h"
#include "mainwindow.h"
#include "midiinput.h"
#include "midilearncontrol.h"
#include "mytableview.h"
#include "statusline.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include <utility>

void Widget::setupMidiInput()
{
    midiInput = new MidiInput(this);
    midiLearn = new MidiLearnControl(ruleModel, ui->tableView, editHistory, [this] { return cnum; }, this);
    connect(midiInput, &MidiInput::received, midiLearn, &MidiLearnControl::take);

    // A line of its own above the status line, shown while there is something to say: a
    // conflict and the next prompt together are longer than a status field.
    midiNotice = new QLabel(this);
    midiNotice->setObjectName(QStringLiteral("midiNotice"));
    midiNotice->setFrameShape(QFrame::StyledPanel);
    midiNotice->setFrameShadow(QFrame::Sunken);
    midiNotice->hide();
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(statusLine), midiNotice);
    const auto say = [this](const QString &text) { showMidiNotice(text); };
    connect(midiLearn, &MidiLearnControl::notice, midiNotice, say);
    connect(midiInput, &MidiInput::notice, midiNotice, say);

    delegate->isLearning = [this](int row) { return row == midiLearn->armedRow(); };
    connect(midiLearn, &MidiLearnControl::armedChanged, ui->tableView->viewport(), qOverload<>(&QWidget::update));

    QMenu *edit = menuWindow->ui->menuEdit;
    edit->addSeparator();
    QAction *learn = edit->addAction(QStringLiteral("Learn from MIDI"));
    learn->setObjectName(QStringLiteral("actionLearn_from_MIDI"));
    learn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(learn, &QAction::triggered, midiLearn, [this] { midiLearn->arm(false); });
    QAction *learnInARow = edit->addAction(QStringLiteral("Learn in a Row"));
    learnInARow->setObjectName(QStringLiteral("actionLearn_in_a_Row"));
    learnInARow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(learnInARow, &QAction::triggered, midiLearn, [this] { midiLearn->arm(true); });
    // Esc belongs to learning only while a row is armed; otherwise editors and the find bar
    // keep it.
    QAction *stop = edit->addAction(QStringLiteral("Stop Learning"));
    stop->setObjectName(QStringLiteral("actionStop_Learning"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, midiLearn, &MidiLearnControl::stop);
    connect(midiLearn, &MidiLearnControl::armedChanged, stop, [stop](int row) { stop->setEnabled(row >= 0); });

    // Setting > "MIDI Input": the sources are listed afresh each time the menu opens.
    auto *inputs = new QMenu(QStringLiteral("MIDI Input"), menuWindow);
    inputs->setObjectName(QStringLiteral("menuMIDI_Input"));
    menuWindow->ui->menuSetting->insertMenu(menuWindow->ui->actionMIDI_Note_60_Name, inputs);
    connect(inputs, &QMenu::aboutToShow, this, [this, inputs] { fillMidiInputMenu(inputs); });

    const QString stored = AppSettings::midiInput();
    if (!stored.isEmpty())
        midiInput->choose(stored);
    // One input for the program, kept whichever chooser (this menu or the emulator's) set it.
    connect(midiInput, &MidiInput::chosenChanged, this, [](const QString &name) { AppSettings::setMidiInput(name); });
    emulatorWindow->setMidiInput(midiInput);
}

void Widget::fillMidiInputMenu(QMenu *menu)
{
    menu->clear();
    auto *group = new QActionGroup(menu);
    bool firstSource = true;
    for (const MidiInput::Choice &choice : midiInput->choices()) {
        if (choice.kind == MidiInput::Choice::Kind::Source && std::exchange(firstSource, false))
            menu->addSeparator();
        QAction *item = menu->addAction(choice.text);
        if (choice.kind == MidiInput::Choice::Kind::Notice) {
            item->setEnabled(false);
            continue;
        }
        item->setCheckable(true);
        item->setChecked(midiInput->chosen() == choice.name);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, name = choice.name] { chooseMidiInput(name); });
    }
}

void Widget::chooseMidiInput(const QString &name)
{
    midiInput->choose(name);
    showMidiNotice(name.isEmpty() ? QString() : midiInput->stateText());
}

void Widget::showMidiNotice(const QString &text)
{
    midiNotice->setText(text);
    midiNotice->setVisible(!text.isEmpty());
}
