// The conversion simulation: what the box's rules make of the keyboards' and faders'
// events, played out with fades. The caller gives the time in ms and asks it to advance;
// values go to a DmxOutput.
#pragma once

#include "conversion.h"
#include "fadestate.h"
#include "ruleindex.h"

class DmxOutput;

class Simulation
{
public:
    explicit Simulation(DmxOutput *output = nullptr);

    void setOutput(DmxOutput *output) { out = output; }
    RuleSource &rules() { return source; }
    const RuleSource &rules() const { return source; }

    // Converts one event of `kind` (number 0..127, value) at time now and starts its fade.
    // Numbers outside 0..127 are ignored. Returns the conversion.
    ConversionResult handleEvent(EventKind kind, int number, int value, qint64 now);
    // Plays every fade tick due up to now.
    void advance(qint64 now);
    // Time of the next due tick; -1 when nothing fades.
    qint64 nextTick() const;
    bool isFading() const;
    // A new rig starts from nothing: values, toggle phases and fades are forgotten.
    void reset();

    // Whether a key release without Hold is ignored (its rule is toggled).
    bool releaseIgnored(EventKind kind, int note);

    const FadeState &state(EventKind kind) const { return states[int(kind)]; }

private:
    DmxOutput *out = nullptr;
    // The rows of source.table's rules by kind and number, so an event reads only its own.
    const QList<int> *indexedRows(EventKind kind, int n);

    RuleSource source;
    RuleIndex index;
    FadeState states[3];
};
