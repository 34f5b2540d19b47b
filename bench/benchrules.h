// A full table of 3072 enabled rules for the simulation benchmarks.
#pragma once

#include "ruletable.h"

#include <QStandardItemModel>
#include <QStringList>

// Row r is a CC, Note or AT rule (r mod 3) for number (r / 3) mod `numbers`, on DMX channel
// r mod 1024 + 1; every second row is on channel "ALL", the others on "1" unless `allChannels`.
// Rules fade by 1 a tick, CC rules only when `ccFades`.
inline void fillBenchRules(QStandardItemModel *rules, int numbers, bool ccFades, bool allChannels)
{
    RuleTable::fillEmptyRules(rules);
    static const char *const kinds[] = {"CC", "Note", "AT"};
    for (int r = 0; r < RuleTable::RowCount; ++r) {
        const QString kind = kinds[r % 3];
        const int n = (r / 3) % numbers;
        const QString controller = kind == "CC" ? QString::number(n) : QStringLiteral("%1 / X").arg(n);
        const QString fade = kind != "CC" || ccFades ? QStringLiteral("1") : QStringLiteral("OFF");
        const QString channel = allChannels || r % 2 ? QStringLiteral("ALL") : QStringLiteral("1");
        const QStringList rule{QString::number(r + 1), QString::number(r % 1024 + 1), kind, controller, channel,
                               "OFF", fade, fade, "OFF", "ON"};
        for (int c = 1; c < RuleTable::ColumnCount; ++c)
            rules->item(r, c)->setText(rule.at(c));
    }
}
