/*
 * Runs at most one fade per number, stepping a simulated value toward a target every TickMs and
 * publishing each step to a DmxOutput. start arms a slot, advance plays the ticks whose time has
 * come, and nextTick tells the caller when advance is next needed; running counts the fading slots
 * so both return early at zero. The toggle phase of a slot flips only as ticks of a switch-on or
 * switch-off fade play, unless start is told to take it over on replacement.
 */
#include "fadestate.h"

#include "dmxoutput.h"

namespace {

bool validNumber(int n)
{
    return n >= 0 && n < FadeState::Numbers;
}

} // namespace

void FadeState::start(int n, const ConversionResult &c, qint64 now, DmxOutput *out, bool replaceSetsToggle)
{
    if (!validNumber(n))
        return;
    Slot &s = numbers[n];
    // A number never used before always starts a toggle by switching on.
    const bool nextOn = !s.known || s.toggleNextOn;
    const Mode mode = !c.toggle ? Mode::Plain : nextOn ? Mode::SwitchOn : Mode::SwitchOff;
    const int target = mode == Mode::SwitchOff ? 0 : c.target;
    // Without fades the value shows at once; a switch-off shows 0, not the rule's value.
    if (c.fadeIn < 0 && c.fadeOut < 0 && c.dmx > 0 && out)
        out->publish(c.dmx, target);
    if (!s.known) {
        // Read after the publish above, so a first event without fades starts from its target.
        s.known = true;
        s.current = c.dmx > 0 && out ? out->channelValue(c.dmx) : 0;
        s.toggleNextOn = true;
    }
    if (s.fading) {
        if (replaceSetsToggle && mode != Mode::Plain && s.mode != Mode::Plain)
            s.toggleNextOn = mode == Mode::SwitchOff;
        // The replaced fade stops counting; the increment below adds it back, so running stays
        // equal to the number of fading slots.
        --running;
    }
    s.fading = true;
    ++running;
    s.mode = mode;
    s.target = target;
    s.up = c.fadeIn;
    s.down = c.fadeOut;
    s.dmx = c.dmx;
    s.due = now + TickMs;
}

void FadeState::tick(int n, DmxOutput *out)
{
    if (!validNumber(n) || !numbers[n].fading)
        return;
    Slot &s = numbers[n];
    int c = s.current;
    const int t = s.target;
    if (c < t)
        c = s.up < 0 || c + s.up >= t ? t : c + s.up;
    else if (c > t)
        c = s.down < 0 || c - s.down <= t ? t : c - s.down;
    if (c == t) {
        s.fading = false;
        --running;
    }
    s.current = c;
    if (s.dmx > 0 && out)
        out->publish(s.dmx, c);
    // The phase changes on each tick played, so a toggle fade replaced before its first tick
    // leaves the phase unchanged unless start took it over.
    if (s.mode == Mode::SwitchOn)
        s.toggleNextOn = false;
    else if (s.mode == Mode::SwitchOff)
        s.toggleNextOn = true;
}

void FadeState::advance(qint64 now, DmxOutput *out)
{
    if (running == 0)
        return;
    for (int n = 0; n < Numbers; ++n) {
        Slot &s = numbers[n];
        // A late call plays every missed tick in turn: with due at 50 and now at 170, ticks run
        // for 50, 100 and 150 and due ends at 200.
        while (s.fading && s.due <= now) {
            s.due += TickMs;
            tick(n, out);
        }
    }
}

void FadeState::reset()
{
    numbers.fill(Slot {});
    running = 0;
}

bool FadeState::isRunning(int n) const
{
    return validNumber(n) && numbers[n].fading;
}

qint64 FadeState::nextTick() const
{
    qint64 next = -1;
    if (running == 0)
        return next;
    for (const Slot &s : numbers) {
        if (s.fading && (next < 0 || s.due < next))
            next = s.due;
    }
    return next;
}

int FadeState::currentValue(int n) const
{
    return validNumber(n) && numbers[n].known ? numbers[n].current : -1;
}

int FadeState::targetValue(int n) const
{
    return validNumber(n) && numbers[n].known ? numbers[n].target : -1;
}

bool FadeState::toggleNextOn(int n) const
{
    // Unused or out-of-range numbers report true, matching the switch-on a first start would make.
    return !validNumber(n) || !numbers[n].known || numbers[n].toggleNextOn;
}
