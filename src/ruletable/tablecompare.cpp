/*
 * Finds the rows and columns where the screen's rules and a read table differ in what the box
 * would store. Both sides go through stored, an encode followed by a decode, so texts that encode
 * alike compare equal. compare keeps the differences in ascending row order, which differs relies
 * on for its binary search and step uses to move between them.
 */
#include "tablecompare.h"

#include "rowcycle.h"
#include "ruletexts.h"
#include "ruletable.h"

#include <algorithm>

QStringList TableCompare::stored(const QStringList &cells, int row, int cnum)
{
    // Encoding and decoding again gives exactly what a Set and a Read would: one rule of
    // reading texts for both sides.
    QStringList texts = RuleTexts::decode(RuleTexts::encode(cells), row, cnum);
    // A free slot decodes to the SN alone, and padding to ten texts keeps compare's column lookups
    // in range.
    texts.resize(RuleTable::ColumnCount);
    return texts;
}

QList<QStringList> TableCompare::boxRows(const QList<QByteArray> &records, int cnum)
{
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        rows << RuleTexts::decode(records.at(i), int(i), cnum);
    return rows;
}

void TableCompare::compare(const QList<QStringList> &screen, const QList<QStringList> &box, int cnum)
{
    m_differences.clear();
    // The longer side sets the count. Past the shorter side, value() gives an empty list, which
    // encodes as a free slot.
    const int rowCount = int(std::max(screen.size(), box.size()));
    for (int r = 0; r < rowCount; ++r) {
        const QStringList mine = stored(screen.value(r), r, cnum);
        const QStringList theirs = stored(box.value(r), r, cnum);
        Difference difference{r, {}};
        for (int c = 1; c < RuleTable::ColumnCount; ++c) {
            if (mine.at(c) != theirs.at(c))
                difference.columns << c;
        }
        if (!difference.columns.isEmpty())
            m_differences << difference;
    }
}

QList<int> TableCompare::rows() const
{
    QList<int> list;
    list.reserve(m_differences.size());
    for (const Difference &difference : m_differences)
        list << difference.row;
    return list;
}

bool TableCompare::differs(int row, int column) const
{
    const auto it = std::lower_bound(m_differences.cbegin(), m_differences.cend(), row,
                                     [](const Difference &d, int r) { return d.row < r; });
    return it != m_differences.cend() && it->row == row && it->columns.contains(column);
}

int TableCompare::step(int current, bool forward) const
{
    return RowCycle::step(rows(), current, forward);
}
