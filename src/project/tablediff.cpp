#include "tablediff.h"

#include "rulerecord.h"
#include "ruletexts.h"
#include "ruletable.h"
#include "tablecompare.h"

namespace TableDiff {

QList<Change> changes(const TableContents &first, const TableContents &second)
{
    // The records are what the box would hold (a CSV's incomplete rows are free slots there
    // too): equal records are equal rows, and only the others need their texts.
    QList<Change> list;
    const int rows = int(qMax(first.records.size(), second.records.size()));
    const QByteArray free(RuleRecord::Size, '\0');
    for (int row = 0; row < rows; ++row) {
        const QByteArray a = first.records.value(row, free);
        const QByteArray b = second.records.value(row, free);
        if (a == b)
            continue;
        const QStringList before = TableCompare::stored(RuleTexts::decode(a, row, first.cnum), row, first.cnum);
        const QStringList after = TableCompare::stored(RuleTexts::decode(b, row, first.cnum), row, first.cnum);
        for (int column = RuleTable::Dmx; column < RuleTable::ColumnCount; ++column) {
            if (before.at(column) != after.at(column))
                list << Change{row + 1, column, before.at(column), after.at(column)};
        }
    }
    return list;
}

} // namespace TableDiff
