// File > "Export CSV..." and "Import CSV...": the whole table with its remarks as a CSV file,
// an import being one step of the edit history.
#pragma once

#include <QString>

class EditHistory;
class QStandardItemModel;

class CsvExchange
{
public:
    CsvExchange(QStandardItemModel *rules, QStandardItemModel *remarks, EditHistory *history);

    // Writes the file whole or not at all; empty when written, else what went wrong.
    QString exportTo(const QString &path) const;

    struct Outcome
    {
        bool applied = false;
        QString report;  // what the user is told: lines taken, lines refused and why
    };
    Outcome importFrom(const QString &path, int cnum);

private:
    QStandardItemModel *m_rules;
    QStandardItemModel *m_remarks;
    EditHistory *m_history;
};
