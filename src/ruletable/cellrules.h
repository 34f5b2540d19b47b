// Whether a text from outside (a spreadsheet, a CSV file) may stand in a rule cell: the
// values the column's editor offers, in the forms the table shows them.
#pragma once

#include <QString>
#include <QStringList>

namespace CellRules {

struct Verdict
{
    bool accepted = false;
    QString text;    // the text to write: the input, or its table form (a bare note name)
    QString reason;  // why it was refused
};

// Titles of the rule columns as the window shows them (SN .. Enable).
QStringList columnTitles();

// Checks a text for rule column 1..9 (DMX Channels .. Enable). An empty text always passes:
// it clears the cell. DMX cells may carry an alias ("12-Front"); Controller cells take a
// number, the note form "60 / C4" (renamed into convention cnum) or a bare note name.
Verdict check(int column, const QString &text, int cnum);

} // namespace CellRules
