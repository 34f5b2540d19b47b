// Live check of the rule table: conflicting rules, DMX channels driven by several
// messages, incomplete rows and cells whose text their column cannot store, kept up to date one edited row at a time.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <tuple>
#include <vector>

class RuleCheck
{
public:
    // In the order a row lists them: a conflict matters most.
    enum Kind { Conflict, Note, Incomplete, Invalid };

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
    // The weightiest finding of a row, without formatting any text: what a painted marker
    // shows. Nothing for a row without findings.
    std::optional<Kind> strongest(int row) const;
    // Every marker in row order, for a list that jumps to its row.
    QList<Entry> entries() const;
    QList<int> rowsOf(Kind kind) const;
    int count(Kind kind) const;

private:
    // Partners named in a conflict text; the rest are counted.
    static constexpr int NamedPartners = 3;

    // What an enabled, complete rule listens to and drives; inactive rows take no part.
    struct Rule
    {
        bool active = false;
        int dmx = 0;
        int status = 0;   // 0 Note, 1 AT, 2 CC
        int number = 0;
        int channel = 0;  // 0 = "ALL", else 1..16
        bool operator==(const Rule &) const = default;
    };

    // The findings of a row as facts; texts are written only when asked for, so a full
    // check of thousands of rows formats nothing.
    struct Findings
    {
        int missing = 0;   // bit c set: rule cell c is empty (only while some cell is filled)
        int partners = 0;  // rules of the same message on the same DMX channel
        std::array<int, NamedPartners> named{-1, -1, -1};
        int messages = 0;  // different messages on the DMX channel when more than one
        int invalid = 0;   // bit c set: the text of rule cell c is not one its column stores
        int shared = 0;    // rules of the same message on other DMX channels
        bool operator==(const Findings &) const = default;
    };

    struct Slot
    {
        int key = 0;      // message kind and number
        int channel = 0;
        int row = 0;
        bool operator<(const Slot &other) const
        {
            return std::tie(key, channel, row) < std::tie(other.key, other.channel, other.row);
        }
    };

    static Rule parse(const QStringList &cells);
    static int missingCells(const QStringList &cells);
    static int invalidCells(const QStringList &cells);
    QString conflictText(int row) const;
    QString noteText(int row) const;
    QString incompleteText(int row) const;
    QString invalidText(int row) const;
    QString sharedText(int row) const;
    static int messageKey(const Rule &rule) { return rule.status * 256 + rule.number; }
    static bool channelsMeet(const Rule &a, const Rule &b) { return a.channel == 0 || b.channel == 0 || a.channel == b.channel; }
    void recheckMessage(int key, std::vector<Findings> *before, QList<int> *touched);
    void recheckChannel(int dmx, std::vector<Findings> *before, QList<int> *touched);

    std::vector<Rule> m_rules;
    std::vector<Findings> m_findings;
    // Active rows by DMX channel (1..1024), ascending: an edit touches only its channels.
    std::vector<QList<int>> m_byDmx = std::vector<QList<int>>(1025);
    // Active rows by message, ascending: one message answered on several DMX channels.
    QHash<int, QList<int>> m_byMessage;
    std::vector<Slot> m_sorted;  // kept to spare an allocation per checked channel
};
