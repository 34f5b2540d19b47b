/*
 * Checks the rule rows for the box's problems: rows with missing or invalid cells, rules of one
 * message driving the same DMX channel (conflicts), DMX channels driven by several messages, and
 * messages that drive several DMX channels (notes). parse reduces each row to a Rule. Active rules
 * are indexed by DMX channel in m_byDmx and by message key in m_byMessage, both in ascending row
 * order. setRows builds everything, and updateRow keeps it current after one row's edit, reporting
 * whose markers changed. The text and query methods only read the stored Findings.
 */
#include "rulecheck.h"

#include "cellrules.h"
#include "notenames.h"
#include "ruletexts.h"
#include "ruletable.h"

#include <algorithm>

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
    // An incomplete row, or one not ON, stays inactive: it joins no index, and only its missing
    // and invalid cells are checked.
    if (!RuleTexts::isComplete(cells) || cells.value(RuleTable::Enable) != QLatin1String("ON"))
        return rule;
    // The channels as the box stores them: ten bits of DMX channel - 1, four bits of MIDI
    // channel - 1 (a text that is no number is channel 1).
    rule.dmx = ((RuleTexts::dmxChannel(cells.at(RuleTable::Dmx)) - 1) & 0x3FF) + 1;
    rule.number = NoteNames::controllerNumber(cells.at(RuleTable::Controller));
    const QString &channel = cells.at(RuleTable::Channel);
    const int v = NoteNames::toNumber(channel);
    // "ALL" becomes 0 and every other text becomes 1..16: 17 becomes 1, and 0 or a non-number also
    // becomes 1. That is why the 17-entry arrays below can be indexed by channel.
    rule.channel = channel == QLatin1String("ALL") ? 0 : (v >= 1 ? (v - 1) & 0x0F : 0) + 1;
    rule.active = true;
    return rule;
}

int RuleCheck::missingCells(const QStringList &cells)
{
    int missing = 0;
    // An empty Enable is stored as a disabled rule, so only Dmx .. Toggle make a row
    // incomplete: the same cells the encoder needs.
    for (int c = RuleTable::Dmx; c <= RuleTable::Toggle; ++c) {
        if (c >= cells.size() || cells.at(c).isEmpty())
            missing |= 1 << c;
    }
    // When `missing` equals `all`, that is bits 1 through Toggle, the row reports nothing missing
    // instead of every cell.
    const int all = ((1 << (RuleTable::Toggle + 1)) - 1) & ~1;
    return missing == all ? 0 : missing;
}

int RuleCheck::invalidCells(const QStringList &cells)
{
    int invalid = 0;
    for (int c = RuleTable::Dmx; c < RuleTable::ColumnCount && c < cells.size(); ++c) {
        // Checked under the C4 naming, whatever convention the view shows; only non-empty cells
        // count, and empty ones are left to missingCells.
        if (!cells.at(c).isEmpty() && !CellRules::check(c, cells.at(c), NoteNames::C4).accepted)
            invalid |= 1 << c;
    }
    return invalid;
}

void RuleCheck::setRows(const QList<QStringList> &rows)
{
    const std::size_t count = rows.size();
    // Everything is rebuilt. Appending active rows in row order leaves each index list ascending,
    // which updateRow's sorted inserts and sharedText rely on.
    m_rules.assign(count, Rule());
    m_findings.assign(count, Findings());
    for (QList<int> &channel : m_byDmx)
        channel.clear();
    m_byMessage.clear();
    for (int r = 0; r < int(count); ++r) {
        const QStringList &cells = rows.at(r);
        m_rules[r] = parse(cells);
        m_findings[r].missing = missingCells(cells);
        m_findings[r].invalid = invalidCells(cells);
        if (m_rules[r].active) {
            m_byDmx[m_rules[r].dmx].append(r);
            m_byMessage[messageKey(m_rules[r])].append(r);
        }
    }
    // Null before and touched: a full build tracks no changes. DMX index 0 stays empty, since
    // parse gives 1..1024.
    for (int dmx = 1; dmx < int(m_byDmx.size()); ++dmx) {
        if (!m_byDmx[dmx].isEmpty())
            recheckChannel(dmx, nullptr, nullptr);
    }
    for (auto it = m_byMessage.cbegin(); it != m_byMessage.cend(); ++it)
        recheckMessage(it.key(), nullptr, nullptr);
}

