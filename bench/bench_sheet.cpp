// Prints medians of the table's live check, find, compare and CSV exchange over a full table
// of 3072 rules with remarks and aliases.
#include "benchsupport.h"
#include "dmxaliases.h"
#include "notenames.h"
#include "rulecheck.h"
#include "rulecsv.h"
#include "rulefind.h"
#include "tablecompare.h"

#include <QTextStream>

namespace {

// Three rules on each DMX channel, mixed kinds and numbers; every eighth repeats the rule
// above it, so that conflicts are found and described too.
QStringList fullRule(int r)
{
    if (r % 8 == 7) {
        QStringList same = fullRule(r - 1);
        same[0] = QString::number(r + 1);
        return same;
    }
    static const QStringList statuses = {"Note", "AT", "CC"};
    const QString status = statuses.at(r % 3);
    const int number = r % 128;
    return {QString::number(r + 1),
            QStringLiteral("%1-Fixture %1").arg(r % 1024 + 1),
            status,
            status == QLatin1String("CC") ? QString::number(number) : NoteNames::controllerText(number, NoteNames::C4),
            r % 5 ? QString::number(r % 16 + 1) : QStringLiteral("ALL"),
            "OFF", "5", "5", "OFF", "ON"};
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QList<QStringList> rules;
    QStringList remarks;
    QList<TableEdits::TableRow> rows;
    QStringList aliases;
    for (int i = 0; i < DmxAliases::ChannelCount; ++i)
        aliases << QStringLiteral("Fixture %1").arg(i + 1);
    for (int r = 0; r < 3072; ++r) {
        rules << fullRule(r);
        remarks << QStringLiteral("Remark of rule %1 = wash, \"warm\"").arg(r + 1);
        rows << TableEdits::TableRow{rules.last(), remarks.last(), false};
    }

    RuleCheck check;
    const double full = medianMs(51, [] {}, [&] { check.setRows(rules); });
    out << "rule check, full, 3072 rules (" << check.count(RuleCheck::Conflict) << " in conflict, "
        << check.count(RuleCheck::Note) << " noted): " << full
        << " ms (target < 2)\n";

    // One edit moves a rule to another DMX channel and back: both channels are checked again.
    int edit = 0;
    QStringList moved = rules.at(1500);
    moved[1] = QStringLiteral("7");
    const double one = medianMs(501, [] {}, [&] { check.updateRow(1500, edit++ % 2 ? rules.at(1500) : moved); });
    out << "rule check, one edited row: " << one << " ms (target < 0.1)\n";

    for (const QString &query : {QStringLiteral("Note 60"), QStringLiteral("12"), QStringLiteral("wash")}) {
        QList<int> found;
        const double find = medianMs(51, [] {}, [&] {
            found = RuleFind(query, aliases, 2).matchingRows(rules, remarks);
        });
        out << "find \"" << query << "\" over 3072 rows (" << found.size() << " rows): " << find
            << " ms (target < 2)\n";
    }

    // The box holds the same rules without aliases and names in another convention.
    QList<QStringList> box;
    for (int r = 0; r < rules.size(); ++r)
        box << TableCompare::stored(rules.at(r), r, 1);
    TableCompare comparison;
    const double compare = medianMs(21, [] {}, [&] { comparison.compare(rules, box, 2); });
    out << "compare 3072 rows with the box (" << comparison.count() << " differ): " << compare << " ms\n";

    const QByteArray file = RuleCsv::exportTable(rows);
    const double exported = medianMs(21, [] {}, [&] { RuleCsv::exportTable(rows); });
    out << "CSV export, 3072 rows (" << file.size() << " bytes): " << exported << " ms\n";
    RuleCsv::Import imported;
    const double import = medianMs(21, [] {}, [&] { imported = RuleCsv::importTable(file, 2, 3072); });
    out << "CSV import, 3072 lines (" << imported.imported << " taken, " << imported.refused.size()
        << " refused): " << import << " ms (target < 50)\n";
    return imported.imported == 3072 && comparison.count() == 0 ? 0 : 1;
}
