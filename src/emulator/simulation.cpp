/*
 * Feeds each event through the rule conversion and into one fade state per event kind, flushing
 * the output after every event and every advance; nextTick reports the earliest time any fade
 * needs another step, or -1 when none does.
 */
#include "simulation.h"

#include "dmxoutput.h"

Simulation::Simulation(DmxOutput *output) : out(output) {}

ConversionResult Simulation::handleEvent(EventKind kind, int number, int value, qint64 now)
{
    // Numbers outside the fade states' range are ignored and give a default result.
    if (number < 0 || number >= FadeState::Numbers)
        return {};
    const ConversionResult c = Conversion::convert(source, kind, number, value, indexedRows(kind, number));
    states[int(kind)].start(number, c, now, out, kind != EventKind::CC);
    if (out)
        out->flush();
    return c;
}

void Simulation::advance(qint64 now)
{
    if (!isFading())
        return;
    for (FadeState &s : states)
        s.advance(now, out);
    if (out)
        out->flush();
}

qint64 Simulation::nextTick() const
{
    qint64 next = -1;
    for (const FadeState &s : states) {
        const qint64 t = s.nextTick();
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    }
    return next;
}

bool Simulation::isFading() const
{
    return states[0].anyRunning() || states[1].anyRunning() || states[2].anyRunning();
}

void Simulation::reset()
{
    for (FadeState &s : states)
        s.reset();
}

bool Simulation::releaseIgnored(EventKind kind, int note)
{
    if (note < 0 || note >= FadeState::Numbers)
        return false;
    return Conversion::releaseIgnored(source, kind, note, indexedRows(kind, note));
}

const QList<int> *Simulation::indexedRows(EventKind kind, int n)
{
    if (!source.table)
        return nullptr;
    // setModel returns at once for the same model, so following the current rule table on every
    // lookup costs nothing while it has not changed.
    index.setModel(source.table);
    return &index.rows(kind, n);
}
