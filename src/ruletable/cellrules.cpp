#include "cellrules.h"

#include "celleditors.h"
#include "notenames.h"
#include "ruletable.h"


#include <array>

namespace {

// The editor items of a column, found without hashing: numbered items run consecutively
// (1 .. 1024, 0 .. 127, OFF then 1 .. 255), so a number points at its item and only the
// few words before them are compared one by one. A 3072-line import looks up every cell.
class ItemLookup
{
public:
    explicit ItemLookup(int column) : m_items(CellEditors::items(column))
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            bool ok = false;
            const int value = m_items.at(i).toInt(&ok);
            if (ok) {
                m_numbersFrom = i;
                m_firstNumber = value;
                break;
            }
        }
        for (qsizetype i = m_numbersFrom; i < m_items.size(); ++i) {
            if (m_items.at(i) != QString::number(m_firstNumber + (i - m_numbersFrom)))
                m_numbersFrom = m_items.size(); // not consecutive: compare every item
        }
    }

    bool contains(QStringView text) const
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok) {
            const qsizetype i = m_numbersFrom + qsizetype(value) - m_firstNumber;
            if (i >= m_numbersFrom && i < m_items.size() && m_items.at(i) == text)
                return true;
        }
        for (qsizetype i = 0; i < m_numbersFrom; ++i) {
            if (m_items.at(i) == text)
                return true;
        }
        return false;
    }

private:
    QStringList m_items;
    qsizetype m_numbersFrom = 0;
    int m_firstNumber = 0;
};

const ItemLookup &items(int column)
{
    static const std::array<ItemLookup, RuleTable::ColumnCount> lookups = {
        ItemLookup(0), ItemLookup(1), ItemLookup(2), ItemLookup(3), ItemLookup(4),
        ItemLookup(5), ItemLookup(6), ItemLookup(7), ItemLookup(8), ItemLookup(9)};
    return lookups[column];
}

// A number as the table writes it ("0" .. "255", no sign, no leading zero) that fits the
// byte the box keeps for it.
bool isBoxByte(QStringView text, int lowest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= lowest && value <= CellRules::BoxByteMax && text == QString::number(value);
}

// What a rule read from the box can hold that the column's editor does not offer.
bool isBoxValue(int column, QStringView text)
{
    switch (column) {
    case RuleTable::Status: return text == CellRules::UnknownStatusText;
    case RuleTable::Controller: return isBoxByte(text, 0);
    case RuleTable::FadeIn:
    case RuleTable::FadeOut: return isBoxByte(text, 1);
    default: return false;
    }
}

// "OFF, 1 .. 255", "Note, AT, CC": the values a refused cell should have held.
QString allowed(int column)
{
    if (column == RuleTable::Controller)
        return QStringLiteral("0 .. %1").arg(CellRules::BoxByteMax);
    if (column == RuleTable::FadeIn || column == RuleTable::FadeOut)
        return QStringLiteral("OFF, 1 .. %1").arg(CellRules::BoxByteMax);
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

// The name of note n in any convention, so a file written under another naming still reads.
bool namesNote(QStringView name, int n)
{
    for (int cnum = NoteNames::C3; cnum <= NoteNames::C5; ++cnum) {
        if (name == NoteNames::name(n, cnum))
            return true;
    }
    return false;
}

CellRules::Verdict checkController(const QString &text, int cnum)
{
    if (isBoxValue(RuleTable::Controller, text))
        return {true, text, {}};
    const qsizetype split = text.indexOf(QStringLiteral(" / "));
    if (split > 0) {
        const QStringView number = QStringView(text).first(split);
        const QStringView name = QStringView(text).sliced(split + 3);
        if (isBoxValue(RuleTable::Controller, number)) {
            const int n = number.toInt();
            if (name == NoteNames::name(n, cnum))
                return {true, text, {}};
            if (namesNote(name, n))
                return {true, NoteNames::controllerText(n, cnum), {}};
        }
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
        const qsizetype dash = text.indexOf(QLatin1Char('-'));
        const QStringView number = dash < 0 ? QStringView(text) : QStringView(text).first(dash);
        return items(column).contains(number) ? Verdict{true, text, {}} : refuse(column, text);
    }
    return items(column).contains(text) || isBoxValue(column, text) ? Verdict{true, text, {}} : refuse(column, text);
}

} // namespace CellRules
