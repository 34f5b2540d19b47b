// The cells in which two rule tables differ as the editor's comparison sees them: aliases
// are their channels, note names their numbers, incomplete rows free slots; remarks are not compared.
#pragma once

#include "tablecontents.h"

#include <QList>
#include <QString>

namespace TableDiff {

struct Change
{
    int sn = 0;
    int column = 0;   // rule column 1..9
    QString before;   // the cell of the first table as a read would show it; empty for a free slot
    QString after;
    bool operator==(const Change &) const = default;
};

// Note names follow the first table's naming.
QList<Change> changes(const TableContents &first, const TableContents &second);

} // namespace TableDiff
