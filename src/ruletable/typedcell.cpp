/*
 * Reads what a user typed into a rule cell and turns it into the table's stored form or a refusal.
 * Controller cells take plain numbers, note names (except under CC) or the "number / name" form.
 * In other columns, numbers lose their leading zeros and other text is matched case-insensitively
 * against the column's editor items before CellRules::check decides.
 */
#include "typedcell.h"

#include "celleditors.h"
#include "notenames.h"
#include "ruletable.h"

namespace {

// The octave of note 0 in each convention: C-2, C-1, C0.
int lowestOctave(int cnum)
{
    return cnum - 3;
}

// A whole decimal number without sign, as typed; -1 otherwise.
int plainNumber(const QString &text)
{
    // Six digits at most keeps toInt within range, and the loop rejects signs and the non-ASCII
    // digits that isDigit would allow.
    if (text.isEmpty() || text.size() > 6)
        return -1;
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            return -1;
    }
    return text.toInt();
}

} // namespace

namespace TypedCell {

int noteNumber(const QString &text, int cnum)
{
    if (cnum < NoteNames::C3 || cnum > NoteNames::C5 || text.size() < 2)
        return -1;
    static const int classes[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const QChar letter = text.at(0).toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('G'))
        return -1;
    int pitch = classes[letter.unicode() - 'A'];
    qsizetype at = 1;
    if (text.at(at) == QLatin1Char('#')) {
        ++pitch;
        ++at;
    } else if (text.at(at) == QLatin1Char('b') && at + 1 < text.size()) {
        --pitch;
        ++at;
    }
    const QStringView octaveText = QStringView(text).sliced(at);
    bool ok = false;
    const int octave = octaveText.toInt(&ok);
    if (!ok || octaveText.startsWith(QLatin1Char('+')))
        return -1;
    // With a lowest octave of -1, "C4" gives (4 + 1) * 12 + 0 = 60 and "C#4" gives 61.
    const int n = (octave - lowestOctave(cnum)) * 12 + pitch;
    return n >= 0 && n <= 127 ? n : -1;
}

CellRules::Verdict check(int column, const QString &typed, const QString &status, int cnum)
{
    const QString text = typed.trimmed();
    const int number = plainNumber(text);
    if (column == RuleTable::Controller) {
        const bool cc = status == QLatin1String("CC");
        if (text.isEmpty())
            return {true, text, {}};
        int n = number;
        // Under CC only numbers count, so "C4" is refused there.
        if (n < 0 && !cc)
            n = noteNumber(text, cnum);
        if (n < 0 && text.contains(QStringLiteral(" / "))) {
            // The table's own form ("60 / C4"), as an editor opens on them.
            const CellRules::Verdict stored = CellRules::check(column, text, cnum);
            if (stored.accepted)
                n = NoteNames::controllerNumber(stored.text);
        }
        if (n < 0 || n > 127) {
            const QString allowed = cc ? QStringLiteral("0 .. 127") : QStringLiteral("0 .. 127 or a note name such as %1")
                                                                          .arg(NoteNames::name(60, cnum));
            return {false, typed, QStringLiteral("Controller cannot be \"%1\" (%2)").arg(text, allowed)};
        }
        // CC stores the bare number, and other statuses store NoteNames::controllerText of it.
        return {true, cc ? QString::number(n) : NoteNames::controllerText(n, cnum), {}};
    }
    if (number >= 0)
        return CellRules::check(column, QString::number(number), cnum);
    for (const QString &item : CellEditors::items(column)) {
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return {true, item, {}};
    }
    return CellRules::check(column, text, cnum);
}

} // namespace TypedCell
