// What a value typed into a rule cell's editor becomes: the text the column stores, or a
// short reason why the column cannot hold it.
#pragma once

#include "cellrules.h"

#include <QString>

namespace TypedCell {

// A note name as typed: a letter A..G in either case, an optional "#" or "b", and the
// octave in convention cnum ("C4", "c#4", "Db4", "C-1"); -1 when it names no note 0..127.
int noteNumber(const QString &text, int cnum);

// Checks `typed` for rule column 1..9 of a row whose Status is `status`. Numbers lose
// leading zeros and spaces, words take the column's spelling ("off" is "OFF"); a Controller
// of a Note or AT row takes a number or a note name and is written in the note form of
// convention cnum, one of a CC row only a number.
CellRules::Verdict check(int column, const QString &typed, const QString &status, int cnum);

} // namespace TypedCell
