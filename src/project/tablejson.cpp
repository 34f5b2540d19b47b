/*
 * Writes a rule table as hand-built JSON text, so the layout is fixed and each rule, remark or
 * alias object sits on its own line, and reads such text back into a TableContents. write emits
 * the format name, version and note naming, then the rules whose records are in use, the non-empty
 * remarks, the aliases when the table has them, and the settings when present. read checks the
 * size, parses with QJsonDocument and checks the format name, then takes each section key by key
 * through a Reader that keeps only the first error. Any error leaves a default TableContents with
 * the message. A rule with a "record" field is taken as its raw bytes; otherwise its named fields
 * are packed through RuleRecord.
 */
#include "tablejson.h"

#include "notenames.h"
#include "rulerecord.h"
#include "ruletexts.h"
#include "tablestream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// SN values run 1 .. RowCount and pick the record at SN - 1.
constexpr int RowCount = TableStream::RecordCount;
// Upper bound of "dmx" in rules and aliases, and the length of the alias list a read builds.
constexpr int ChannelCount = 1024;

using RuleRecord::Fields;

// The JSON form's status texts: the table's, and "" for a record of no known status.
QString statusText(int code)
{
    return RuleRecord::isKnownStatus(code) ? RuleTexts::statusText(code) : QString();
}

// Empty text reads as code 0, so a status written as "" comes back as 0; read treats a negative
// code as no status at all.
int statusCode(const QString &text)
{
    return text.isEmpty() ? 0 : RuleTexts::statusCode(text);
}

// Uses Qt's own JSON escaping: the text is wrapped in a one-element array and the brackets are cut
// off. For a"b the compact array is ["a\"b"] and the result is "a\"b", quotes included.
QByteArray str(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray num(int value)
{
    return QByteArray::number(value);
}

QByteArray boolean(bool on)
{
    return on ? "true" : "false";
}

// Objects one per line inside the array, so that a changed rule is one changed line.
void appendArray(QByteArray &out, const char *key, const QList<QByteArray> &objects, bool last)
{
    // Two objects give `  "rules": [`, each object on a new line indented four spaces, then `
    // ],`; an empty list gives `  "rules": []`. `last` drops the comma after the final member of
    // the root object, which JSON does not allow.
    out += "  \"";
    out += key;
    out += "\": [";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += objects.at(i);
    }
    out += objects.isEmpty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

// SN is row + 1. A note name is added only for Note and AT statuses and only when NoteNames gives
// one for the table's naming.
QByteArray ruleObject(int row, const QByteArray &record, int cnum)
{
    const Fields f = RuleRecord::fields(record);
    QByteArray o = "{\"sn\": " + num(row + 1) + ", \"dmx\": " + num(f.dmx) + ", \"status\": "
                   + str(statusText(f.statusCode)) + ", \"controller\": " + num(f.controller);
    if (f.statusCode == RuleRecord::NoteCode || f.statusCode == RuleRecord::AftertouchCode) {
        const QString note = NoteNames::name(f.controller, cnum);
        if (!note.isEmpty())
            o += ", \"note\": " + str(note);
    }
    o += ", \"channel\": " + (f.all ? QByteArray("\"ALL\"") : num(f.channel));
    o += ", \"fixed\": " + num(f.fixed) + ", \"fadeIn\": " + num(f.fadeIn) + ", \"fadeOut\": " + num(f.fadeOut);
    o += ", \"toggle\": " + boolean(f.toggle) + ", \"enable\": " + boolean(f.enable);
    // The fields are packed again with the status as it will read back from the written text. If
    // those bytes differ from the record, for example when an unknown status code is written as ""
    // and reads back as 0, the raw bytes go out as "record" so a read restores them exactly.
    Fields rebuilt = f;
    rebuilt.statusCode = statusCode(statusText(f.statusCode));
    if (RuleRecord::record(rebuilt) != record)
        o += ", \"record\": \"" + record.toHex() + "\"";
    return o + "}";
}

// Where in the file a value sits, put in words only for a message.
struct Place
{
    const char *list = nullptr;  // "rules", ... or the object's name when index < 0
    qsizetype index = -1;
    QString text() const
    {
        // "rules[3]" for an array element, the bare name such as "the table" when index is
        // negative.
        return index < 0 ? QLatin1String(list) : QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
    }
};

// The values of an object's known keys, taken in one pass over the object.
template<size_t N>
struct Values
{
    // Absent keys read as undefined, as QJsonObject::value() gives them.
    Values() { values.fill(QJsonValue(QJsonValue::Undefined)); }
    std::array<QJsonValue, N> values;
    const QJsonValue &operator[](size_t i) const { return values[i]; }
};

// Every check keeps running after a failure and returns nullopt or the fallback, so callers may
// evaluate several values and test `error` once at the end.
class Reader
{
public:
    QString error;

    // Takes the object's values by the position of their key in `keys`; an unknown key fails.
    template<size_t N>
    std::optional<Values<N>> take(const QJsonObject &o, const Place &where, const std::array<QLatin1String, N> &keys)
    {
        // Each value is stored at the position of its key in `keys`; one unknown key fails the
        // whole object.
        Values<N> vals;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            const QString key = it.key();
            const auto found = std::find(keys.begin(), keys.end(), key);
            if (found == keys.end()) {
                fail(QStringLiteral("%1: unknown field \"%2\"").arg(where.text(), key));
                return std::nullopt;
            }
            vals.values[size_t(found - keys.begin())] = it.value();
        }
        return vals;
    }

    // An integer in min..max; `fallback` when absent and one is given.
    std::optional<int> integer(const QJsonValue &v, const Place &where, const char *key, int min, int max,
                               std::optional<int> fallback = std::nullopt)
    {
        // Only an absent value gets the fallback: a present null, string or other type still
        // fails.
        if (v.isUndefined() && fallback)
            return fallback;
        const double d = v.toDouble(-1.0);
        // Refuses non-numbers, fractions and out-of-range values before the cast, so 3.5 or 1e10
        // for 0 .. 255 fails instead of truncating or overflowing.
        if (!v.isDouble() || d != std::floor(d) || d < min || d > max) {
            fail(QStringLiteral("%1: \"%2\" must be a whole number from %3 to %4").arg(where.text()).arg(QLatin1String(key)).arg(min).arg(max));
            return std::nullopt;
        }
        return int(d);
    }

    std::optional<bool> flag(const QJsonValue &v, const Place &where, const char *key, bool fallback)
    {
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(QStringLiteral("%1: \"%2\" must be true or false").arg(where.text(), QLatin1String(key)));
            return std::nullopt;
        }
        return v.toBool();
    }

    // The first message wins; later failures, often caused by the first, are dropped.
    void fail(const QString &text)
    {
        if (error.isEmpty())
            error = text;
    }
};

