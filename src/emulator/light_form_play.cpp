// The play surface: MIDI destination and channel, keyboards, faders and the senders.
#include "light_form.h"
#include "ui_light_form.h"

#include "keyboardwidget.h"
#include "messages.h"
#include "qmidiout.h"

void light_Form::buildPlaySurface()
{
    noteKeyboard = new KeyboardWidget(this);
    noteKeyboard->setObjectName(QStringLiteral("noteKeyboard"));
    atKeyboard = new KeyboardWidget(this);
    atKeyboard->setObjectName(QStringLiteral("atKeyboard"));
    noteKeyboard->hide();
    atKeyboard->hide();
    for (KeyboardWidget *keyboard : {noteKeyboard, atKeyboard}) {
        connect(keyboard, &KeyboardWidget::noteOn, this, &light_Form::onNoteOn);
        connect(keyboard, &KeyboardWidget::noteOff, this, &light_Form::onNoteOff);
    }
}

int light_Form::selectedChannel() const
{
    return ui ? ui->comboBox_2->currentIndex() + 1 : 1;
}

QString light_Form::selectedChannelText() const
{
    return ui ? ui->comboBox_2->currentText() : QStringLiteral("1");
}

namespace {
bool isData(int v) { return v >= 0 && v <= 127; }
bool isChannel(int ch) { return ch >= 1 && ch <= 16; }
int shortMessage(int status, int data1, int data2) { return status | data1 << 8 | data2 << 16; }

void warnNotConnected(QWidget *parent)
{
    Messages::warning(QStringLiteral("Connection Failed"),
                      QStringLiteral("Device is not connected, unable to send control change messages!"), parent);
}
} // namespace

void light_Form::sendnote(int channel, int note, int velocity)
{
    if (!midiConnected) {
        warnNotConnected(this);
        return;
    }
    if (!isChannel(channel) || !isData(note) || !isData(velocity))
        return;
    const int status = (velocity > 0 ? 0x90 : 0x80) + channel - 1;
    midiOut->sendMidiMessage(QStringLiteral("short"), shortMessage(status, note, velocity));
}

void light_Form::sendAftertouch(int channel, int note, int pressure)
{
    if (!isChannel(channel) || !isData(note) || !isData(pressure))
        return;
    midiOut->sendMidiMessage(QStringLiteral("short"), shortMessage(0xA0 + channel - 1, note, pressure));
}

void light_Form::sendControlChange(int channel, int controller, int value)
{
    if (!midiConnected) {
        warnNotConnected(this);
        return;
    }
    const QString title = QStringLiteral("Invalid Parameter");
    if (!isChannel(channel)) {
        Messages::warning(title, QStringLiteral("Channel number must be between 1 and 16!"), this);
        return;
    }
    if (!isData(controller)) {
        Messages::warning(title, QStringLiteral("Controller number must be between 0 and 127!"), this);
        return;
    }
    if (!isData(value)) {
        Messages::warning(title, QStringLiteral("Control value must be between 0 and 127!"), this);
        return;
    }
    midiOut->sendMidiMessage(QStringLiteral("short"), shortMessage(0xB0 + channel - 1, controller, value));
}
