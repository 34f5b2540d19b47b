/*
 * Lays out 128 MidiKeyButton children as a piano, with white keys side by side and black keys
 * raised over them, and passes their note signals on as the widget's own. createKeys() gives the
 * keys a fixed first geometry and records the white keys before each black key in whiteBelow.
 * resizeEvent() uses that record to scale every key to the widget. The lookups, state and label
 * methods walk both key lists.
 */
#include "keyboardwidget.h"

#include "midikeybutton.h"
#include "playsurfacerules.h"

#include <QPainter>
#include <QResizeEvent>

KeyboardWidget::KeyboardWidget(QWidget *parent)
    : QWidget(parent)
{
    createKeys();
}

void KeyboardWidget::createKeys()
{
    // Counts the white keys placed so far; it is both the next white key's slot and the black
    // key's anchor.
    int whites = 0;
    for (int note = 0; note < 128; ++note) {
        auto *key = new MidiKeyButton(note, this);
        key->label = PlaySurfaceRules::initialLabel(note);
        if (key->isWhite) {
            key->setGeometry(40 * whites, 0, 40, 150);
            whiteKeys.append(key);
            ++whites;
        } else {
            // Initial layout: the black key is 30 wide and starts 15 before the edge of the next
            // white slot. With whites = 1 it spans 25..55, centred on the line at 40.
            key->setGeometry(40 * whites - 15, 0, 30, 90);
            blackKeys.append(key);
            whiteBelow.append(whites);
        }
        connect(key, &MidiKeyButton::noteOn, this, &KeyboardWidget::noteOn);
        connect(key, &MidiKeyButton::noteOff, this, &KeyboardWidget::noteOff);
    }
    // White keys created after a black key would stack above it; raising each black key keeps them
    // all on top.
    for (MidiKeyButton *key : std::as_const(blackKeys))
        key->raise();
}

void KeyboardWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Integer width per white key. Notes 0..127 hold 75 white keys, and any leftover pixels stay
    // uncovered at the right.
    const int w = width() / whiteKeyCount;
    const int hw = int(height() * 0.8);
    const int bw = (3 * w) / 4;
    const int hb = (3 * hw) / 5;
    for (int i = 0; i < whiteKeys.size(); ++i)
        whiteKeys.at(i)->setGeometry(i * w, 0, w, hw);
    for (int i = 0; i < blackKeys.size(); ++i) {
        const int n = whiteBelow.at(i);
        // Worked example: with w = 20 and n = 1, x = 0 + 10 - 7 = 3, so a 15-wide black key spans
        // 3..18.
        const int x = int((n - 1) * w + 0.5 * w - (3 * w) / 8);
        blackKeys.at(i)->setGeometry(x, 0, bw, hb);
        // Raised again on each resize so the black keys stay above the white keys after new
        // geometry.
        blackKeys.at(i)->raise();
    }
}

void KeyboardWidget::paintEvent(QPaintEvent *)
{
    // Below and beside the keys lies the dark case of the instrument.
    QPainter(this).fillRect(rect(), QColor(0x1a, 0x1a, 0x1a));
}

MidiKeyButton *KeyboardWidget::assignedKey(int note) const
{
    for (const auto *keys : {&whiteKeys, &blackKeys})
        for (MidiKeyButton *key : *keys)
            if (key->note == note && key->assigned())
                return key;
    return nullptr;
}

MidiKeyButton *KeyboardWidget::key(int note) const
{
    for (const auto *keys : {&whiteKeys, &blackKeys})
        for (MidiKeyButton *key : *keys)
            if (key->note == note)
                return key;
    return nullptr;
}

void KeyboardWidget::setKeyStates(const KeyStates *states)
{
    for (MidiKeyButton *key : allKeys())
        key->setStates(states);
    refreshKeys();
}

void KeyboardWidget::refreshKeys()
{
    for (MidiKeyButton *key : allKeys())
        key->showState();
}

void KeyboardWidget::setLabelConvention(int convention)
{
    if (!PlaySurfaceRules::isConvention(convention))
        return;
    for (MidiKeyButton *key : allKeys()) {
        // Black keys always lose their label under any valid convention.
        key->label = key->isWhite ? PlaySurfaceRules::keyLabel(key->note, convention) : QString();
        key->update();
    }
}
