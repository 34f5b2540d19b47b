#include "tablediff.h"

#include "tablecompare.h"
#include "tablefile.h"

namespace TableDiff {

QList<Change> changes(const TableContents &first, const TableContents &second)
{
    const QList<QStringList> a = TableFile::checkedRows(first);
    const QList<QStringList> b = TableFile::checkedRows(second);
    TableCompare compare;
    compare.compare(a, b, first.cnum);
    QList<Change> list;
    for (const TableCompare::Difference &difference : compare.differences()) {
        const int row = difference.row;
        const QStringList before = TableCompare::stored(a.value(row), row, first.cnum);
        const QStringList after = TableCompare::stored(b.value(row), row, first.cnum);
        for (int column : difference.columns)
            list << Change{row + 1, column, before.value(column), after.value(column)};
    }
    return list;
}

} // namespace TableDiff
