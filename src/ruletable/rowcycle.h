// Stepping through a sorted list of rows (matches, differences, check entries) from the
// current row, wrapping at either end as find bars do.
#pragma once

#include <QList>

namespace RowCycle {

// The first row of `rows` (ascending) after `current` when going forward, or before it
// when going back, wrapping around; `current` need not be in the list (-1 starts before
// the first row). -1 when the list is empty.
int step(const QList<int> &rows, int current, bool forward);

} // namespace RowCycle
