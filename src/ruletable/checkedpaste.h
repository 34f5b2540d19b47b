// Where a block of cell texts lands in the rule table and which of its cells the columns
// refuse: every paste (our own copy, text from another program) and every fill go here.
#pragma once

#include "tableedits.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace CheckedPaste {

// The cells pasted onto: top-left cell and size. A single current cell is 1 x 1.
struct Area
{
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
};

struct Refusal
{
    int row = 0;     // table row and column the cell was meant for
    int column = 0;
    QString reason;
};

struct Result
{
    QList<TableEdits::CellText> cells;  // checked cells to write, in their table form
    QList<Refusal> refused;
};

// Places `block` (one list per row) from the area's top-left cell, repeated down and across
// as often as it fits whole into the area (once at least), as spreadsheets do. Each cell is
// checked by its column's rules; cells outside the table or in the SN column are dropped.
Result place(const QList<QStringList> &block, const Area &area, int rowCount, int columnCount, int cnum);

// What the user is told about refused cells, naming the first few by SN and column; empty
// when nothing was refused.
QString report(qsizetype pasted, const QList<Refusal> &refused);

} // namespace CheckedPaste
