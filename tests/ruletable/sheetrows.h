// Rule rows written briefly for the tests of the table's find, check, compare and exchange.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace SheetRows {

// A complete rule row (SN .. Enable) with the common cells filled in.
inline QStringList rule(int row, const QString &dmx, const QString &status, const QString &controller,
                        const QString &channel = QStringLiteral("ALL"), const QString &enable = QStringLiteral("ON"))
{
    return {QString::number(row + 1), dmx, status, controller, channel, QStringLiteral("OFF"),
            QStringLiteral("OFF"), QStringLiteral("OFF"), QStringLiteral("OFF"), enable};
}

// A row holding only its SN, as a free slot reads.
inline QStringList empty(int row)
{
    QStringList cells(10);
    cells[0] = QString::number(row + 1);
    return cells;
}

// `rows` with the given rows put at their SN - 1, the rest empty.
inline QList<QStringList> table(int count, const QList<QStringList> &rows)
{
    QList<QStringList> all;
    for (int r = 0; r < count; ++r)
        all << empty(r);
    for (const QStringList &row : rows)
        all[row.first().toInt() - 1] = row;
    return all;
}

} // namespace SheetRows
