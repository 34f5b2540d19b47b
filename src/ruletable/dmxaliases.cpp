/*
 * Reads and writes the DMX aliases file and builds DMX cell texts from it. parse splits UTF-8
 * lines into a list whose index i names channel i + 1. cellText and editorItems turn channels into
 * "12" or "12-Front". channelOf, relabelledCell and CellRelabeller read a channel back out of a
 * cell text and rewrite the cell with the current aliases.
 */
#include "dmxaliases.h"

#include "notenames.h"
#include "utf8text.h"

#include <QRegularExpression>

namespace DmxAliases {

QStringList emptyList()
{
    // The list holds ChannelCount null strings, so every channel reads as having no alias.
    return QStringList(ChannelCount);
}

QStringList parse(const QByteArray &fileData)
{
    // UTF-8 only: a file in another encoding must not be half-decoded into broken names.
    QStringList aliases = Utf8Text::decode(fileData).split(QLatin1Char('\n'));
    // A final newline leaves one empty piece after the split; dropping it keeps "a\n" at one alias
    // and turns an empty file into an empty list.
    if (aliases.constLast().isEmpty())
        aliases.removeLast();
    for (QString &alias : aliases) {
        // The split is on LF only, so a CR LF line keeps its CR until it is chopped here.
        if (alias.endsWith(QLatin1Char('\r')))
            alias.chop(1);
        alias = Utf8Text::cut(alias, MaxAliasLength);
    }
    return aliases;
}

QByteArray serialize(const QStringList &aliases)
{
    QByteArray data;
    if (!aliases.isEmpty() && aliases.constFirst().startsWith(QChar::ByteOrderMark))
        data += "\xEF\xBB\xBF";
    for (const QString &alias : aliases) {
        data += alias.toUtf8();
        data += alias.endsWith(QLatin1Char('\r')) ? "\r\n" : "\n";
    }
    return data;
}

QString alias(const QStringList &aliases, int channel)
{
    // Channels below 1 or past the list's end give an empty alias through value().
    return channel >= 1 ? aliases.value(channel - 1) : QString();
}

QString cellText(int channel, const QStringList &aliases)
{
    const QString name = alias(aliases, channel);
    return name.isEmpty() ? QString::number(channel) : QString::number(channel) + QLatin1Char('-') + name;
}

int firstDigitRun(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int n = match.captured().toInt(&ok);
    return ok ? n : -1;
}

int channelOf(const QString &text)
{
    if (!text.contains(QLatin1Char('-')))
        return NoteNames::toNumber(text);
    // qMax turns "no digits" (-1) into 0, the no-channel value: "Front-" gives 0, and "12-Front"
    // gives 12.
    return qMax(0, firstDigitRun(text));
}

QString relabelledCell(const QString &text, const QStringList &aliases)
{
    const int channel = channelOf(text);
    // A channel outside 1..list size leaves the text unchanged.
    if (channel < 1 || channel > aliases.size())
        return text;
    return cellText(channel, aliases);
}

QString CellRelabeller::operator()(const QString &text)
{
    const int channel = channelOf(text);
    if (channel < 1 || channel > m_aliases.size())
        return text;
    // The cache is sized once, with one slot per channel plus slot 0 unused, so the channel number
    // indexes it directly.
    if (m_made.isEmpty())
        m_made.resize(m_aliases.size() + 1);
    QString &made = m_made[channel];
    // A null slot means the text is not made yet; once made, each later cell naming the channel
    // gets the same QString.
    if (made.isNull())
        made = cellText(channel, m_aliases);
    return made;
}

QStringList editorItems(const QStringList &aliases)
{
    QStringList items;
    items.reserve(ChannelCount);
    for (int channel = 1; channel <= ChannelCount; ++channel)
        items << cellText(channel, aliases);
    return items;
}

} // namespace DmxAliases
