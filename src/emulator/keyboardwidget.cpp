#include "keyboardwidget.h"

#include "midikeybutton.h"

KeyboardWidget::KeyboardWidget(QWidget *parent)
    : QWidget(parent)
{
    createKeys();
}

void KeyboardWidget::createKeys()
{
    for (int note = 0; note < 128; ++note) {
        auto *key = new MidiKeyButton(note, this);
        (key->isWhite ? whiteKeys : blackKeys).append(key);
        connect(key, &MidiKeyButton::noteOn, this, &KeyboardWidget::noteOn);
        connect(key, &MidiKeyButton::noteOff, this, &KeyboardWidget::noteOff);
    }
}

MidiKeyButton *KeyboardWidget::assignedKey(int note) const
{
    for (const auto *keys : {&whiteKeys, &blackKeys})
        for (MidiKeyButton *key : *keys)
            if (key->note == note && key->assigned)
                return key;
    return nullptr;
}
