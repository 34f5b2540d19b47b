/*
 * Names MIDI notes 0 to 127 in three octave conventions and converts between those names, note
 * numbers and "number / name" controller texts. Each table is built only once. A convention
 * outside C3..C5 gets the empty table, so its names come back empty and its lookups give -1.
 */
#include "notenames.h"

#include <array>

namespace {

QStringList buildTable(int offset)
{
    static const char *const classes[12] = {"C", "C#", "D", "D#", "E", "F",
                                            "F#", "G", "G#", "A", "A#", "B"};
    QStringList names;
    names.reserve(128);
    // The octave is n / 12 plus the offset: note 60 is C3 with offset -2, C4 with -1 and C5 with
    // 0.
    for (int n = 0; n < 128; ++n)
        names << QLatin1String(classes[n % 12]) + QString::number(n / 12 + offset);
    return names;
}

} // namespace

namespace NoteNames {

const QStringList &table(int cnum)
{
    static const std::array<QStringList, 4> tables = {
        QStringList(), buildTable(-2), buildTable(-1), buildTable(0)};
    return (cnum >= C3 && cnum <= C5) ? tables[cnum] : tables[0];
}

QString name(int n, int cnum)
{
    const QStringList &names = table(cnum);
    return (n >= 0 && n < names.size()) ? names.at(n) : QString();
}

int number(const QString &text, int cnum)
{
    return table(cnum).indexOf(text);
}

QString controllerText(int n, int cnum)
{
    // A table of 3072 rules asks for these 3072 times: the 128 texts of each convention are
    // made once and shared.
    static const std::array<QStringList, 4> texts = [] {
        std::array<QStringList, 4> all;
        for (int c = C3; c <= C5; ++c) {
            for (int k = 0; k < 128; ++k)
                all[c] << QString::number(k) + QStringLiteral(" / ") + name(k, c);
        }
        return all;
    }();
    if (cnum >= C3 && cnum <= C5 && n >= 0 && n < 128)
        return texts[cnum].at(n);
    // Numbers outside 0..127, or an unknown convention, are built on each call and get an empty
    // name, for example "200 / ".
    return QString::number(n) + QStringLiteral(" / ") + name(n, cnum);
}

int toNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

int controllerNumber(const QString &text)
{
    return toNumber(text.section(QStringLiteral(" / "), 0, 0));
}

} // namespace NoteNames