// The enum values are positions in RuleKeys, so both must list the keys in the same order.
enum RuleKey { Sn, Dmx, Status, Controller, Note, Channel, Fixed, FadeIn, FadeOut, Toggle, Enable, Record, RuleKeyCount };
constexpr std::array<QLatin1String, RuleKeyCount> RuleKeys{
    QLatin1String("sn"),      QLatin1String("dmx"),    QLatin1String("status"),  QLatin1String("controller"),
    QLatin1String("note"),    QLatin1String("channel"), QLatin1String("fixed"),  QLatin1String("fadeIn"),
    QLatin1String("fadeOut"), QLatin1String("toggle"), QLatin1String("enable"), QLatin1String("record")};

std::optional<QByteArray> readRule(Reader &r, const Values<RuleKeyCount> &o, const Place &where, int cnum)
{
    // A "record" makes every other field of the rule ignored.
    if (!o[Record].isUndefined()) {
        const QString hex = o[Record].toString();
        const QByteArray record = QByteArray::fromHex(hex.toLatin1());
        // A non-string reads as "" and fails the length test. Re-encoding the bytes and comparing
        // with the lower-cased input catches any character that is not a hexadecimal digit.
        if (hex.size() != 16 || record.size() != 8 || record.toHex() != hex.toLower().toLatin1()) {
            r.fail(where.text() + QStringLiteral(": \"record\" must be 16 hexadecimal digits"));
            return std::nullopt;
        }
        return record;
    }
    // All fields are checked before the single error test, and a Reader failure is the only way an
    // optional stays empty, so the dereferences below run only when every value is present.
    Fields f;
    const auto dmx = r.integer(o[Dmx], where, "dmx", 1, ChannelCount);
    // An empty status string is accepted as code 0, which is how write stores an unknown status.
    f.statusCode = statusCode(o[Status].toString());
    if (!o[Status].isString() || f.statusCode < 0)
        r.fail(where.text() + QStringLiteral(": \"status\" must be \"Note\", \"AT\" or \"CC\""));
    std::optional<int> controller;
    // A "controller" number wins over a "note"; the note is looked up in the naming passed in.
    if (!o[Controller].isUndefined()) {
        controller = r.integer(o[Controller], where, "controller", 0, 255);
    } else {
        const int n = NoteNames::number(o[Note].toString(), cnum);
        if (n < 0)
            r.fail(where.text() + QStringLiteral(": a \"controller\" number or a \"note\" name of the table's naming is needed"));
        controller = n;
    }
    // "ALL" stores channel 1 with the all flag. Without "ALL", "channel" has no fallback and must
    // be given, as "dmx" must.
    f.all = o[Channel].toString() == QLatin1String("ALL");
    const auto channelNumber = f.all ? std::optional<int>(1) : r.integer(o[Channel], where, "channel", 1, 16);
    // Fixed and fades default to 0, toggle to false and enable to true.
    const auto fixed = r.integer(o[Fixed], where, "fixed", 0, 255, 0);
    const auto fadeIn = r.integer(o[FadeIn], where, "fadeIn", 0, 255, 0);
    const auto fadeOut = r.integer(o[FadeOut], where, "fadeOut", 0, 255, 0);
    const auto toggle = r.flag(o[Toggle], where, "toggle", false);
    const auto enable = r.flag(o[Enable], where, "enable", true);
    if (!r.error.isEmpty())
        return std::nullopt;
    f.dmx = *dmx;
    f.controller = *controller;
    f.channel = *channelNumber;
    f.fixed = *fixed;
    f.fadeIn = *fadeIn;
    f.fadeOut = *fadeOut;
    f.toggle = *toggle;
    f.enable = *enable;
    return RuleRecord::record(f);
}

} // namespace

