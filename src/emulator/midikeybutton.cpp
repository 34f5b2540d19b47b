#include "midikeybutton.h"

MidiKeyButton::MidiKeyButton(int note, QWidget *parent)
    : QPushButton(parent), note(note), isWhite(isWhiteNote(note))
{
    keyColor = baseColor();
    setFocusPolicy(Qt::NoFocus);
}

bool MidiKeyButton::isWhiteNote(int note)
{
    switch (((note % 12) + 12) % 12) {
    case 0: case 2: case 4: case 5: case 7: case 9: case 11:
        return true;
    default:
        return false;
    }
}
