// The fade state of one kind of event, per number 0..127: the last simulated value, the
// toggle phase and the one fade that may run. Time is given in ms by the caller.
#pragma once

#include "conversion.h"

#include <QtGlobal>

#include <array>

class DmxOutput;

class FadeState
{
public:
    static constexpr int Numbers = 128;
    static constexpr qint64 TickMs = 50;

    enum class Mode { Plain, SwitchOn, SwitchOff };

    // Plays converted event `c` for number n at time now: publishes at once when it has no
    // fade, then starts its fade (first tick TickMs later), replacing any fade of n.
    // `replaceSetsToggle`: a new toggle fade that replaces a running toggle fade takes
    // over the toggle phase at once (Note and AT keys).
    void start(int n, const ConversionResult &c, qint64 now, DmxOutput *out, bool replaceSetsToggle);
    // Plays every tick due up to now, in time order per number.
    void advance(qint64 now, DmxOutput *out);
    // One tick of n's fade if it runs.
    void tick(int n, DmxOutput *out);
    // Forgets all values, toggle phases and fades.
    void reset();

    bool isRunning(int n) const;
    bool anyRunning() const { return running > 0; }
    // Time of the earliest due tick; -1 when no fade runs.
    qint64 nextTick() const;
    // Last simulated value of n; -1 before n was first used.
    int currentValue(int n) const;
    // The value n's last event drives toward (0 for a toggle switched off); -1 before n was first used.
    int targetValue(int n) const;
    bool toggleNextOn(int n) const;

private:
    struct Slot
    {
        bool known = false;
        bool toggleNextOn = true;
        bool fading = false;
        Mode mode = Mode::Plain;
        int current = 0;
        int target = 0;
        int up = -1;
        int down = -1;
        int dmx = 0;
        qint64 due = 0;
    };
    std::array<Slot, Numbers> numbers {};
    int running = 0;
};
