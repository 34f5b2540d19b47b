#include "rulemirror.h"

#include "dmxaliases.h"

#include <QStandardItemModel>

namespace {

const QString &keyOf(int column)
{
    static const QString keys[] = {
        QStringLiteral("column0"), QStringLiteral("column1"), QStringLiteral("column2"), QStringLiteral("column3"),
        QStringLiteral("column4"), QStringLiteral("column5"), QStringLiteral("column6"), QStringLiteral("column7"),
        QStringLiteral("column8"), QStringLiteral("column9")};
    return keys[column];
}

// One list rebuilt from the given columns of every row. When the former list had an entry
// for every row, an entry whose texts did not change is taken over as it is: a refresh
// after a few edits then allocates only for the rows that changed.
void rebuildList(const QStandardItemModel *rules, std::initializer_list<int> columns, QList<MirrorEntry> *list)
{
    const int rows = rules->rowCount();
    QList<MirrorEntry> former;
    former.swap(*list);
    const bool byRow = former.size() == rows;
    list->reserve(rows);
    QString texts[10];
    for (int r = 0; r < rows; ++r) {
        qsizetype filled = 0;
        for (int column : columns) {
            const QStandardItem *item = rules->item(r, column);
            texts[column] = item ? item->text() : QString();
            filled += texts[column].isEmpty() ? 0 : 1;
        }
        if (filled == 0)
            continue;
        if (byRow) {
            const MirrorEntry &old = former.at(r);
            bool same = old.size() == filled;
            for (auto it = columns.begin(); same && it != columns.end(); ++it)
                same = texts[*it].isEmpty() || old.value(keyOf(*it)) == texts[*it];
            if (same) {
                list->append(old);
                continue;
            }
        }
        MirrorEntry entry;
        for (int column : columns) {
            if (!texts[column].isEmpty())
                entry.insert(keyOf(column), texts[column]);
        }
        list->append(std::move(entry));
    }
}

// The leading decimal number of a text and where it ends; -1 without one.
int leadingNumber(const QString &text, qsizetype from, qsizetype *end)
{
    qsizetype i = from;
    qint64 value = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > 1000000)
            return -1;
        ++i;
    }
    *end = i;
    return i == from ? -1 : int(value);
}

} // namespace

namespace RuleMirror {

void rebuild(const QStandardItemModel *rules, QList<MirrorEntry> *ruleMirror, QList<MirrorEntry> *controllerMirror)
{
    if (!rules) {
        ruleMirror->clear();
        controllerMirror->clear();
        return;
    }
    rebuildList(rules, {2, 3, 4, 9}, controllerMirror);
    rebuildList(rules, {0, 1, 2, 3, 4, 9}, ruleMirror);
}

int ruleDmxChannel(const QString &text)
{
    return DmxAliases::channelOf(text);
}

int panelDmxChannel(const QString &text)
{
    qsizetype end = 0;
    const int n = leadingNumber(text, 0, &end);
    if (n < 0)
        return -1;
    if (end < text.size() && text.at(end) == QLatin1Char('+')) {
        const int m = leadingNumber(text, end + 1, &end);
        if (m >= 0)
            return n + m;
    }
    return n;
}

QString panelDmxText(int channel)
{
    if (channel > 512)
        return QStringLiteral("512+%1").arg(channel - 512);
    return QString::number(channel);
}

} // namespace RuleMirror
