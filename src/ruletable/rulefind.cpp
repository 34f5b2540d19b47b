/*
 * Reads a typed find query once, in the constructor, into one of four kinds, and then matches
 * table rows against it. A lone decimal, with or without a leading "DMX", asks for a DMX channel.
 * A Status word, alone or with a number or note name, or a bare note name asks for a MIDI message.
 * Anything else, or quoted text, searches channel aliases and remarks. A query whose number is out
 * of range keeps its kind and an error, and then matches no row.
 */
#include "rulefind.h"

#include "celleditors.h"
#include "dmxaliases.h"
#include "notenames.h"
#include "ruletable.h"

namespace {

// Only text that converts and starts with a digit passes: "12" does, while "+12" and "-3" fail
// even though toInt accepts them.
bool isDecimal(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && !text.isEmpty() && text.at(0).isDigit();
}

// Note names are written "C#4"; a user typing "c#4" means the same note.
int noteNumber(const QString &text, int cnum)
{
    return NoteNames::number(text.toUpper(), cnum);
}

} // namespace

RuleFind::RuleFind(const QString &query, const QStringList &aliases, int cnum)
{
    // simplified() collapses runs of spaces, so "DMX   12" splits into exactly two words.
    const QString text = query.simplified();
    if (text.isEmpty())
        return;
    // Quotes force a text search: "\"12\"" looks for 12 in aliases and remarks instead of meaning
    // channel 12.
    const bool quoted = text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    if (!quoted) {
        QStringList words = text.split(QLatin1Char(' '));
        int n = 0;
        if (words.size() == 2 && words.first().compare(QLatin1String("DMX"), Qt::CaseInsensitive) == 0)
            words.removeFirst();
        if (words.size() == 1 && isDecimal(words.first(), &n)) {
            m_kind = DmxChannel;
            m_channel = n;
            // An out-of-range number such as 0 keeps the DmxChannel kind with an error; it is not
            // searched as text.
            if (n < 1 || n > DmxAliases::ChannelCount)
                m_error = QStringLiteral("DMX channels run from 1 to %1.").arg(DmxAliases::ChannelCount);
            return;
        }
        // parseMessage also returns true when it set an error, so a malformed message query is not
        // searched as text.
        if (parseMessage(words, cnum))
            return;
    }
    m_kind = Text;
    m_text = quoted ? text.mid(1, text.size() - 2) : text;
    // A pair of quotes with nothing between them leaves an empty query, which becomes Nothing and
    // matches no row.
    if (m_text.isEmpty()) {
        m_kind = Nothing;
        return;
    }
    // Entry i names channel i + 1, so a match in entry 0 adds channel 1; entries past ChannelCount
    // are ignored.
    for (qsizetype i = 0; i < aliases.size() && i < DmxAliases::ChannelCount; ++i) {
        if (aliases.at(i).contains(m_text, Qt::CaseInsensitive))
            m_aliasChannels.insert(int(i) + 1);
    }
}

bool RuleFind::parseMessage(const QStringList &words, int cnum)
{
    if (words.size() == 1) {
        // A note name is tried first: "C4" asks for Note and AT rules with that note number.
        // Otherwise a bare Status word asks for every number of that status, because m_number
        // stays -1.
        const int n = noteNumber(words.first(), cnum);
        if (n < 0) {
            const QStringList statuses = CellEditors::items(RuleTable::Status);
            for (const QString &status : statuses) {
                if (words.first().compare(status, Qt::CaseInsensitive) == 0) {
                    m_kind = Message;
                    m_statuses = {status};
                    return true;
                }
            }
            return false;
        }
        m_kind = Message;
        m_statuses = {QStringLiteral("Note"), QStringLiteral("AT")};
        m_number = n;
        return true;
    }
    if (words.size() != 2)
        return false;
    QString status;
    // Matching ignores case, but the item's own spelling is stored, and matches() compares that
    // spelling with the Status cells exactly.
    for (const QString &item : CellEditors::items(RuleTable::Status)) {
        if (words.first().compare(item, Qt::CaseInsensitive) == 0)
            status = item;
    }
    if (status.isEmpty())
        return false;
    m_kind = Message;
    m_statuses = {status};
    int n = 0;
    // Any status takes a decimal number. Only values above 127 give an error, because isDecimal
    // already rejects a sign.
    if (isDecimal(words.at(1), &n)) {
        m_number = n;
        if (n > 127)
            m_error = QStringLiteral("Note and controller numbers run from 0 to 127.");
        return true;
    }
    // CC takes only a decimal number; Note and AT also take a note name in convention cnum, as in
    // "Note C4".
    m_number = status == QLatin1String("CC") ? -1 : noteNumber(words.at(1), cnum);
    if (m_number >= 0)
        return true;
    if (status == QLatin1String("CC"))
        m_error = QStringLiteral("\"%1\" is no controller number (0 .. 127).").arg(words.at(1));
    else
        m_error = QStringLiteral("\"%1\" is no note name or number (0 .. 127); note 60 is %2.")
                      .arg(words.at(1), NoteNames::name(60, cnum));
    return true;
}

bool RuleFind::matches(const QStringList &cells, const QString &remark) const
{
    if (!m_error.isEmpty())
        return false;
    switch (m_kind) {
    case Nothing:
        return false;
    case DmxChannel: {
        const QString dmx = cells.value(RuleTable::Dmx);
        // The DMX cell's text is turned into a channel number by DmxAliases::channelOf before it
        // is compared; an empty cell never matches.
        return !dmx.isEmpty() && DmxAliases::channelOf(dmx) == m_channel;
    }
    case Message: {
        const QString controller = cells.value(RuleTable::Controller);
        // With m_number at -1, every controller of a listed status matches, including an empty
        // one.
        if (!m_statuses.contains(cells.value(RuleTable::Status)))
            return false;
        return m_number < 0 || (!controller.isEmpty() && NoteNames::controllerNumber(controller) == m_number);
    }
    case Text: {
        const QString dmx = cells.value(RuleTable::Dmx);
        // Only the DMX cell and the remark are searched; the other rule cells are never compared
        // with the text.
        if (!m_aliasChannels.isEmpty() && !dmx.isEmpty() && m_aliasChannels.contains(DmxAliases::channelOf(dmx)))
            return true;
        return remark.contains(m_text, Qt::CaseInsensitive);
    }
    }
    return false;
}

QList<int> RuleFind::matchingRows(const QList<QStringList> &rules, const QStringList &remarks) const
{
    QList<int> rows;
    if (m_kind == Nothing || !m_error.isEmpty())
        return rows;
    // The remark table keeps its rows when the rule table has none yet.
    const qsizetype count = qMax(rules.size(), remarks.size());
    static const QStringList noCells;
    for (qsizetype r = 0; r < count; ++r) {
        // Rows past the end of the rule list are matched with no cells, so only their remark can
        // match; a missing remark reads as empty.
        if (matches(r < rules.size() ? rules.at(r) : noCells, remarks.value(r)))
            rows << int(r);
    }
    return rows;
}

bool RuleFind::holdsContent(const QStringList &cells, const QString &remark)
{
    // A row whose rule cells are all empty, as CellEditors judges them, still stays when its
    // remark is set.
    return !remark.isEmpty() || !CellEditors::isEmptyRow(cells);
}

int RuleFind::rowOfSn(const QString &text, int rowCount)
{
    int sn = 0;
    // SN 1 gives row 0; 0, rowCount + 1 or text that is not plain digits give -1.
    if (!isDecimal(text.trimmed(), &sn) || sn < 1 || sn > rowCount)
        return -1;
    return sn - 1;
}
