// Pasting tab-separated text: any text pastes without harm into cells inside the table, and
// cells as a read gives them copy and paste back to the same cells.
#include "fuzzinput.h"
#include "notenames.h"
#include "ruletexts.h"
#include "ruletable.h"
#include "ruletsv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int rowCount = 1 + input.take(16);
    const int row = input.take(rowCount);
    const int column = input.take(RuleTable::ColumnCount);
    const int cnum = NoteNames::C3 + input.take(3);
    const QByteArray bytes = input.rest();

    const RuleTsv::Paste any = RuleTsv::paste(QString::fromUtf8(bytes), row, column, rowCount, RuleTable::ColumnCount, cnum);
    for (const TableEdits::CellText &cell : any.cells) {
        if (cell.row < row || cell.row >= rowCount || cell.column < 1 || cell.column >= RuleTable::ColumnCount)
            std::abort();
    }

    // Rows of the input's records, DMX .. Enable, pasted at column 1 of row 0.
    QList<QStringList> block;
    for (int r = 0; r < rowCount; ++r) {
        const QStringList cells = RuleTexts::decode(bytes.mid(r * 8, 8).leftJustified(8, '\0'), r, cnum);
        block << (cells.size() == RuleTable::ColumnCount ? cells.mid(1) : QStringList(RuleTable::ColumnCount - 1));
    }
    const RuleTsv::Paste back = RuleTsv::paste(RuleTsv::encode(block), 0, 1, rowCount, RuleTable::ColumnCount, cnum);
    if (!back.error.isEmpty() || !back.refused.isEmpty())
        std::abort();
    for (const TableEdits::CellText &cell : back.cells) {
        if (block.value(cell.row).value(cell.column - 1) != cell.text)
            std::abort();
    }
    return 0;
}