namespace TableJson {

QString namingText(int cnum)
{
    switch (cnum) {
    case NoteNames::C3: return QStringLiteral("C3");
    case NoteNames::C4: return QStringLiteral("C4");
    case NoteNames::C5: return QStringLiteral("C5");
    default: return QString();
    }
}

int namingOf(const QString &text)
{
    for (int c : {NoteNames::C3, NoteNames::C4, NoteNames::C5}) {
        if (text == namingText(c))
            return c;
    }
    // 0 for any other text, the empty string included.
    return 0;
}

QByteArray write(const TableContents &table)
{
    QByteArray out = "{\n  \"format\": \"" + QByteArray(FormatName) + "\",\n  \"version\": " + num(FormatVersion)
                     + ",\n  \"noteNaming\": " + str(namingText(table.cnum)) + ",\n";
    QList<QByteArray> rules;
    // Free slots are left out; a read leaves them as TableContents::empty() made them.
    for (int row = 0; row < table.records.size(); ++row) {
        if (RuleRecord::inUse(table.records.at(row)))
            rules << ruleObject(row, table.records.at(row), table.cnum);
    }
    QList<QByteArray> remarks;
    for (int row = 0; row < table.remarks.size(); ++row) {
        if (!table.remarks.at(row).isEmpty())
            remarks << "{\"sn\": " + num(row + 1) + ", \"text\": " + str(table.remarks.at(row)) + "}";
    }
    // The aliases section is written whenever the table has aliases, even as an empty array,
    // because a read sets hasAliases from the key's presence alone.
    const bool withAliases = table.hasAliases;
    const bool withSettings = table.settings.has_value();
    appendArray(out, "rules", rules, false);
    // Whichever of remarks, aliases or settings comes last is written without a trailing comma.
    appendArray(out, "remarks", remarks, !withAliases && !withSettings);
    if (withAliases) {
        QList<QByteArray> aliases;
        for (int i = 0; i < table.aliases.size(); ++i) {
            if (!table.aliases.at(i).isEmpty())
                aliases << "{\"dmx\": " + num(i + 1) + ", \"alias\": " + str(table.aliases.at(i)) + "}";
        }
        appendArray(out, "aliases", aliases, !withSettings);
    }
    if (withSettings) {
        out += "  \"settings\": {\"breakTime\": " + num(table.settings->breakTime) + ", \"markAfterBreak\": "
               + num(table.settings->markAfterBreak) + ", \"coefficient\": " + num(table.settings->coefficientCode)
               + "}\n";
    }
    return out + "}\n";
}

Read read(const QByteArray &bytes)
{
    Read result;
    // Refused before parsing, so an oversized file costs no parse.
    if (bytes.size() > MaxFileSize) {
        result.error = QStringLiteral("the file is too large for a rule table");
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return result;
    }
    // object() of a non-object document is empty, so the format test fails either way.
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QLatin1String("format")).toString() != QLatin1String(FormatName)) {
        result.error = QStringLiteral("not a rule table: \"format\" is not \"%1\"").arg(QLatin1String(FormatName));
        return result;
    }
    Reader r;
    const Place top{"the table"};
    enum { Format, Version, Naming, Rules, Remarks, Aliases, Settings, Count };
    const auto rootValues = r.take(root, top, std::array<QLatin1String, Count>{
        QLatin1String("format"), QLatin1String("version"), QLatin1String("noteNaming"), QLatin1String("rules"),
        QLatin1String("remarks"), QLatin1String("aliases"), QLatin1String("settings")});
    // After an unknown root key the rest runs on all-absent values; the error is already set and
    // no later message replaces it.
    const Values<Count> o = rootValues.value_or(Values<Count>());
    // "version" is required; a version newer than FormatVersion is refused, older ones are read.
    const auto version = r.integer(o[Version], top, "version", 1, 1000000);
    if (version && *version > FormatVersion)
        r.fail(QStringLiteral("the table is of format version %1; this program reads up to version %2")
                   .arg(*version).arg(FormatVersion));
    TableContents &table = result.table;
    table = TableContents::empty();
    if (!o[Naming].isUndefined()) {
        table.cnum = namingOf(o[Naming].toString());
        if (table.cnum == 0)
            r.fail(QStringLiteral("\"noteNaming\" must be \"C3\", \"C4\" or \"C5\""));
    }
    // An absent section reads as an empty array. A section of another type fails, and its
    // toArray() is empty too.
    const auto arrayOf = [&](int slot, const char *key) {
        if (!o[slot].isUndefined() && !o[slot].isArray())
            r.fail(QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)));
        return o[slot].toArray();
    };
    // Indexed by SN 1 .. RowCount; a repeated SN among rules is refused, while repeated remarks
    // and aliases simply overwrite.
    std::vector<bool> seen(RowCount + 1);
    const QJsonArray rules = arrayOf(Rules, "rules");
    for (qsizetype i = 0; i < rules.size() && r.error.isEmpty(); ++i) {
        const Place where{"rules", i};
        // A non-object element reads as an empty object, so it fails on its missing "sn".
        const auto vals = r.take(rules.at(i).toObject(), where, RuleKeys);
        const auto sn = vals ? r.integer((*vals)[Sn], where, "sn", 1, RowCount) : std::nullopt;
        if (!sn)
            break;
        if (seen[*sn]) {
            r.fail(QStringLiteral("%1: SN %2 is used by an earlier rule").arg(where.text()).arg(*sn));
            break;
        }
        seen[*sn] = true;
        // Notes are read in C4 naming when the table's cnum is 0.
        if (const auto record = readRule(r, *vals, where, table.cnum ? table.cnum : NoteNames::C4))
            table.records[*sn - 1] = *record;
    }
    const QJsonArray remarks = arrayOf(Remarks, "remarks");
    for (qsizetype i = 0; i < remarks.size() && r.error.isEmpty(); ++i) {
        const Place where{"remarks", i};
        const auto vals = r.take(remarks.at(i).toObject(), where,
                                  std::array<QLatin1String, 2>{QLatin1String("sn"), QLatin1String("text")});
        const auto sn = vals ? r.integer((*vals)[0], where, "sn", 1, RowCount) : std::nullopt;
        if (!sn)
            break;
        if (!(*vals)[1].isString()) {
            r.fail(where.text() + QStringLiteral(": \"text\" must be a string"));
            break;
        }
        table.remarks[*sn - 1] = (*vals)[1].toString();
    }
    if (!o[Aliases].isUndefined()) {
        table.hasAliases = true;
        // Filled with empty strings, so channels the file leaves out have no alias.
        table.aliases = QStringList(ChannelCount);
        const QJsonArray aliases = arrayOf(Aliases, "aliases");
        for (qsizetype i = 0; i < aliases.size() && r.error.isEmpty(); ++i) {
            const Place where{"aliases", i};
            const auto vals = r.take(aliases.at(i).toObject(), where,
                                      std::array<QLatin1String, 2>{QLatin1String("dmx"), QLatin1String("alias")});
            const auto dmx = vals ? r.integer((*vals)[0], where, "dmx", 1, ChannelCount) : std::nullopt;
            if (!dmx)
                break;
            if (!(*vals)[1].isString()) {
                r.fail(where.text() + QStringLiteral(": \"alias\" must be a string"));
                break;
            }
            table.aliases[*dmx - 1] = (*vals)[1].toString();
        }
    }
    // All three settings are required; a non-object reads as empty and fails on "breakTime".
    if (!o[Settings].isUndefined() && r.error.isEmpty()) {
        const Place where{"settings"};
        const auto vals = r.take(o[Settings].toObject(), where,
                                  std::array<QLatin1String, 3>{QLatin1String("breakTime"), QLatin1String("markAfterBreak"),
                                                              QLatin1String("coefficient")});
        const auto brk = vals ? r.integer((*vals)[0], where, "breakTime", 0, 65535) : std::nullopt;
        const auto mab = vals ? r.integer((*vals)[1], where, "markAfterBreak", 0, 65535) : std::nullopt;
        const auto code = vals ? r.integer((*vals)[2], where, "coefficient", 0, 65535) : std::nullopt;
        if (brk && mab && code)
            table.settings = SettingsRecord::Report{quint16(*brk), quint16(*mab), quint16(*code)};
    }
    // The whole table is dropped on any error, so callers never see part of a file.
    if (!r.error.isEmpty()) {
        result.table = TableContents();
        result.error = r.error;
    }
    return result;
}

} // namespace TableJson
