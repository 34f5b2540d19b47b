/*
 * Finds the next or previous row of an ascending list by binary search and wraps at the ends.
 */
#include "rowcycle.h"

#include <algorithm>

namespace RowCycle {

int step(const QList<int> &rows, int current, bool forward)
{
    if (rows.isEmpty())
        return -1;
    if (forward) {
        const auto it = std::upper_bound(rows.cbegin(), rows.cend(), current);
        return it == rows.cend() ? rows.first() : *it;
    }
    // Going back through rows {3, 7, 9}: from 7 gives 3, and from 3 gives 9.
    const auto it = std::lower_bound(rows.cbegin(), rows.cend(), current);
    return it == rows.cbegin() ? rows.last() : *(it - 1);
}

} // namespace RowCycle
