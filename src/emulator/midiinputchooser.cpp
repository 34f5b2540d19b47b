/*
 * Shows the MIDI input's choices in a combo box and passes the user's pick back to that input.
 * refresh rebuilds the box only when the listed texts change, then selects the input's chosen
 * entry. refresh runs on the input's state and choice signals, after a pick, and on each press or
 * key on the box. The Thru box writes its state to the settings as it is toggled.
 */
#include "midiinputchooser.h"

#include "appsettings.h"
#include "midiinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <utility>

MidiInputChooser::MidiInputChooser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("midiInputChooser"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("MIDI Input"), this);
    inputBox = new QComboBox(this);
    inputBox->setObjectName(QStringLiteral("midiInputBox"));
    // Source names can be long: the box keeps a usual width and its list shows them whole.
    inputBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    inputBox->setMinimumContentsLength(16);
    label->setBuddy(inputBox);
    thruBox = new QCheckBox(QStringLiteral("Thru"), this);
    thruBox->setObjectName(QStringLiteral("thruBox"));
    thruBox->setToolTip(QStringLiteral("Also send each incoming message, unchanged, to the connected MIDI output"));
    thruBox->setChecked(AppSettings::emulatorMidiThru());
    row->addWidget(label);
    row->addWidget(inputBox);
    row->addWidget(thruBox);

    connect(thruBox, &QCheckBox::toggled, this, [](bool on) { AppSettings::setEmulatorMidiThru(on); });
    // activated fires only for the user's picks, not for the programmatic index changes in
    // refresh.
    connect(inputBox, &QComboBox::activated, this, &MidiInputChooser::choose);
    // Read again just before the list opens (by click or key), not on a timer.
    inputBox->installEventFilter(this);
    refresh();
}

void MidiInputChooser::setInput(MidiInput *input)
{
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = input;
    if (input) {
        connect(input, &MidiInput::stateChanged, this, &MidiInputChooser::refresh);
        connect(input, &MidiInput::chosenChanged, this, &MidiInputChooser::refresh);
    }
    refresh();
}

bool MidiInputChooser::thru() const
{
    return thruBox->isChecked();
}

void MidiInputChooser::refresh()
{
    // The QPointer becomes false once the input is destroyed, so the box disables itself then.
    inputBox->setEnabled(m_input);
    if (!m_input) {
        // Signals are blocked while the box is rebuilt, so clearing and refilling it report no
        // index changes.
        const QSignalBlocker block(inputBox);
        inputBox->clear();
        inputBox->addItem(QStringLiteral("None"));
        return;
    }
    const QList<MidiInput::Choice> choices = m_input->choices();
    QStringList wanted;
    for (const MidiInput::Choice &choice : choices)
        wanted << choice.text;
    QStringList shown;
    for (int i = 0; i < inputBox->count(); ++i) {
        // Separators have empty text and are skipped, so the shown texts compare cleanly with the
        // wanted ones.
        if (!inputBox->itemText(i).isEmpty())
            shown << inputBox->itemText(i);
    }
    if (shown != wanted) {
        const QSignalBlocker block(inputBox);
        inputBox->clear();
        bool firstSource = true;
        for (const MidiInput::Choice &choice : choices) {
            // std::exchange returns true only the first time, so a single separator goes before
            // the first Source choice.
            if (choice.kind == MidiInput::Choice::Kind::Source && std::exchange(firstSource, false))
                inputBox->insertSeparator(inputBox->count());
            inputBox->addItem(choice.text, choice.name);
            if (choice.kind == MidiInput::Choice::Kind::Notice) {
                // Notice rows are disabled, so they show but cannot be picked.
                if (auto *model = qobject_cast<QStandardItemModel *>(inputBox->model()))
                    model->item(inputBox->count() - 1)->setEnabled(false);
            }
        }
    }
    const QSignalBlocker block(inputBox);
    // findData gives -1 when the chosen name is not listed, and std::max then selects row 0.
    inputBox->setCurrentIndex(std::max(0, inputBox->findData(m_input->chosen())));
    inputBox->setToolTip(m_input->stateText());
}

void MidiInputChooser::choose(int row)
{
    // Each row's data holds the choice's name, which is what the input receives.
    if (m_input)
        m_input->choose(inputBox->itemData(row).toString());
    refresh();
}

bool MidiInputChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == inputBox && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        refresh();
    return QWidget::eventFilter(watched, event);
}
