/*
 * Turns one MIDI event into a ConversionResult. forEachCandidate is the filter that both convert
 * and releaseIgnored use: a row counts only if its Status is the event's word, its Controller
 * number is n, its Channel is the selected one or "ALL", and its Enable is "ON". convert gathers
 * the fixed and fade texts from these rows. It then takes the DMX channel and SN from the rule
 * mirror and the toggle from that SN's table row.
 */
#include "conversion.h"

#include "ruletable.h"

#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace {

const QString &offText()
{
    static const QString off = QStringLiteral("OFF");
    return off;
}

const QString &onText()
{
    static const QString on = QStringLiteral("ON");
    return on;
}

const QString &allText()
{
    static const QString all = QStringLiteral("ALL");
    return all;
}

QString cell(const QStandardItemModel *model, int row, int column)
{
    const QStandardItem *item = model->item(row, column);
    // A missing item reads as empty text, so an absent cell is never "ON".
    return item ? item->text() : QString();
}

bool channelMatches(const QString &ruleChannel, const QString &selected)
{
    return ruleChannel == selected || ruleChannel == allText();
}

// A number text as the rule table reads it: not a number reads as 0.
int numberOf(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The enabled rules of `word` and number n on the selected channel, in row order: each
// row is handed to `visit` until it returns false.
template<typename Visit>
void forEachCandidate(const RuleSource &rules, const QString &word, int n, const QList<int> *rows, Visit visit)
{
    const QStandardItemModel *table = rules.table;
    if (!table)
        return;
    const int count = rows ? int(rows->size()) : table->rowCount();
    for (int i = 0; i < count; ++i) {
        const int r = rows ? rows->at(i) : i;
        const QStandardItem *status = table->item(r, RuleTable::Status);
        if (!status || status->text() != word
            || Conversion::controllerNumber(cell(table, r, RuleTable::Controller)) != n
            || !channelMatches(cell(table, r, RuleTable::Channel), rules.channelText)
            || cell(table, r, RuleTable::Enable) != onText())
            continue;
        if (!visit(r))
            return;
    }
}

} // namespace

QString Conversion::statusWord(EventKind kind)
{
    switch (kind) {
    case EventKind::CC:
        return QStringLiteral("CC");
    case EventKind::Note:
        return QStringLiteral("Note");
    case EventKind::AT:
        return QStringLiteral("AT");
    }
    return QString();
}

int Conversion::controllerNumber(const QString &text)
{
    // Called for every rule of an event's kind: read in place, without copies.
    QStringView part(text);
    // "60 / C4" reads as 60; "C4" or an empty text gives -1.
    const qsizetype slash = part.indexOf(u" / ");
    if (slash >= 0)
        part = part.left(slash);
    bool ok = false;
    const int n = part.toInt(&ok);
    return ok ? n : -1;
}

int Conversion::fadeStep(const QString &text)
{
    // "OFF" must match exactly. " 5 " reads as 5, while "0" or "-3" give -1.
    if (text == offText())
        return -1;
    bool ok = false;
    const int step = text.trimmed().toInt(&ok);
    return ok && step > 0 ? step : -1;
}

int Conversion::targetValue(int v, std::optional<int> fixed, double coefficient)
{
    // A zero value gives 0 even when there is a fixed value. v 100 with coefficient 1.5 gives 150.
    // v 200 gives 300, clamped to 255. A fixed -4 gives 0.
    if (v == 0)
        return 0;
    const double raw = fixed ? double(*fixed) : std::trunc(double(v) * coefficient);
    return int(std::clamp(raw, 0.0, 255.0));
}

ConversionResult Conversion::convert(const RuleSource &rules, EventKind kind, int n, int v, const QList<int> *rows)
{
    ConversionResult result;
    const QString word = statusWord(kind);
    // The first candidate that is not "OFF" counts for CC, the last for Note and AT.
    const bool lastWins = kind != EventKind::CC;
    QString fixedText, inText, outText;
    bool haveFixed = false, haveIn = false, haveOut = false;

    forEachCandidate(rules, word, n, rows, [&](int r) {
        // Every candidate is recorded by its 1-based SN, even when all its texts are "OFF".
        result.matched.append(r + 1);
        auto take = [&](int column, QString *text, bool *have) {
            // Each column is settled on its own. For CC the first non-"OFF" text stays; for Note
            // and AT later rows overwrite it. So Fixed may come from one row and Fade In from
            // another.
            if (*have && !lastWins)
                return;
            const QString t = cell(rules.table, r, column);
            if (t != offText()) {
                *text = t;
                *have = true;
            }
        };
        take(RuleTable::Fixed, &fixedText, &haveFixed);
        take(RuleTable::FadeIn, &inText, &haveIn);
        take(RuleTable::FadeOut, &outText, &haveOut);
        return true;
    });

    // A fixed text that is not a number reads as 0, which drives the target to 0.
    const std::optional<int> fixed = haveFixed ? std::optional<int>(numberOf(fixedText)) : std::nullopt;
    result.fadeIn = haveIn ? fadeStep(inText) : -1;
    result.fadeOut = haveOut ? fadeStep(outText) : -1;
    result.target = targetValue(v, fixed, rules.coefficient);

    if (rules.mirror) {
        // The loop reads column0 as the SN, column1 as the DMX cell, column2 as the status word,
        // column3 as the controller, column4 as the channel and column9 as the enable.
        static const QString k0 = QStringLiteral("column0"), k1 = QStringLiteral("column1"),
                             k2 = QStringLiteral("column2"), k3 = QStringLiteral("column3"),
                             k4 = QStringLiteral("column4"), k9 = QStringLiteral("column9");
        // Unlike the table walk, the mirror is not narrowed by `rows`. The first entry that
        // matches and names a positive DMX channel gives dmx and sn.
        for (const MirrorEntry &entry : *rules.mirror) {
            if (entry.value(k2) != word || controllerNumber(entry.value(k3)) != n
                || !channelMatches(entry.value(k4), rules.channelText) || entry.value(k9) != onText())
                continue;
            const int dmx = RuleMirror::ruleDmxChannel(entry.value(k1));
            if (dmx <= 0)
                continue;
            result.dmx = dmx;
            result.sn = numberOf(entry.value(k0));
            break;
        }
    }
    // The toggle is read from the table row that the mirror's SN names. An SN outside 1..rowCount
    // leaves it false.
    if (result.dmx > 0 && rules.table && result.sn >= 1 && result.sn <= rules.table->rowCount())
        result.toggle = cell(rules.table, result.sn - 1, RuleTable::Toggle) == onText();
    return result;
}

bool Conversion::releaseIgnored(const RuleSource &rules, EventKind kind, int n, const QList<int> *rows)
{
    if (!rules.table || kind == EventKind::CC)
        return false;
    bool ignored = false;
    forEachCandidate(rules, statusWord(kind), n, rows, [&](int r) {
        // Rules without a DMX channel drive nothing and do not decide.
        if (cell(rules.table, r, RuleTable::Dmx).isEmpty())
            return true;
        // The first candidate with a DMX cell decides alone, and the rows after it are not read.
        // When no candidate has one, the release is not ignored.
        ignored = cell(rules.table, r, RuleTable::Toggle) == onText();
        return false;
    });
    return ignored;
}
