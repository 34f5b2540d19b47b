// File > "Export JSON..." and "Import JSON...": the table with its remarks, aliases and note
// naming in the JSON table form, an import being one step of the edit history.
#pragma once

#include <QString>

class AliasStore;
class EditHistory;
class QStandardItemModel;

class JsonExchange
{
public:
    JsonExchange(QStandardItemModel *rules, QStandardItemModel *remarks, EditHistory *history, AliasStore *aliases);

    // Writes the file whole or not at all; empty when written, else what went wrong.
    QString exportTo(const QString &path, int cnum) const;

    struct Outcome
    {
        bool applied = false;
        QString report;  // what the user is told
    };
    // Controller cells take the naming `cnum` of the table on screen.
    Outcome importFrom(const QString &path, int cnum);

private:
    QStandardItemModel *m_rules;
    QStandardItemModel *m_remarks;
    EditHistory *m_history;
    AliasStore *m_aliases;
};
