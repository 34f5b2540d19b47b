// The controller plays the emulator: the "MIDI Input" chooser beside the output's, incoming
// messages into the engine, Thru to the output, and the keys and faders following.
#include "light_form.h"
#include "ui_light_form.h"

#include "faderstrip.h"
#include "keyboardwidget.h"
#include "midiinput.h"
#include "midiinputchooser.h"
#include "midikeybutton.h"
#include "qmidiout.h"

#include <QHBoxLayout>

void light_Form::setMidiInput(MidiInput *input)
{
    if (midiInput)
        disconnect(midiInput, nullptr, this, nullptr);
    midiInput = input;
    if (input)
        connect(input, &MidiInput::received, this, &light_Form::playIncoming);
    if (midiInputChooser)
        midiInputChooser->setInput(input);
}

void light_Form::buildMidiInputChooser()
{
    midiInputChooser = new MidiInputChooser(this);
    midiInputChooser->setInput(midiInput);
    ui->controlsLayout->insertWidget(ui->controlsLayout->indexOf(ui->pushButton_5) + 1, midiInputChooser);
}

void light_Form::playIncoming(const QList<MidiInputQueue::Entry> &batch)
{
    // Never opened, the window has nothing to show and costs nothing.
    if (!isBuilt())
        return;
    const qint64 nowNs = MidiInputQueue::now();
    const qint64 nowMs = simClock();
    const bool thru = midiInputChooser->thru() && midiOut->isConnected();
    for (const MidiInputQueue::Entry &entry : batch) {
        if (thru)
            sendThru(entry.message);
        engine.midiIn(entry.message, nowMs - (nowNs - entry.arrivalNs) / 1000000);
        showIncoming(entry.message);
    }
}

void light_Form::sendThru(const MidiMessage &message)
{
    const QByteArray bytes = message.toBytes();
    // Program change and channel pressure have two bytes: the general send takes them as
    // they are.
    if (bytes.size() == 3)
        midiOut->sendMsg(bytes);
    else
        midiOut->sendSysEx(bytes);
}

void light_Form::showIncoming(const MidiMessage &message)
{
    // The keys and faders show the selected channel's rules; other channels play the stage only.
    if (message.channel() != selectedChannel())
        return;
    switch (message.kind()) {
    case MidiMessage::Kind::NoteOn:
    case MidiMessage::Kind::NoteOff:
        if (MidiKeyButton *key = noteKeyboard->key(message.number()))
            key->showPlaying(message.kind() == MidiMessage::Kind::NoteOn);
        break;
    case MidiMessage::Kind::PolyAftertouch:
        if (MidiKeyButton *key = atKeyboard->key(message.number()))
            key->showPlaying(message.value() > 0);
        break;
    case MidiMessage::Kind::ControlChange:
        faderStrip->showValue(message.number(), message.value());
        break;
    default:
        break;
    }
}
