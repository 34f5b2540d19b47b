// A find query over the rule table: a DMX channel by number or alias, a MIDI message, or
// remark text, and the rows it matches.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class RuleFind
{
public:
    enum Kind { Nothing, DmxChannel, Message, Text };

    // What the query text asks for, read with the channel aliases (entry i names channel
    // i + 1) and the naming convention cnum:
    //   "12", "DMX 12"          rules on DMX channel 12
    //   "Note", "Note 60", "Note C4", "AT", "AT 60", "CC 7"   rules of that message
    //   "C4"                    Note and AT rules of that note (name in convention cnum)
    //   anything else, or any text in double quotes: channels whose alias holds it and
    //   remarks that hold it, ignoring case.
    RuleFind(const QString &query, const QStringList &aliases, int cnum);

    Kind kind() const { return m_kind; }
    // Why the query cannot match (a number out of range); empty for a sound query.
    QString error() const { return m_error; }

    bool matches(const QStringList &cells, const QString &remark) const;
    // Matching rows, ascending; remarks[i] belongs to rules[i].
    QList<int> matchingRows(const QList<QStringList> &rules, const QStringList &remarks) const;

    // The "Hide empty rows" filter: a row stays when it holds a rule cell or a remark.
    static bool holdsContent(const QStringList &cells, const QString &remark);

    // Row of an SN typed into "Go to SN", or -1 when it names no row of the table.
    static int rowOfSn(const QString &text, int rowCount);

private:
    bool parseMessage(const QStringList &words, int cnum);

    Kind m_kind = Nothing;
    QString m_error;
    int m_channel = 0;
    QStringList m_statuses;  // any of these; all Status texts match when empty
    int m_number = -1;       // -1 matches every number
    QString m_text;
    QSet<int> m_aliasChannels;
};
