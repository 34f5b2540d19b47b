#include "rulecheck.h"

#include "cellrules.h"
#include "notenames.h"
#include "rulerecord.h"
#include "ruletable.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Partners named in a conflict text; the rest are counted.
constexpr int NamedPartners = 3;

QString rowList(const QList<int> &named, int count)
{
    QStringList sns;
    for (const int row : named)
        sns << QString::number(row + 1);
    QString text = sns.join(QStringLiteral(", "));
    if (count > named.size())
        text += QStringLiteral(" and %1 more").arg(count - named.size());
    return text;
}

} // namespace

RuleCheck::Rule RuleCheck::parse(const QStringList &cells)
{
    Rule rule;
    const QString status = cells.value(RuleTable::Status);
    if (status == QLatin1String("Note"))
        rule.status = 0;
    else if (status == QLatin1String("AT"))
        rule.status = 1;
    else if (status == QLatin1String("CC"))
        rule.status = 2;
    else
        return rule; // a read's " " status carries no message: the box never fires it
    if (!RuleRecord::isComplete(cells) || cells.value(RuleTable::Enable) != QLatin1String("ON"))
        return rule;
    // The channel as the box stores it: ten bits of channel - 1.
    rule.dmx = ((RuleRecord::dmxChannel(cells.value(RuleTable::Dmx)) - 1) & 0x3FF) + 1;
    rule.number = NoteNames::controllerNumber(cells.value(RuleTable::Controller));
    const QString channel = cells.value(RuleTable::Channel);
    // As the box stores it: four bits of channel - 1, a text that is no number as channel 1.
    const int v = NoteNames::toNumber(channel);
    rule.channel = channel == QLatin1String("ALL") ? 0 : (v >= 1 ? (v - 1) & 0x0F : 0) + 1;
    rule.message = QStringLiteral("%1 %2, channel %3").arg(status).arg(rule.number).arg(channel);
    rule.active = true;
    return rule;
}

QString RuleCheck::incompleteText(const QStringList &cells)
{
    QStringList missing;
    for (int c = 1; c < RuleTable::ColumnCount; ++c) {
        if (cells.value(c).isEmpty())
            missing << CellRules::columnTitles().at(c);
    }
    if (missing.isEmpty() || missing.size() == RuleTable::ColumnCount - 1)
        return {};
    return QStringLiteral("Incomplete rule: no %1").arg(missing.join(QStringLiteral(", ")));
}

void RuleCheck::setText(std::vector<QString> &texts, int row, const QString &text, QList<int> *changed)
{
    if (texts[row] == text)
        return;
    texts[row] = text;
    if (changed)
        changed->append(row);
}

void RuleCheck::setRows(const QList<QStringList> &rows)
{
    const std::size_t count = rows.size();
    m_rules.assign(count, Rule());
    m_conflict.assign(count, QString());
    m_note.assign(count, QString());
    m_incomplete.assign(count, QString());
    for (QList<int> &channel : m_byDmx)
        channel.clear();
    for (int r = 0; r < int(count); ++r) {
        const QStringList &cells = rows.at(r);
        m_rules[r] = parse(cells);
        m_incomplete[r] = incompleteText(cells);
        if (m_rules[r].active)
            m_byDmx[m_rules[r].dmx].append(r);
    }
    for (int dmx = 1; dmx < int(m_byDmx.size()); ++dmx) {
        if (!m_byDmx[dmx].isEmpty())
            recheckChannel(dmx, nullptr);
    }
}

QList<int> RuleCheck::updateRow(int row, const QStringList &cells)
{
    QList<int> changed;
    if (row < 0)
        return changed;
    if (row >= rowCount()) {
        const std::size_t count = row + 1;
        m_rules.resize(count);
        m_conflict.resize(count);
        m_note.resize(count);
        m_incomplete.resize(count);
    }
    const Rule old = m_rules[row];
    const Rule now = parse(cells);
    m_rules[row] = now;
    setText(m_incomplete, row, incompleteText(cells), &changed);

    if (old.active)
        m_byDmx[old.dmx].removeOne(row);
    if (now.active) {
        QList<int> &rows = m_byDmx[now.dmx];
        rows.insert(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin(), row);
    } else {
        setText(m_conflict, row, QString(), &changed);
        setText(m_note, row, QString(), &changed);
    }
    if (old.active)
        recheckChannel(old.dmx, &changed);
    if (now.active && (!old.active || old.dmx != now.dmx))
        recheckChannel(now.dmx, &changed);

    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void RuleCheck::recheckChannel(int dmx, QList<int> *changed)
{
    const QList<int> &rows = m_byDmx[dmx];
    // Rules of one message kind and number; within a group, channel "ALL" meets every
    // channel and equal channels meet each other.
    struct Group
    {
        QList<int> rows;
        std::array<int, 17> perChannel{};
    };
    QHash<int, Group> groups;
    QSet<int> messages;
    for (const int r : rows) {
        const Rule &rule = m_rules[r];
        const int key = rule.status * 256 + rule.number;
        Group &group = groups[key];
        group.rows.append(r);
        ++group.perChannel[rule.channel];
        messages.insert(key * 32 + rule.channel);
    }
    const QString note = messages.size() > 1
                             ? QStringLiteral("DMX %1 is driven by %2 different messages").arg(dmx).arg(messages.size())
                             : QString();
    for (const int r : rows) {
        const Rule &rule = m_rules[r];
        const Group &group = groups[rule.status * 256 + rule.number];
        // Counted per channel, named only the first few: a paste of one rule into thousands
        // of rows must not cost their square.
        const int partnerCount = rule.channel == 0
                                     ? int(group.rows.size()) - 1
                                     : group.perChannel[rule.channel] - 1 + group.perChannel[0];
        QList<int> named;
        for (qsizetype i = 0; i < group.rows.size() && named.size() < qMin(partnerCount, NamedPartners); ++i) {
            const int other = group.rows.at(i);
            const int channel = m_rules[other].channel;
            if (other != r && (rule.channel == 0 || channel == 0 || channel == rule.channel))
                named << other;
        }
        const QString conflict = partnerCount == 0
                                     ? QString()
                                     : QStringLiteral("Conflict: %1 also drives DMX %2 in SN %3")
                                           .arg(rule.message).arg(dmx).arg(rowList(named, partnerCount));
        setText(m_conflict, r, conflict, changed);
        setText(m_note, r, note, changed);
    }
}

QList<RuleCheck::Marker> RuleCheck::markers(int row) const
{
    QList<Marker> list;
    if (row < 0 || row >= rowCount())
        return list;
    if (!m_conflict[row].isEmpty())
        list << Marker{Conflict, m_conflict[row]};
    if (!m_note[row].isEmpty())
        list << Marker{Note, m_note[row]};
    if (!m_incomplete[row].isEmpty())
        list << Marker{Incomplete, m_incomplete[row]};
    return list;
}

QList<RuleCheck::Entry> RuleCheck::entries() const
{
    QList<Entry> list;
    for (int r = 0; r < rowCount(); ++r) {
        for (const Marker &marker : markers(r))
            list << Entry{r, marker.kind, marker.text};
    }
    return list;
}

QList<int> RuleCheck::rowsOf(Kind kind) const
{
    const std::vector<QString> &texts = kind == Conflict ? m_conflict : kind == Note ? m_note : m_incomplete;
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r) {
        if (!texts[r].isEmpty())
            rows << r;
    }
    return rows;
}

int RuleCheck::count(Kind kind) const
{
    return int(rowsOf(kind).size());
}