void RuleCheck::recheckMessage(int key, std::vector<Findings> *before, QList<int> *touched)
{
    const QList<int> rows = m_byMessage.value(key);
    // Counted, not paired: rules meeting a rule are those of its MIDI channel and of "ALL"
    // (every rule for an "ALL" rule); those on its own DMX channel are left out.
    std::array<int, 17> perChannel{};
    QHash<int, int> perChannelDmx;
    QHash<int, int> perDmx;
    for (const int r : rows) {
        const Rule &rule = m_rules[r];
        ++perChannel[rule.channel];
        // channel * 2048 + dmx is unique because dmx stays below 2048; an ALL rule's key is just
        // dmx, which is read back below.
        ++perChannelDmx[rule.channel * 2048 + rule.dmx];
        ++perDmx[rule.dmx];
    }
    const int total = int(rows.size());
    for (const int r : rows) {
        const Rule &rule = m_rules[r];
        Findings &findings = m_findings[r];
        // Each visited row's findings are saved before the change and paired with it by position
        // in touched.
        if (touched) {
            touched->append(r);
            before->push_back(findings);
        }
        const int meeting = rule.channel == 0 ? total : perChannel[rule.channel] + perChannel[0];
        const int sameDmx = rule.channel == 0 ? perDmx.value(rule.dmx)
                                              : perChannelDmx.value(rule.channel * 2048 + rule.dmx)
                                                    + perChannelDmx.value(rule.dmx);
        // Rules that meet this one on its own DMX channel, itself included, are subtracted,
        // leaving those on other channels. With A (channel 1, DMX 5), B (channel 1, DMX 9) and C
        // (ALL, DMX 5): A has meeting 2 + 1 = 3, sameDmx 1 + 1 = 2, shared 1; C has meeting 3,
        // sameDmx 2, shared 1.
        findings.shared = meeting - sameDmx;
    }
}

