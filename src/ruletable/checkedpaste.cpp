/*
 * Turns a pasted block of cell texts into cell writes for the rule table. place tiles the block
 * over the target area and asks TableEdits::pasteTargets where each copy lands. It runs every
 * landing text through CellRules::check with the given cnum, which splits the accepted cells, in
 * table form, from the refusals. report then turns the refusals into the message the user sees.
 */
#include "checkedpaste.h"

#include "cellrules.h"
#include "ruletable.h"

#include <algorithm>

namespace {

// At most this many refusals are named by SN and column; the rest are counted in one closing line.
constexpr int NamedRefusals = 10;

} // namespace

namespace CheckedPaste {

Result place(const QList<QStringList> &block, const Area &area, int rowCount, int columnCount, int cnum)
{
    Result result;
    // An empty block, or an area with a negative corner, places nothing: both lists come back
    // empty.
    if (block.isEmpty() || area.row < 0 || area.column < 0)
        return result;
    const int blockRows = int(block.size());
    // The widest row sets the block width; starting at 1 keeps a block of empty rows from dividing
    // by zero below.
    int blockColumns = 1;
    for (const QStringList &line : block)
        blockColumns = std::max(blockColumns, int(line.size()));
    // Only whole copies count, and at least one is made: a 2-row block on a 5-row area repeats 2
    // times down (5 / 2), and a 3-row block on a 1-row area repeats once.
    const int down = std::max(1, area.rows / blockRows);
    const int across = std::max(1, area.columns / blockColumns);

    for (int i = 0; i < down; ++i) {
        const int top = area.row + i * blockRows;
        for (int j = 0; j < across; ++j) {
            const int left = area.column + j * blockColumns;
            const QList<TableEdits::CellText> targets =
                TableEdits::pasteTargets(block, top, left, rowCount, columnCount);
            for (const TableEdits::CellText &target : targets) {
                // A refused cell is left out of cells, so the table keeps its old text there.
                const CellRules::Verdict verdict = CellRules::check(target.column, target.text, cnum);
                if (verdict.accepted)
                    result.cells << TableEdits::CellText{target.row, target.column, verdict.text};
                else
                    result.refused << Refusal{target.row, target.column, verdict.reason};
            }
        }
    }
    return result;
}

QString report(qsizetype pasted, const QList<Refusal> &refused)
{
    if (refused.isEmpty())
        return {};
    static const QStringList titles = CellRules::columnTitles();
    QStringList lines{QStringLiteral("%1 cells were pasted; %2 were refused and left as they were:")
                          .arg(pasted)
                          .arg(refused.size())};
    for (qsizetype i = 0; i < refused.size() && i < NamedRefusals; ++i) {
        const Refusal &r = refused.at(i);
        // SN is shown one-based, so row 0 reads "SN 1"; titles.value gives an empty title for a
        // column past the list.
        lines << QStringLiteral("SN %1, %2: %3").arg(r.row + 1).arg(titles.value(r.column), r.reason);
    }
    // With 13 refusals, 10 are named and the last line reads "and 3 more.".
    if (refused.size() > NamedRefusals)
        lines << QStringLiteral("and %1 more.").arg(refused.size() - NamedRefusals);
    return lines.join(QLatin1Char('\n'));
}

} // namespace CheckedPaste
