// The "Hold" latch of one keyboard: each press or release of a key flips its note between
// latched on and off, and says which value to send.
#pragma once

#include <QList>

#include <array>

class HoldLatch
{
public:
    static constexpr int Notes = 128;

    // A press with Hold on: stores the velocity (127 for 0) and flips the latch. Returns the
    // value to send: the stored velocity when the note is now latched, 0 when it was.
    // -1 for a note outside 0..127 (nothing to send).
    int press(int note, int velocity);
    // A release with Hold on: flips the latch without storing a velocity; the value is the
    // stored velocity (127 if none was stored) or 0, as for a press.
    int release(int note);

    bool isLatched(int note) const;
    // Unlatches every note and returns those that were latched, in note order, so the
    // caller can send their note off. Stored velocities stay.
    QList<int> clear();

private:
    int flip(int note);

    std::array<bool, Notes> latched {};
    std::array<int, Notes> heldVelocity {};
};
