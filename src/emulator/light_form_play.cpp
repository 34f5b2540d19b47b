// The play surface: MIDI destination and channel, keyboards, faders and the senders.
#include "light_form.h"
#include "ui_light_form.h"

#include "faderstrip.h"
#include "keyboardwidget.h"
#include "messages.h"
#include "midikeybutton.h"
#include "playsurfacerules.h"
#include "qmidiout.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Builds the emulator's play surface when the window is first shown: a dark, vertically scrolling
// area holding a strip of 128 faders and two keyboards (note and aftertouch), each with its own
// Hold box, all wired to the engine and to this form's slots. The destination combo box is filled
// from the device scanner, and the Connect button opens or closes the MIDI output and tells the
// engine. A channel change passes the selected channel to the engine, then applies the fader
// states and both keyboards' assigned keys again. Several handlers return early while the surface
// is not yet built, since rules and conventions may arrive first.
static void initPlayResources()
{
    // The handle images live in the ui library's resources.
    Q_INIT_RESOURCE(resources);
}

namespace {

// Fixed pixel height of the fader strip; together with the two keyboard areas it sets the natural
// height that PlayScroll asks for.
constexpr int FaderAreaHeight = 190;
// Height of each keyboard, and also the play scroll's minimum height, so at least one keyboard row
// stays in view on the shortest window.
constexpr int KeyboardHeight = 95;

// The object names in this sheet are set on the play area and both keyboard areas in
// buildPlaySurface; renaming them there loses the dark background.
const QString DarkArea = QStringLiteral(
    "QWidget#playArea, QWidget#noteArea, QWidget#atArea { background-color: #1a1a1a; }"
    "QLabel, QCheckBox { color: white; background-color: transparent; }"
    "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid #a3a3a3; background-color: #2a2a2a; }"
    "QCheckBox::indicator:checked { background-color: #39b54a; border-color: #8cc63f; }"
    "QScrollArea { background-color: #1a1a1a; border: none; }");

// Asks for the whole height of what it holds, and follows it when faders or keyboards are
// shown or hidden; only a window too short for it makes it scroll.
class PlayScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // The preferred size is the contents' own hint, so the outer layout gives the whole surface
    // without scrolling when there is room; before a widget is set it falls back to the base hint.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

protected:
    // Catching the held widget's LayoutRequest lets the scroll area publish a new size hint, so
    // the window regrows or shrinks when an area is hidden or shown.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // Passed on so the base class still handles its own resizing of the held widget.
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

void light_Form::buildPlaySurface()
{
    initPlayResources();
    auto *playArea = new QWidget(this);
    playArea->setObjectName(QStringLiteral("playArea"));
    // Without this attribute a plain QWidget ignores the stylesheet's background colour.
    playArea->setAttribute(Qt::WA_StyledBackground);
    playArea->setStyleSheet(DarkArea);
    auto *playLayout = new QVBoxLayout(playArea);
    playLayout->setContentsMargins(4, 4, 4, 4);
    playLayout->setSpacing(2);
    // On a short screen the faders and keyboards scroll rather than push the window past
    // the screen's bottom; the stage keeps what is left.
    auto *playScroll = new PlayScroll(this);
    playScroll->setObjectName(QStringLiteral("playScroll"));
    // The contents stretch to the viewport's width; horizontal scrolling is off because each
    // keyboard scrolls sideways inside its own area.
    playScroll->setWidgetResizable(true);
    playScroll->setFrameShape(QFrame::NoFrame);
    playScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    playScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    playScroll->setMinimumHeight(KeyboardHeight);
    playScroll->setStyleSheet(QStringLiteral("QScrollArea { background-color: #1a1a1a; border: none; }"));
    playScroll->setWidget(playArea);
    ui->verticalLayout->addWidget(playScroll);

    // The strip is parented to the play area before it joins the layout, so it is never a
    // top-level window.
    faderStrip = new FaderStrip(playArea);
    faderStrip->setFixedHeight(FaderAreaHeight);
    // One fader per controller number 0 to 127, each labelled with its number.
    for (int c = 0; c < 128; ++c)
        faderStrip->createSliderWithLabel(QString::number(c));
    // The slider and label lists are copied into the form's fields for code that reads them by
    // controller number.
    faderSliders = faderStrip->sliders;
    faderLabels = faderStrip->nameLabels;
    playLayout->addWidget(faderStrip);
    // Drag start and end go straight to the engine; moves go through onFaderMoved, which adds the
    // drag state and the time.
    connect(faderStrip, &FaderStrip::dragStarted, &engine, &EmulatorEngine::faderDragStarted);
    connect(faderStrip, &FaderStrip::dragEnded, &engine, &EmulatorEngine::faderDragEnded);
    connect(faderStrip, &FaderStrip::faderMoved, this, &light_Form::onFaderMoved);

    // Made without a parent; the scroll area in buildKeyboardArea takes them over.
    noteKeyboard = new KeyboardWidget;
    noteKeyboard->setObjectName(QStringLiteral("noteKeyboard"));
    atKeyboard = new KeyboardWidget;
    atKeyboard->setObjectName(QStringLiteral("atKeyboard"));
    noteArea = buildKeyboardArea(QStringLiteral("Note"), noteKeyboard, &noteHoldBox);
    noteArea->setObjectName(QStringLiteral("noteArea"));
    atArea = buildKeyboardArea(QStringLiteral("After Touch"), atKeyboard, &atHoldBox);
    atArea->setObjectName(QStringLiteral("atArea"));
    playLayout->addWidget(noteArea);
    playLayout->addWidget(atArea);
    // The keyboards are given pointers into the engine's key state storage and read it directly;
    // refreshKeys only repaints them after the engine changes it.
    noteKeyboard->setKeyStates(&engine.keyStates(EmulatorEngine::Keyboard::Note));
    atKeyboard->setKeyStates(&engine.keyStates(EmulatorEngine::Keyboard::AT));
    // Both keyboards share the same two slots; keyboardOf(sender()) tells them apart.
    for (KeyboardWidget *keyboard : {noteKeyboard, atKeyboard}) {
        connect(keyboard, &KeyboardWidget::noteOn, this, &light_Form::onNoteOn);
        connect(keyboard, &KeyboardWidget::noteOff, this, &light_Form::onNoteOff);
    }
    connect(noteHoldBox, &QCheckBox::stateChanged, this, &light_Form::onToggleChanged1);
    connect(atHoldBox, &QCheckBox::stateChanged, this, &light_Form::onToggleChanged2);

    // setChecked does not emit clicked, so the on_checkBox_*_clicked slots do not run here; the
    // boxes only come to match areas that start visible.
    for (QCheckBox *box : {ui->checkBox, ui->checkBox_2, ui->checkBox_3})
        box->setChecked(true);

    // The engine learns the channel before the device list and the rules are applied.
    engine.setChannel(selectedChannel(), simClock());
    // A convention chosen before the build was only stored by updateKeyboardLabels; it reaches the
    // keyboards now.
    if (labelConvention != 0)
        updateKeyboardLabels(labelConvention);

    // The first fill passes true for renameBox; later rescans from scanConnectionList pass false.
    fillDeviceList(true);
    buildMidiInputChooser();
    // activated fires only on a user's choice, not on the setCurrentIndex calls in fillDeviceList,
    // so deviceList records just what the user picked.
    connect(ui->comboBox, &QComboBox::activated, this, [this](int row) { deviceList.choose(row); });
    // Read again just before the list opens (by click or key), not on a timer.
    ui->comboBox->installEventFilter(this);

    // The rules may have arrived before the window was first shown.
    updateSliderVisibility();
    // Both keyboards' assigned keys are read again from the engine now that the keyboards exist.
    parseNoteModeMappings();
    parseNoteModeMappings2();
    // Built while the window is being shown, after its children were: show it ourselves.
    playArea->show();
    playScroll->show();
}

// Lays out a bold caption and a Hold box above a keyboard that scrolls sideways, returning a
// parentless area; the new check box is written through holdBox, and the caller must connect it.
QWidget *light_Form::buildKeyboardArea(const QString &caption, KeyboardWidget *keyboard, QCheckBox **holdBox)
{
    auto *area = new QWidget;
    area->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(caption, area);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    header->addSpacing(8);
    *holdBox = new QCheckBox(QStringLiteral("Hold"), area);
    (*holdBox)->setFocusPolicy(Qt::NoFocus);
    header->addWidget(*holdBox);
    header->addStretch();
    layout->addLayout(header);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Width follows the primary screen: e.g. an available width of 1920 gives 1878; with no screen
    // 1200 is used.
    const int width = screen ? screen->availableGeometry().width() - 42 : 1200;
    // Never so narrow that the octave labels are cut: the area scrolls sideways instead.
    keyboard->setFixedSize(qMax(KeyboardWidget::whiteKeyCount * MidiKeyButton::minimumWhiteWidth(), width), KeyboardHeight);
    auto *scroll = new QScrollArea(area);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(keyboard);
    scroll->viewport()->setStyleSheet(QStringLiteral("background-color: #1a1a1a;"));
    // Height is the keyboard plus the frame's top and bottom edges.
    scroll->setFixedHeight(KeyboardHeight + 2 * scroll->frameWidth());
    scroll->setMinimumHeight(KeyboardHeight);
    layout->addWidget(scroll);
    return area;
}

int light_Form::selectedChannel() const
{
    // Box index 0 is channel 1, so channels are 1-based; with no ui the answer is 1, and an empty
    // box (index -1) gives 0.
    return ui ? ui->comboBox_2->currentIndex() + 1 : 1;
}

QString light_Form::selectedChannelText() const
{
    return ui ? ui->comboBox_2->currentText() : QStringLiteral("1");
}

// Refills deviceList from a fresh scan and rebuilds the combo box only if the count, text or index
// of any entry changed.
void light_Form::fillDeviceList(bool renameBox)
{
    const QList<MidiDeviceList::Item> before = deviceList.items();
    deviceList.fill(destinationScanner.scan(), renameBox);
    const QList<MidiDeviceList::Item> &items = deviceList.items();
    // The combo box count is checked as well as the two item lists, so a box that was never filled
    // is always rebuilt.
    const bool same = ui->comboBox->count() == items.size()
        && std::equal(before.cbegin(), before.cend(), items.cbegin(), items.cend(),
                      [](const MidiDeviceList::Item &a, const MidiDeviceList::Item &b) {
                          return a.text == b.text && a.index == b.index;
                      });
    // An unchanged list is left alone, so that a rescan does not close an open popup.
    if (!same) {
        // Keeps clear and addItem from firing the box's change signals while it is rebuilt.
        const QSignalBlocker block(ui->comboBox);
        ui->comboBox->clear();
        for (const MidiDeviceList::Item &item : items)
            ui->comboBox->addItem(item.text, item.index);
    }
    // The chosen row is set again even when the items did not change.
    ui->comboBox->setCurrentIndex(deviceList.chosenRow());
}

void light_Form::scanConnectionList()
{
    // A closed window has no list to keep fresh; shown again, it catches up.
    if (ui && isVisible())
        fillDeviceList(false);
}

// The engine is told first; the device box is locked while connected so the destination cannot
// change under an open output; keys are repainted to show the new state.
void light_Form::setMidiConnected(bool connected)
{
    engine.setConnected(connected, simClock());
    ui->pushButton_5->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    ui->comboBox->setEnabled(!connected);
    refreshKeys();
}

void light_Form::refreshKeys()
{
    noteKeyboard->refreshKeys();
    atKeyboard->refreshKeys();
}

void light_Form::on_pushButton_5_clicked()
{
    const QString title = QStringLiteral("MIDI");
    // While connected the button disconnects, whatever the list shows: an unplugged
    // destination may have emptied it.
    if (midiConnected()) {
        // The latched notes are released while the output is still open.
        setMidiConnected(false);
        midiOut->disconnect();
        Messages::information(title, QStringLiteral("Disconnected MIDI device."), this);
        return;
    }
    // A row of -1 means the box is empty.
    const int row = ui->comboBox->currentIndex();
    if (row < 0) {
        Messages::warning(title, QStringLiteral("No device selected."), this);
        return;
    }
    bool ok = false;
    // The device index is read back from the item data stored by fillDeviceList; a non-numeric
    // value leaves ok false and ends in the failure message.
    const int index = ui->comboBox->itemData(row).toString().toInt(&ok);
    if (ok && midiOut->connect(index)) {
        setMidiConnected(true);
        Messages::information(title, QStringLiteral("Successfully connected to MIDI device."), this);
    } else {
        Messages::critical(title, QStringLiteral("Failed to connect to MIDI device."), this);
    }
}

// The new index is ignored; the channel is read again from the box. The signal can fire before the
// surface exists, hence the noteKeyboard check.
void light_Form::on_comboBox_2_currentIndexChanged(int)
{
    if (!noteKeyboard)
        return;
    engine.setChannel(selectedChannel(), simClock());
    updateSliderVisibility();
    parseNoteModeMappings();
    parseNoteModeMappings2();
}

void light_Form::onToggleChanged1(int state)
{
    // Only Qt::Checked turns Hold on; any other state turns it off.
    engine.setHold(EmulatorEngine::Keyboard::Note, state == Qt::Checked, simClock());
    noteKeyboard->refreshKeys();
}

void light_Form::onToggleChanged2(int state)
{
    engine.setHold(EmulatorEngine::Keyboard::AT, state == Qt::Checked, simClock());
    atKeyboard->refreshKeys();
}

void light_Form::on_checkBox_clicked(bool checked)
{
    faderStrip->setVisible(checked);
}

void light_Form::on_checkBox_2_clicked(bool checked)
{
    noteArea->setVisible(checked);
}

void light_Form::on_checkBox_3_clicked(bool checked)
{
    atArea->setVisible(checked);
}

void light_Form::rec_combin(int num)
{
    // The number is kept in cnum and also used as the label convention.
    cnum = num;
    updateKeyboardLabels(num);
}

void light_Form::updateKeyboardLabels(int convention)
{
    // Values that are not a known convention are dropped and leave the current labels.
    if (!PlaySurfaceRules::isConvention(convention))
        return;
    // Stored even before the keyboards exist, so buildPlaySurface can apply it later.
    labelConvention = convention;
    if (!noteKeyboard)
        return;
    noteKeyboard->setLabelConvention(convention);
    atKeyboard->setLabelConvention(convention);
}

void light_Form::parseNoteModeMappings()
{
    // The engine recomputes the note keyboard's assigned keys from the rules; the keyboard only
    // repaints, and only once it exists.
    engine.refreshAssigned(EmulatorEngine::Keyboard::Note);
    if (noteKeyboard)
        noteKeyboard->refreshKeys();
}

void light_Form::parseNoteModeMappings2()
{
    engine.refreshAssigned(EmulatorEngine::Keyboard::AT);
    if (atKeyboard)
        atKeyboard->refreshKeys();
}

void light_Form::updateSliderVisibility()
{
    // Until the window is first shown there is no strip; building it applies the rules.
    if (!isBuilt())
        return;
    // A built window with no strip or an empty strip is only logged; nothing is hidden or shown.
    if (!faderStrip || faderStrip->columns.isEmpty()) {
        qWarning() << "Content layout is not initialized!";
        return;
    }
    // Which faders show is worked out from the controller mirror for the selected channel alone.
    faderStrip->applyStates(PlaySurfaceRules::faderStates(controllerMirror, selectedChannel()));
}

bool light_Form::isGroupActive(const QString &status, const QString &controller, const QString &channel) const
{
    return engine.isGroupActive(status, controller, channel);
}

void light_Form::onFaderMoved(int controller, int value)
{
    // The engine gets whether a drag is still going on, so a move during a drag can be told apart
    // from a single click or a wheel step.
    engine.faderMoved(controller, value, faderStrip->isDragging(), simClock());
}

void light_Form::sendnote(int channel, int note, int velocity)
{
    // The senders forward to the engine unchanged, with the channel exactly as the caller gives
    // it.
    engine.sendNote(channel, note, velocity);
}

void light_Form::sendAftertouch(int channel, int note, int pressure)
{
    engine.sendAftertouch(channel, note, pressure);
}

void light_Form::sendControlChange(int channel, int controller, int value)
{
    engine.sendControlChange(channel, controller, value);
}
