/*
 * Pure functions behind the play surface: they turn a click height into a velocity, name C keys,
 * and scan the rule mirror's entries by their "column" keys to mark which notes and controllers
 * the selected channel's rules use. An entry missing a key reads as an empty text, so such rows
 * fail the checks and are skipped.
 */
#include "playsurfacerules.h"

#include "notenames.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns a reference to a static empty string when the key is absent, so callers never hold a
// reference to a temporary.
const QString &text(const MirrorEntry &entry, const char *key)
{
    static const QString none;
    const auto it = entry.constFind(QLatin1String(key));
    return it == entry.constEnd() ? none : it.value();
}

bool readInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

} // namespace

namespace PlaySurfaceRules {

int velocityAt(double y, int keyHeight)
{
    if (keyHeight <= 0)
        return 0;
    // y is rounded to a whole pixel before scaling: y 10.4 on a 50-pixel key gives 10 * 127 / 50 =
    // 25.4, so 25; clicks below the key clamp to 127.
    const double v = std::round(std::round(y) * 127.0 / keyHeight);
    return int(std::clamp(v, 0.0, 127.0));
}

QString initialLabel(int note)
{
    return note % 12 == 0 ? QStringLiteral("C%1").arg(note / 12) : QString();
}

bool isConvention(int convention)
{
    return convention >= NoteNames::C3 && convention <= NoteNames::C5;
}

QString keyLabel(int note, int convention)
{
    return note % 12 == 0 ? NoteNames::name(note, convention) : QString();
}

bool appliesToChannel(const QString &channelText, int selectedChannel)
{
    int channel = 0;
    return channelText == QLatin1String("ALL") || (readInt(channelText, &channel) && channel == selectedChannel);
}

std::array<bool, Notes> assignedNotes(const QList<MirrorEntry> &ruleMirror, const QString &statusWord,
                                      int selectedChannel)
{
    std::array<bool, Notes> assigned {};
    for (const MirrorEntry &entry : ruleMirror) {
        if (text(entry, "column2").toLower() != statusWord
            || !appliesToChannel(text(entry, "column4"), selectedChannel))
            continue;
        int note = -1;
        // Only the first word of the Controller text is read, so "60 C4" gives note 60; a
        // non-number or a note outside 0..127 skips the row.
        if (!readInt(text(entry, "column3").section(QLatin1Char(' '), 0, 0), &note) || note < 0 || note >= Notes)
            continue;
        if (text(entry, "column9") == QLatin1String("ON"))
            assigned[note] = true;
    }
    return assigned;
}

std::array<FaderState, Notes> faderStates(const QList<MirrorEntry> &controllerMirror, int selectedChannel)
{
    std::array<FaderState, Notes> states {};
    for (const MirrorEntry &entry : controllerMirror) {
        int controller = -1;
        if (text(entry, "column2") != QLatin1String("CC") || !readInt(text(entry, "column3"), &controller)
            || controller < 0 || controller >= Notes)
            continue;
        FaderState &state = states[controller];
        state.visible = true;
        // Any enabled rule on the selected channel makes the fader movable, whatever rows
        // for other channels follow it: the box answers each of them.
        if (appliesToChannel(text(entry, "column4"), selectedChannel)
            && text(entry, "column9") == QLatin1String("ON"))
            state.enabled = true;
    }
    return states;
}

} // namespace PlaySurfaceRules
