// The rules on screen against a table read from the box: which rows and cells differ in
// what the box holds or would hold after a Set. Remarks never go to the box and are not
// compared.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class TableCompare
{
public:
    struct Difference
    {
        int row = 0;
        QList<int> columns;  // rule columns 1..9 that differ, ascending
        bool operator==(const Difference &) const = default;
    };

    // Compares row by row; a row missing on either side is a free slot. Both sides are taken
    // as the box stores them: an incomplete row is a free slot, a DMX alias is its channel,
    // a note name is its number, an empty Enable is "OFF".
    void compare(const QList<QStringList> &screen, const QList<QStringList> &box, int cnum);

    // Cell texts of the records of a read (TableStream::split), as a read shows them.
    static QList<QStringList> boxRows(const QList<QByteArray> &records, int cnum);

    // A row as the box would hold it after a Set, in the texts a read gives back.
    static QStringList stored(const QStringList &cells, int row, int cnum);

    int count() const { return int(m_differences.size()); }
    const QList<Difference> &differences() const { return m_differences; }
    QList<int> rows() const;
    bool differs(int row, int column) const;
    // Next or previous differing row from the current one, wrapping; -1 when none differ.
    int step(int current, bool forward) const;

private:
    QList<Difference> m_differences;
};
