// What the play surface shows, computed from the rule mirror without any widget: velocity
// from a click's height, key labels, which keys the rules use, which faders they drive.
#pragma once

#include "rulemirror.h"

#include <QList>
#include <QString>

#include <array>

namespace PlaySurfaceRules {

constexpr int Notes = 128;

// Velocity of a click `y` pixels below a key's top edge: the rounded height scaled to
// 0..127 and rounded again (halves away from zero), clamped to 0..127.
int velocityAt(double y, int keyHeight);

// Label of a key before the first convention is chosen: "C0" .. "C10" on C keys.
QString initialLabel(int note);
// True for the conventions 1, 2 and 3 (note 60 named "C3", "C4", "C5").
bool isConvention(int convention);
// Label of a key in a convention: the octave name on C keys, empty on every other key.
QString keyLabel(int note, int convention);

// True when a rule's Channel text applies to the selected channel: "ALL", or the number.
bool appliesToChannel(const QString &channelText, int selectedChannel);

// Notes used by an enabled rule of the status word ("note" or "at", compared lower-cased)
// on the selected channel or ALL.
std::array<bool, Notes> assignedNotes(const QList<MirrorEntry> &ruleMirror, const QString &statusWord,
                                      int selectedChannel);

struct FaderState
{
    bool visible = false;
    bool enabled = false;
};

// Faders of controllers 0..127: shown when a CC rule uses the controller; movable when any
// enabled CC rule for it applies to the selected channel.
std::array<FaderState, Notes> faderStates(const QList<MirrorEntry> &controllerMirror, int selectedChannel);

} // namespace PlaySurfaceRules
