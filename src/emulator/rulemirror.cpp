#include "rulemirror.h"

#include "dmxaliases.h"

#include <QStandardItemModel>

namespace {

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
    static const QString keys[] = {QStringLiteral("column0"), QStringLiteral("column1"), QStringLiteral("column2"),
                                   QStringLiteral("column3"), QStringLiteral("column4"), QStringLiteral("column9")};
    static constexpr int columns[] = {0, 1, 2, 3, 4, 9};
    const int rows = rules->rowCount();
    ruleMirror->reserve(rows);
    // One pass reads each cell once for both lists; each list keeps row order.
    for (int r = 0; r < rows; ++r) {
        MirrorEntry rule;
        MirrorEntry controller;
        for (int k = 0; k < 6; ++k) {
            const QStandardItem *item = rules->item(r, columns[k]);
            if (!item)
                continue;
            const QString text = item->text();
            if (text.isEmpty())
                continue;
            rule.insert(keys[k], text);
            if (k >= 2)
                controller.insert(keys[k], text);
        }
        if (!controller.isEmpty())
            controllerMirror->append(std::move(controller));
        if (!rule.isEmpty())
            ruleMirror->append(std::move(rule));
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
