/*
 * Moves the rule and remark tables to and from CSV files through RuleCsv. Export writes through
 * QSaveFile and returns an error text, or an empty string on success. Import turns RuleCsv's
 * result into a report for the user. It changes the models only when at least one row came in, and
 * then inside one history step named "Import CSV". Outcome::applied tells the caller whether the
 * table changed.
 */
#include "csvexchange.h"

#include "edithistory.h"
#include "rulecsv.h"
#include "ruletable.h"
#include "tableedits.h"

#include <QSaveFile>
#include <QStandardItemModel>

namespace {

// Refused lines named in the report; the rest are counted.
constexpr int NamedRefusals = 10;

} // namespace

CsvExchange::CsvExchange(QStandardItemModel *rules, QStandardItemModel *remarks, EditHistory *history)
    : m_rules(rules), m_remarks(remarks), m_history(history)
{
}

QString CsvExchange::exportTo(const QString &path) const
{
    // The file at the path is replaced only when commit() succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(RuleCsv::exportModels(m_rules, m_remarks));
    if (!file.commit())
        return file.errorString();
    return {};
}

CsvExchange::Outcome CsvExchange::importFrom(const QString &path, int cnum)
{
    const RuleCsv::Import import = RuleCsv::importFile(path, cnum, RuleTable::RowCount);
    Outcome outcome;
    if (!import.error.isEmpty()) {
        // On a read error nothing is applied, and applied stays false.
        outcome.report = QStringLiteral("The file was not imported: %1\nThe table is unchanged.").arg(import.error);
        return outcome;
    }
    QStringList lines;
    lines << QStringLiteral("%1 rows imported.").arg(import.imported);
    if (!import.refused.isEmpty()) {
        lines << QStringLiteral("%1 lines were refused and left out:").arg(import.refused.size());
        // Only the first ten refusals are named. With 13 refusals, ten lines follow and then "and
        // 3 more.".
        for (int i = 0; i < import.refused.size() && i < NamedRefusals; ++i) {
            const RuleCsv::Refusal &refusal = import.refused.at(i);
            // A refusal with an SN above zero names it beside the line number.
            const QString where = refusal.sn > 0 ? QStringLiteral("Line %1 (SN %2)").arg(refusal.line).arg(refusal.sn)
                                                 : QStringLiteral("Line %1").arg(refusal.line);
            lines << QStringLiteral("%1: %2").arg(where, refusal.reason);
        }
        if (import.refused.size() > NamedRefusals)
            lines << QStringLiteral("and %1 more.").arg(import.refused.size() - NamedRefusals);
    }
    outcome.report = lines.join(QLatin1Char('\n'));
    // When nothing was imported, the report is all that comes back, and no history step is opened.
    if (import.imported == 0) {
        outcome.report += QStringLiteral("\nThe table is unchanged.");
        return outcome;
    }
    // The step opens only once rows will really be written, so a failed or empty import leaves the
    // history as it was.
    EditHistory::Step step(m_history, QStringLiteral("Import CSV"));
    // Before the first read the rule model has no rows to write into.
    if (m_rules->rowCount() == 0)
        RuleTable::fillEmptyRules(m_rules);
    // The current rows are read first and handed in together with the imported ones.
    TableEdits::writeRows(m_rules, m_remarks, TableEdits::readRows(m_rules, m_remarks), import.rows);
    outcome.applied = true;
    return outcome;
}
