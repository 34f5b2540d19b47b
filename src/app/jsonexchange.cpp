/*
 * Moves the table to and from a JSON table file through TableFile, with remarks, aliases and the
 * caller's naming convention. Export fills a TableContents from the models and the alias store and
 * writes it through QSaveFile. Import loads the file, merges its rows into the current ones and
 * writes the changes as one edit-history step.
 */
#include "jsonexchange.h"

#include "aliasstore.h"
#include "edithistory.h"
#include "ruletable.h"
#include "tableedits.h"
#include "tablefile.h"

#include <QSaveFile>
#include <QStandardItemModel>

JsonExchange::JsonExchange(QStandardItemModel *rules, QStandardItemModel *remarks, EditHistory *history,
                           AliasStore *aliases)
    : m_rules(rules), m_remarks(remarks), m_history(history), m_aliases(aliases)
{
}

QString JsonExchange::exportTo(const QString &path, int cnum) const
{
    TableContents table = TableContents::empty();
    table.cnum = cnum;
    // Incomplete rows go as the box and the project file hold them: free slots.
    table.records = RuleTable::encodeRecords(m_rules);
    for (int r = 0; r < RuleTable::RowCount; ++r)
        table.remarks[r] = RuleTable::cellText(m_remarks, r, 0);
    table.hasAliases = true;
    table.aliases = m_aliases->aliases();
    // The alias list is padded or cut to 1024 entries.
    table.aliases.resize(1024);
    QSaveFile file(path);
    const QByteArray bytes = TableFile::build(table, TableFile::Format::Json);
    // QSaveFile only replaces the file on commit, so a failed open, short write or commit leaves
    // any existing file as it was and returns its error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

JsonExchange::Outcome JsonExchange::importFrom(const QString &path, int cnum)
{
    Outcome outcome;
    TableFile::Loaded loaded = TableFile::load(path, TableFile::Format::Json, cnum);
    if (!loaded.error.isEmpty()) {
        outcome.report = QStringLiteral("The file was not imported: %1\nThe table is unchanged.").arg(loaded.error);
        return outcome;
    }
    TableContents &table = loaded.table;
    table.cnum = cnum;
    // A file without aliases keeps the current ones rather than clearing them.
    if (!table.hasAliases) {
        table.hasAliases = true;
        table.aliases = m_aliases->aliases();
    }
    EditHistory::Step step(m_history, QStringLiteral("Import JSON"));
    // Before the first read the rule model has no rows to write into.
    if (m_rules->rowCount() == 0)
        RuleTable::fillEmptyRules(m_rules);
    const QList<TableEdits::TableRow> before = TableEdits::readRows(m_rules, m_remarks);
    QList<TableEdits::TableRow> after = before;
    const QList<QStringList> shown = TableFile::shownRows(table);
    int rules = 0;
    // Only rows present in both the model and the file are replaced; a shown row with more than
    // one cell counts as a rule, and each row is padded or cut to ColumnCount cells.
    for (int r = 0; r < after.size() && r < shown.size(); ++r) {
        QStringList cells = shown.at(r);
        rules += cells.size() > 1;
        cells.resize(RuleTable::ColumnCount);
        after[r].cells = cells;
        after[r].remark = table.remarks.value(r);
    }
    m_aliases->setAliases(table.aliases);
    // The aliases are set before the rows are written and the cells are relabelled afterwards;
    // writeRows receives the before and after lists.
    TableEdits::writeRows(m_rules, m_remarks, before, after);
    m_aliases->relabelCellsSoon();
    outcome.applied = true;
    outcome.report = QStringLiteral("%1 rules imported.").arg(rules);
    return outcome;
}
