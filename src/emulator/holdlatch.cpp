/*
 * Keeps one on/off latch per MIDI note, and a stored velocity, for a keyboard's "Hold" mode.
 * press() and release() both check the note and then go through flip(), which toggles the latch
 * and returns the value to send. clear() drops every latch at once.
 */
#include "holdlatch.h"

namespace {

bool validNote(int note)
{
    return note >= 0 && note < HoldLatch::Notes;
}

} // namespace

int HoldLatch::press(int note, int velocity)
{
    if (!validNote(note))
        return -1;
    heldVelocity[note] = velocity > 0 ? velocity : 127;
    return flip(note);
}

int HoldLatch::release(int note)
{
    if (!validNote(note))
        return -1;
    return flip(note);
}

int HoldLatch::flip(int note)
{
    const bool was = latched[note];
    latched[note] = !was;
    if (was)
        return 0;
    // A note that was only ever released has a stored velocity of 0, so it latches on at 127.
    return heldVelocity[note] > 0 ? heldVelocity[note] : 127;
}

bool HoldLatch::isLatched(int note) const
{
    return validNote(note) && latched[note];
}

QList<int> HoldLatch::clear()
{
    QList<int> notes;
    for (int n = 0; n < Notes; ++n) {
        if (latched[n])
            notes << n;
    }
    latched.fill(false);
    return notes;
}
