// Rule cells as tab-separated text, the form spreadsheets put on and take from the
// clipboard.
#pragma once

#include "checkedpaste.h"
#include "tableedits.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace RuleTsv {

// Clipboard text beyond this many characters is refused whole rather than parsed.
constexpr qsizetype MaxTextLength = 16 * 1024 * 1024;

// A block of cells (one list per row, as TableEdits::copyBuffer gives it), one line per
// row, cells quoted only where they hold a tab, a quote or a line break.
QString encode(const QList<QStringList> &block);

using Refusal = CheckedPaste::Refusal;

struct Paste
{
    QList<TableEdits::CellText> cells;  // checked cells to write, in their table form
    QList<Refusal> refused;
    QString error;                      // the whole text was refused
};

// Cells of clipboard text pasted with the current cell at (row, column): each one checked
// by its column's rules; cells outside the table or in the SN column are dropped, as the
// table's own paste drops them.
Paste paste(const QString &text, int row, int column, int rowCount, int columnCount, int cnum);
// The same onto a selected area, the block repeated where it fits (CheckedPaste::place).
Paste paste(const QString &text, const CheckedPaste::Area &area, int rowCount, int columnCount, int cnum);

} // namespace RuleTsv
