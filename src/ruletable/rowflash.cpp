/*
 * Keeps each lit row's out time in `until` and the set the view last drew in `shown`. light only
 * records times. frame is the only place `shown` changes, and it is paced by the FramePacer.
 */
#include "rowflash.h"

#include <algorithm>

void RowFlash::light(const QList<int> &rows, qint64 now)
{
    for (int row : rows) {
        if (row < 0)
            continue;
        // Lighting an already lit row again only moves its out time to now + LitMs; pacer.mark is
        // called only for rows the view does not show yet.
        until.insert(row, now + LitMs);
        if (!shown.contains(row))
            pacer.mark(now);
    }
}

qint64 RowFlash::nextFrame() const
{
    qint64 next = pacer.nextFrame();
    if (!shown.isEmpty()) {
        // A shown row goes out at the first frame after its time.
        qint64 out = -1;
        for (auto it = until.cbegin(); it != until.cend(); ++it) {
            if (shown.contains(it.key()) && (out < 0 || it.value() < out))
                out = it.value();
        }
        if (out >= 0) {
            // A row due out at 1400, while the pacer allows no frame before 1450, is asked for at
            // 1450.
            out = std::max(out, pacer.earliest());
            next = next < 0 ? out : std::min(next, out);
        }
    }
    return next;
}

bool RowFlash::frame(qint64 now, QList<int> *changed)
{
    if (now < pacer.earliest())
        return false;
    for (auto it = until.begin(); it != until.end();) {
        if (it.value() <= now)
            it = until.erase(it);
        else
            ++it;
    }
    QSet<int> lit;
    lit.reserve(until.size());
    for (auto it = until.cbegin(); it != until.cend(); ++it)
        lit.insert(it.key());
    if (lit == shown) {
        pacer.takeFrame(now);
        return false;
    }
    if (changed) {
        changed->clear();
        for (int row : std::as_const(lit)) {
            if (!shown.contains(row))
                changed->append(row);
        }
        for (int row : std::as_const(shown)) {
            if (!lit.contains(row))
                changed->append(row);
        }
    }
    shown = std::move(lit);
    pacer.shown(now);
    return true;
}