QList<int> RuleCheck::updateRow(int row, const QStringList &cells)
{
    QList<int> changed;
    if (row < 0)
        return changed;
    // A row past the end grows both vectors; the rows in between start with default Rules and
    // Findings.
    if (row >= rowCount()) {
        m_rules.resize(row + 1);
        m_findings.resize(row + 1);
    }
    // Findings before the edit of every row it touches, to tell which ones changed.
    std::vector<Findings> before;
    QList<int> touched{row};
    before.push_back(m_findings[row]);

    const Rule old = m_rules[row];
    const Rule now = parse(cells);
    // Notes of rules sharing a message name other rules' DMX channels and SNs: their texts
    // may change while their counts stay.
    QList<int> sharing;
    if (old.active)
        sharing << m_byMessage.value(messageKey(old));
    if (now.active && (!old.active || messageKey(old) != messageKey(now)))
        sharing << m_byMessage.value(messageKey(now));
    // These texts are read now, while m_rules[row] still holds the old rule, because sharedText of
    // these rows names the edited row's DMX channel and SN.
    QHash<int, QString> sharedBefore;
    for (const int r : std::as_const(sharing)) {
        if (r != row && m_findings[r].shared > 0)
            sharedBefore.insert(r, sharedText(r));
    }
    m_rules[row] = now;
    m_findings[row].missing = missingCells(cells);
    m_findings[row].invalid = invalidCells(cells);
    if (old.active) {
        m_byDmx[old.dmx].removeOne(row);
        m_byMessage[messageKey(old)].removeOne(row);
    }
    if (now.active) {
        QList<int> &rows = m_byDmx[now.dmx];
        // The sorted insert keeps the index lists ascending.
        rows.insert(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin(), row);
        QList<int> &same = m_byMessage[messageKey(now)];
        same.insert(std::lower_bound(same.begin(), same.end(), row) - same.begin(), row);
    } else {
        // An inactive row sits in no group, so no recheck reaches it; its partner, message and
        // shared counts are cleared here, keeping only the cell findings.
        const int missing = m_findings[row].missing;
        const int invalid = m_findings[row].invalid;
        m_findings[row] = Findings();
        m_findings[row].missing = missing;
        m_findings[row].invalid = invalid;
    }
    // The old channel and group are rechecked to take the row out of their counts. The new ones
    // are rechecked only when they differ, so no group is rechecked twice.
    if (old.active)
        recheckChannel(old.dmx, &before, &touched);
    if (now.active && (!old.active || old.dmx != now.dmx))
        recheckChannel(now.dmx, &before, &touched);
    if (old.active)
        recheckMessage(messageKey(old), &before, &touched);
    if (now.active && (!old.active || messageKey(old) != messageKey(now)))
        recheckMessage(messageKey(now), &before, &touched);

    // touched can hold a row more than once; any entry whose findings differ from its saved copy
    // marks the row.
    for (qsizetype i = 0; i < touched.size(); ++i) {
        if (!(m_findings[touched.at(i)] == before[i]))
            changed << touched.at(i);
    }
    for (const int r : std::as_const(sharing)) {
        if (r != row && (m_findings[r].shared > 0 ? sharedText(r) : QString()) != sharedBefore.value(r))
            changed << r;
    }
    // The edited row's own conflict text names its message and DMX channel, its note text
    // the DMX channel.
    const Findings &was = before.front();
    const Findings &is = m_findings[row];
    // For example, take a channel-1 rule whose only partner is an ALL rule and move it to channel
    // 2. Its partners stay at 1, but the text changes, so the row is added here.
    if ((!(old == now) && (was.partners > 0 || is.partners > 0 || was.shared > 0 || is.shared > 0))
        || (old.dmx != now.dmx && (was.messages > 0 || is.messages > 0)))
        changed << row;
    std::sort(changed.begin(), changed.end());
    // Sorted and deduplicated, since several of the checks above can add the same row.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void RuleCheck::recheckChannel(int dmx, std::vector<Findings> *before, QList<int> *touched)
{
    // The channel's rules sorted by message kind and number, then MIDI channel: rules of one
    // message lie together, and within them "ALL" (0) meets every channel and equal channels
    // meet each other.
    std::vector<Slot> &sorted = m_sorted;
    // m_sorted is a member reused as scratch space, so each call begins by clearing it.
    sorted.clear();
    for (const int r : m_byDmx[dmx]) {
        const Rule &rule = m_rules[r];
        // status * 256 + number gives one key per kind and number while number stays below 256.
        sorted.push_back({rule.status * 256 + rule.number, rule.channel, r});
    }
    std::sort(sorted.begin(), sorted.end());
    // messages counts distinct (key, channel) pairs, so Note 60 on ALL and on channel 1 count as
    // two.
    int messages = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        messages += i == 0 || sorted[i].key != sorted[i - 1].key || sorted[i].channel != sorted[i - 1].channel;

    for (std::size_t begin = 0; begin < sorted.size();) {
        std::size_t end = begin;
        // Each group holds every rule of one key on this DMX channel, with a count per MIDI
        // channel.
        std::array<int, 17> perChannel{};
        while (end < sorted.size() && sorted[end].key == sorted[begin].key)
            ++perChannel[sorted[end++].channel];
        // For example, with channels {0, 1, 1, 2} in a group, the ALL rule gets 3 partners, each
        // channel-1 rule 2, and the channel-2 rule 1.
        for (std::size_t i = begin; i < end; ++i) {
            const Slot &slot = sorted[i];
            Findings &findings = m_findings[slot.row];
            if (touched) {
                touched->append(slot.row);
                before->push_back(findings);
            }
            // Counted per channel, named only the first few: a paste of one rule into
            // thousands of rows must not cost their square.
            findings.partners = slot.channel == 0 ? int(end - begin) - 1
                                                  : perChannel[slot.channel] - 1 + perChannel[0];
            findings.named = {-1, -1, -1};
            int named = 0;
            // Partners are taken in sort order, so the named ones are the first meeting ones by
            // channel, not always the lowest rows; they are then ordered by row for display.
            for (std::size_t j = begin; j < end && named < std::min(findings.partners, NamedPartners); ++j) {
                const Slot &other = sorted[j];
                if (other.row != slot.row
                    && (slot.channel == 0 || other.channel == 0 || other.channel == slot.channel))
                    findings.named[named++] = other.row;
            }
            std::sort(findings.named.begin(), findings.named.begin() + named);
            // Every rule on a DMX channel driven by more than one message gets that count; a
            // single message gives 0.
            findings.messages = messages > 1 ? messages : 0;
        }
        begin = end;
    }
}

QString RuleCheck::conflictText(int row) const
{
    const Findings &findings = m_findings[row];
    const Rule &rule = m_rules[row];
    static const char *const statuses[] = {"Note", "AT", "CC"};
    QStringList sns;
    for (const int partner : findings.named) {
        if (partner >= 0)
            sns << QString::number(partner + 1);
    }
    QString list = sns.join(QStringLiteral(", "));
    // For example, 5 partners with 3 named give "4, 8, 12 and 2 more"; SNs are row + 1.
    if (findings.partners > sns.size())
        list += QStringLiteral(" and %1 more").arg(findings.partners - sns.size());
    return QStringLiteral("Conflict: %1 %2, channel %3 also drives DMX %4 in SN %5")
        .arg(QLatin1String(statuses[rule.status]))
        .arg(rule.number)
        .arg(rule.channel == 0 ? QStringLiteral("ALL") : QString::number(rule.channel))
        .arg(rule.dmx)
        .arg(list);
}

QString RuleCheck::noteText(int row) const
{
    return QStringLiteral("DMX %1 is driven by %2 different messages").arg(m_rules[row].dmx).arg(m_findings[row].messages);
}

QString RuleCheck::incompleteText(int row) const
{
    // The titles are indexed by column, matching the bit positions in missing and invalid.
    static const QStringList titles = CellRules::columnTitles();
    QStringList missing;
    for (int c = RuleTable::Dmx; c <= RuleTable::Toggle; ++c) {
        if (m_findings[row].missing & (1 << c))
            missing << titles.at(c);
    }
    return QStringLiteral("Incomplete rule: no %1").arg(missing.join(QStringLiteral(", ")));
}

QString RuleCheck::invalidText(int row) const
{
    static const QStringList titles = CellRules::columnTitles();
    QStringList cells;
    for (int c = RuleTable::Dmx; c < RuleTable::ColumnCount; ++c) {
        if (m_findings[row].invalid & (1 << c))
            cells << titles.at(c);
    }
    return QStringLiteral("Invalid value in %1: the box cannot store it as shown").arg(cells.join(QStringLiteral(", ")));
}

QString RuleCheck::sharedText(int row) const
{
    static const char *const statuses[] = {"Note", "AT", "CC"};
    const Rule &rule = m_rules[row];
    QStringList others;
    int first = -1;
    // Rows ascend: the first rule meeting this one is the one the emulator shows, and the
    // walk ends once it and the partners to name are found.
    for (const int r : m_byMessage.value(messageKey(rule))) {
        const Rule &other = m_rules[r];
        if (r != row && !channelsMeet(rule, other))
            continue;
        if (first < 0)
            first = r;
        // Rules on this row's own DMX channel are not named, as shared does not count them.
        if (r != row && other.dmx != rule.dmx && others.size() < NamedPartners)
            others << QStringLiteral("DMX %1 in SN %2").arg(other.dmx).arg(r + 1);
        if (others.size() == NamedPartners)
            break;
    }
    const int shared = m_findings[row].shared;
    // The unnamed ones are summed: shared 5 with 3 named adds "2 more".
    if (shared > others.size())
        others << QStringLiteral("%1 more").arg(shared - others.size());
    return QStringLiteral("%1 %2, channel %3 also drives %4: the emulator shows only DMX %5 (SN %6) for it, "
                          "with the Fixed Value and fades of these rules taken together")
        .arg(QLatin1String(statuses[rule.status]))
        .arg(rule.number)
        .arg(rule.channel == 0 ? QStringLiteral("ALL") : QString::number(rule.channel))
        .arg(others.join(QStringLiteral(", ")))
        .arg(m_rules[first].dmx)
        .arg(first + 1);
}

QList<RuleCheck::Marker> RuleCheck::markers(int row) const
{
    QList<Marker> list;
    if (row < 0 || row >= rowCount())
        return list;
    const Findings &findings = m_findings[row];
    // Markers come in the order Invalid, Conflict, Note, Incomplete, and a row can carry two Note
    // markers.
    if (findings.invalid != 0)
        list << Marker{Invalid, invalidText(row)};
    if (findings.partners > 0)
        list << Marker{Conflict, conflictText(row)};
    if (findings.messages > 0)
        list << Marker{Note, noteText(row)};
    if (findings.shared > 0)
        list << Marker{Note, sharedText(row)};
    if (findings.missing != 0)
        list << Marker{Incomplete, incompleteText(row)};
    return list;
}

std::optional<RuleCheck::Kind> RuleCheck::strongest(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const Findings &findings = m_findings[row];
    // Same priority as markers: the first finding present decides.
    if (findings.invalid != 0)
        return Invalid;
    if (findings.partners > 0)
        return Conflict;
    if (findings.messages > 0 || findings.shared > 0)
        return Note;
    if (findings.missing != 0)
        return Incomplete;
    return std::nullopt;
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
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r) {
        const Findings &findings = m_findings[r];
        // Note covers both the message count and the shared count, as markers does.
        if ((kind == Conflict && findings.partners > 0) || (kind == Note && (findings.messages > 0 || findings.shared > 0))
            || (kind == Incomplete && findings.missing != 0) || (kind == Invalid && findings.invalid != 0))
            rows << r;
    }
    return rows;
}

int RuleCheck::count(Kind kind) const
{
    // Walks every row on each call; nothing is cached.
    return int(rowsOf(kind).size());
}
