/*
 * Turns rule cells into tab-separated clipboard text and parses such text back into checked cell
 * writes. paste refuses oversized text first. It then parses only the rows and columns left below
 * and to the right of the anchor and records each line's parse error as a refusal. Placing and
 * per-column checks are left to CheckedPaste::place.
 */
#include "ruletsv.h"

#include "delimitedtext.h"

namespace RuleTsv {

QString encode(const QList<QStringList> &block)
{
    return DelimitedText::join(block, QLatin1Char('\t'), QStringLiteral("\n"));
}

Paste paste(const QString &text, int row, int column, int rowCount, int columnCount, int cnum)
{
    // A single current cell is an area of one by one, so both forms share one path.
    return paste(text, CheckedPaste::Area{row, column, 1, 1}, rowCount, columnCount, cnum);
}

Paste paste(const QString &text, const CheckedPaste::Area &area, int rowCount, int columnCount, int cnum)
{
    const int row = area.row;
    const int column = area.column;
    Paste result;
    if (text.size() > MaxTextLength) {
        result.error = QStringLiteral("The clipboard text is too long to paste (more than %1 characters).")
                           .arg(MaxTextLength);
        return result;
    }
    // Rows past the table's end would be dropped anyway, so they are not read.
    const DelimitedText::Limits limits{qMax(0, rowCount - row), qMax(1, columnCount - column)};
    const DelimitedText::Result parsed = DelimitedText::parse(text, QLatin1Char('\t'), limits);

    QList<QStringList> buffer;
    buffer.reserve(parsed.records.size());
    for (qsizetype i = 0; i < parsed.records.size(); ++i) {
        const DelimitedText::Record &record = parsed.records.at(i);
        if (!record.error.isEmpty()) {
            result.refused << Refusal{row + int(i), column, record.error};
            // An empty row keeps later lines on their own table rows, so one bad line shifts
            // nothing below it.
            buffer << QStringList();
            continue;
        }
        buffer << record.fields;
    }

    CheckedPaste::Result placed = CheckedPaste::place(buffer, area, rowCount, columnCount, cnum);
    result.cells = std::move(placed.cells);
    result.refused << placed.refused;
    return result;
}

} // namespace RuleTsv
