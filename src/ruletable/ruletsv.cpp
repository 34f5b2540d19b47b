#include "ruletsv.h"

#include "cellrules.h"
#include "delimitedtext.h"

namespace RuleTsv {

QString encode(const QList<QStringList> &block)
{
    return DelimitedText::join(block, QLatin1Char('\t'), QStringLiteral("\n"));
}

Paste paste(const QString &text, int row, int column, int rowCount, int columnCount, int cnum)
{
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
            buffer << QStringList();
            continue;
        }
        buffer << record.fields;
    }

    const QList<TableEdits::CellText> targets = TableEdits::pasteTargets(buffer, row, column, rowCount, columnCount);
    result.cells.reserve(targets.size());
    for (const TableEdits::CellText &target : targets) {
        const CellRules::Verdict verdict = CellRules::check(target.column, target.text, cnum);
        if (verdict.accepted)
            result.cells << TableEdits::CellText{target.row, target.column, verdict.text};
        else
            result.refused << Refusal{target.row, target.column, verdict.reason};
    }
    return result;
}

} // namespace RuleTsv
