// Whether a text from outside (a spreadsheet, a CSV file) may stand in a rule cell: the
// values the column's editor offers and those a rule read from the box can hold, in the
// forms the table shows them, so that an exported table imports back unchanged.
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

// The Status a rule read from the box shows for a code of no kind the editors offer.
inline const QString UnknownStatusText = QStringLiteral(" ");
// The box keeps a whole byte for the Controller number and for each fade.
constexpr int BoxByteMax = 255;

// Titles of the rule columns as the window shows them (SN .. Enable).
QStringList columnTitles();

// Checks a text for rule column 1..9 (DMX Channels .. Enable). An empty text always passes:
// it clears the cell. DMX cells may carry an alias ("12-Front"); Controller cells take a
// number, the note form "60 / C4" (renamed into convention cnum) or a bare note name.
// Beyond the editors' items it takes what a read gives: the Status UnknownStatusText,
// Controller numbers up to BoxByteMax (past 127 with no note name: "200 / ") and fades
// up to BoxByteMax.
Verdict check(int column, const QString &text, int cnum);

} // namespace CellRules
