// The CSV exchange: any bytes import without harm, and rows as a read gives them (records
// of the input's bytes, aliases and remarks of its text) export and import back to the
// same cells and remarks.
#include "dmxaliases.h"
#include "fuzzinput.h"
#include "notenames.h"
#include "rulecsv.h"
#include "ruletexts.h"
#include "ruletable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int rowCount = 1 + input.take(8);
    const int cnum = NoteNames::C3 + input.take(3);
    const QByteArray bytes = input.rest();

    const RuleCsv::Import any = RuleCsv::importTable(bytes, cnum, rowCount);
    if (any.imported > rowCount || (any.error.isEmpty() && any.rows.size() != rowCount))
        std::abort();

    // Texts from the input: a remark may hold anything, an alias no line break.
    const QStringList texts = QString::fromUtf8(bytes).split(QLatin1Char('|'));
    QList<TableEdits::TableRow> rows;
    for (int r = 0; r < rowCount; ++r) {
        const QByteArray record = bytes.mid(r * 8, 8).leftJustified(8, '\0');
        TableEdits::TableRow row{RuleTexts::decode(record, r, cnum), texts.value(2 * r), false};
        QString alias = texts.value(2 * r + 1);
        alias.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (row.cells.size() > RuleTable::Dmx)
            row.cells[RuleTable::Dmx] = DmxAliases::cellText(DmxAliases::channelOf(row.cells.at(RuleTable::Dmx)),
                                                             QStringList(DmxAliases::ChannelCount, alias));
        while (row.cells.size() < RuleTable::ColumnCount)
            row.cells << QString();
        rows << row;
    }
    const RuleCsv::Import back = RuleCsv::importTable(RuleCsv::exportTable(rows), cnum, rowCount);
    if (!back.error.isEmpty() || !back.refused.isEmpty() || back.rows.size() != rows.size())
        std::abort();
    for (int r = 0; r < rowCount; ++r) {
        if (back.rows.at(r).cells != rows.at(r).cells || back.rows.at(r).remark != rows.at(r).remark)
            std::abort();
    }
    return 0;
}
