// Live check of the rule table: conflicting rules, DMX channels driven by several
// messages, and incomplete rows, kept up to date one edited row at a time.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class RuleCheck
{
public:
    // In the order a row lists them: a conflict matters most.
    enum Kind { Conflict, Note, Incomplete };

    struct Marker
    {
        Kind kind = Conflict;
        QString text;
        bool operator==(const Marker &) const = default;
    };

    struct Entry
    {
        int row = 0;
        Kind kind = Conflict;
        QString text;
        bool operator==(const Entry &) const = default;
    };

    // Checks every row (cell texts SN .. Enable); after a read, a load or a row operation.
    void setRows(const QList<QStringList> &rows);

    // Checks one edited row again and what it shares a DMX channel with, before and after
    // the edit. Returns the rows whose markers changed, ascending. A row past the end grows
    // the table.
    QList<int> updateRow(int row, const QStringList &cells);

    int rowCount() const { return int(m_rules.size()); }
    QList<Marker> markers(int row) const;
    // Every marker in row order, for a list that jumps to its row.
    QList<Entry> entries() const;
    QList<int> rowsOf(Kind kind) const;
    int count(Kind kind) const;

private:
    // What an enabled, complete rule listens to and drives; inactive rows take no part.
    struct Rule
    {
        bool active = false;
        int dmx = 0;
        int status = 0;   // 0 Note, 1 AT, 2 CC
        int number = 0;
        int channel = 0;  // 0 = "ALL", else 1..16
        QString message;
    };

    static Rule parse(const QStringList &cells);
    static QString incompleteText(const QStringList &cells);
    void recheckChannel(int dmx, QList<int> *changed);
    void setText(std::vector<QString> &texts, int row, const QString &text, QList<int> *changed);

    std::vector<Rule> m_rules;
    std::vector<QString> m_conflict;
    std::vector<QString> m_note;
    std::vector<QString> m_incomplete;
    // Active rows by DMX channel (1..1024), ascending: an edit touches only its channels.
    std::vector<QList<int>> m_byDmx = std::vector<QList<int>>(1025);
};
