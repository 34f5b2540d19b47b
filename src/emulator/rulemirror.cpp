#include "rulemirror.h"

#include "dmxaliases.h"

#include <QStandardItemModel>

namespace {

MirrorEntry entryOf(const QStandardItemModel *rules, int row, std::initializer_list<int> columns)
{
    static const QString keys[] = {
        QStringLiteral("column0"), QStringLiteral("column1"), QStringLiteral("column2"), QStringLiteral("column3"),
        QStringLiteral("column4"), QStringLiteral("column5"), QStringLiteral("column6"), QStringLiteral("column7"),
        QStringLiteral("column8"), QStringLiteral("column9")};
    MirrorEntry entry;
    for (int column : columns) {
        const QStandardItem *item = rules->item(row, column);
        if (!item)
            continue;
        const QString text = item->text();
        if (!text.isEmpty())
            entry.insert(keys[column], text);
    }
    return entry;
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
    ruleMirror->clear();
    controllerMirror->clear();
    if (!rules)
        return;
    const int rows = rules->rowCount();
    for (int r = 0; r < rows; ++r) {
        MirrorEntry entry = entryOf(rules, r, {2, 3, 4, 9});
        if (!entry.isEmpty())
            controllerMirror->append(std::move(entry));
    }
    ruleMirror->reserve(rows);
    for (int r = 0; r < rows; ++r) {
        MirrorEntry entry = entryOf(rules, r, {0, 1, 2, 3, 4, 9});
        if (!entry.isEmpty())
            ruleMirror->append(std::move(entry));
    }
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
