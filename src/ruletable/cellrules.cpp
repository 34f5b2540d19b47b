#include "cellrules.h"

#include "celleditors.h"
#include "notenames.h"
#include "ruletable.h"

#include <QSet>

#include <array>

namespace {

// Editor items as sets: a 3072-line import looks each cell up, and the DMX list is long.
const QSet<QString> &itemSet(int column)
{
    static const std::array<QSet<QString>, RuleTable::ColumnCount> sets = [] {
        std::array<QSet<QString>, RuleTable::ColumnCount> all;
        for (int c = 1; c < RuleTable::ColumnCount; ++c) {
            const QStringList items = CellEditors::items(c);
            all[c] = QSet<QString>(items.cbegin(), items.cend());
        }
        return all;
    }();
    return sets[column];
}

// "OFF, 1 .. 255", "Note, AT, CC": the values a refused cell should have held.
QString allowed(int column)
{
    const QStringList items = CellEditors::items(column);
    if (items.size() <= 3)
        return items.join(QStringLiteral(", "));
    bool numeric = false;
    items.first().toInt(&numeric);
    if (numeric)
        return items.first() + QStringLiteral(" .. ") + items.last();
    return items.at(0) + QStringLiteral(", ") + items.at(1) + QStringLiteral(" .. ") + items.last();
}

CellRules::Verdict refuse(int column, const QString &text)
{
    return {false, text,
            QStringLiteral("%1 cannot be \"%2\" (%3)")
                .arg(CellRules::columnTitles().value(column), text, allowed(column))};
}

// A note name in any convention, so a file written under another naming still reads.
bool isNoteName(const QString &name)
{
    for (int cnum = NoteNames::C3; cnum <= NoteNames::C5; ++cnum) {
        if (NoteNames::number(name, cnum) >= 0)
            return true;
    }
    return false;
}

CellRules::Verdict checkController(const QString &text, int cnum)
{
    const QSet<QString> &numbers = itemSet(RuleTable::Controller);
    if (numbers.contains(text))
        return {true, text, {}};
    const qsizetype split = text.indexOf(QStringLiteral(" / "));
    if (split > 0) {
        const QString number = text.left(split);
        if (numbers.contains(number) && isNoteName(text.mid(split + 3)))
            return {true, NoteNames::controllerText(number.toInt(), cnum), {}};
    }
    const int n = NoteNames::number(text, cnum);
    if (n >= 0)
        return {true, NoteNames::controllerText(n, cnum), {}};
    return refuse(RuleTable::Controller, text);
}

} // namespace

namespace CellRules {

QStringList columnTitles()
{
    return {QStringLiteral("SN"), QStringLiteral("DMX Channels"), QStringLiteral("Status"),
            QStringLiteral("Controller"), QStringLiteral("Channel"), QStringLiteral("Fixed Value"),
            QStringLiteral("Fade In"), QStringLiteral("Fade Out"), QStringLiteral("Toggle"),
            QStringLiteral("Enable")};
}

Verdict check(int column, const QString &text, int cnum)
{
    if (column < 1 || column >= RuleTable::ColumnCount)
        return {false, text, QStringLiteral("column %1 holds no rule value").arg(column)};
    if (text.isEmpty())
        return {true, text, {}};
    if (column == RuleTable::Controller)
        return checkController(text, cnum);
    if (column == RuleTable::Dmx) {
        // The number in front of "-" is the channel; what follows is the alias as shown.
        const QString number = text.section(QLatin1Char('-'), 0, 0);
        return itemSet(column).contains(number) ? Verdict{true, text, {}} : refuse(column, text);
    }
    return itemSet(column).contains(text) ? Verdict{true, text, {}} : refuse(column, text);
}

} // namespace CellRules
