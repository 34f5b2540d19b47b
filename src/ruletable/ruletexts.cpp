/*
 * Converts between a rule row's cell texts and the box's 8-byte rule record. encode requires
 * columns 1..8 to hold text, turns each cell into a number or flag with the helpers below and
 * passes the fields to RuleRecord::record. decode goes the other way from RuleRecord::fields, and
 * gives a controller its note name only for Note and AT rules. Numbers written while decoding come
 * from one shared table of texts, so a whole read builds few new strings.
 */
#include "ruletexts.h"

#include "notenames.h"
#include "rulerecord.h"
#include "ruletable.h"

namespace {

// Mirrors the table's column order from DMX on, for this file's helpers only.
enum Column { Dmx = 1, Status, Controller, Channel, Fixed, FadeIn, FadeOut, Toggle, Enable };

QString cell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

int controllerValue(const QString &text)
{
    // Short texts are a plain number or a note name. Longer ones are the table's "number / name"
    // form, read from the part before the separator, so a long text without " / " counts as 0.
    if (text.size() < 4)
        return NoteNames::toNumber(text);
    // A number past 127 has no note name: "200 / " still stands for 200.
    const QStringList parts = text.split(QStringLiteral(" / "));
    return parts.size() < 2 ? 0 : NoteNames::toNumber(parts.first());
}

int offValue(const QString &text)
{
    return text == QLatin1String("OFF") ? 0 : NoteNames::toNumber(text);
}

// QString::number's text of a number, without its locale machinery.
QString digitsOf(int n)
{
    if (n < 0)
        return QString::number(n);
    // Ten places hold any non-negative int. Digits fill from the right, so 305 leaves "305" in the
    // last three places, and the text starts at index first.
    char16_t digits[10];
    int first = 10;
    do {
        digits[--first] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    return QString(reinterpret_cast<const QChar *>(digits + first), 10 - first);
}

// Reading a table writes four numbers a rule, all of them below the row count: those
// texts are made once and shared (a QString copy only counts a reference).
QString decimal(int n)
{
    static const QList<QString> made = [] {
        QList<QString> texts;
        texts.reserve(RuleTable::RowCount + 1);
        for (int i = 0; i <= RuleTable::RowCount; ++i)
            texts << digitsOf(i);
        return texts;
    }();
    // The table covers 0..3072, so every SN text (row + 1, up to 3072) and every smaller field
    // comes from it. Other values are built fresh.
    return n >= 0 && n < made.size() ? made.at(n) : digitsOf(n);
}

QString offText(int value)
{
    return value == 0 ? QStringLiteral("OFF") : decimal(value);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

} // namespace

namespace RuleTexts {

QString statusText(int code)
{
    switch (code) {
    case RuleRecord::NoteCode: return QStringLiteral("Note");
    case RuleRecord::AftertouchCode: return QStringLiteral("AT");
    case RuleRecord::ControlChangeCode: return QStringLiteral("CC");
    default: return QStringLiteral(" ");
    }
}

int statusCode(const QString &text)
{
    // Matching against statusText's own strings keeps the two functions inverse for the three
    // known codes.
    for (int code : {RuleRecord::NoteCode, RuleRecord::AftertouchCode, RuleRecord::ControlChangeCode}) {
        if (text == statusText(code))
            return code;
    }
    return -1;
}

bool isComplete(const QStringList &cells)
{
    for (int c = Dmx; c <= Toggle; ++c) {
        if (cell(cells, c).isEmpty())
            return false;
    }
    return true;
}

int dmxChannel(const QString &text)
{
    // "12-Stage" reads as "12", and a text without "-" is read whole.
    return NoteNames::toNumber(text.section(QLatin1Char('-'), 0, 0));
}

QByteArray encode(const QStringList &cells)
{
    if (!isComplete(cells))
        return QByteArray(RuleRecord::Size, '\0');

    RuleRecord::Fields f;
    const QString channel = cell(cells, Channel);
    const int v = NoteNames::toNumber(channel);
    f.dmx = dmxChannel(cell(cells, Dmx));
    const int code = statusCode(cell(cells, Status));
    f.statusCode = code < 0 ? UnknownStatusCode : code;
    f.controller = controllerValue(cell(cells, Controller));
    f.all = channel == QLatin1String("ALL");
    // Not a channel number ("ALL" included): nibble 0.
    f.channel = v >= 1 ? v : 1;
    f.fixed = offValue(cell(cells, Fixed));
    f.fadeOut = offValue(cell(cells, FadeOut));
    f.fadeIn = offValue(cell(cells, FadeIn));
    f.toggle = cell(cells, Toggle) == QLatin1String("ON");
    f.enable = cell(cells, Enable) == QLatin1String("ON");
    return RuleRecord::record(f);
}

QStringList decode(const QByteArray &record, int row, int cnum)
{
    if (record.size() != RuleRecord::Size)
        return {};
    // The SN comes from the row rather than the record, so a free slot still decodes to this one
    // text.
    const QString sn = decimal(row + 1);
    if (!RuleRecord::inUse(record))
        return {sn};

    const RuleRecord::Fields f = RuleRecord::fields(record);
    const bool named = f.statusCode == RuleRecord::NoteCode || f.statusCode == RuleRecord::AftertouchCode;
    return {sn,
            decimal(f.dmx),
            statusText(f.statusCode),
            named ? NoteNames::controllerText(f.controller, cnum) : decimal(f.controller),
            f.all ? QStringLiteral("ALL") : decimal(f.channel),
            offText(f.fixed),
            offText(f.fadeIn),
            offText(f.fadeOut),
            onOff(f.toggle),
            onOff(f.enable)};
}

} // namespace RuleTexts
