#include "tablejson.h"

#include "tablestream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace {

enum Flag : quint16 {
    ToggleFlag = 0x2000,
    InUseFlag = 0x1000,
    AllFlag = 0x0800,
    EnableFlag = 0x0400,
    ChannelMask = 0x03FF,
};

constexpr int RowCount = TableStream::RecordCount;
constexpr int ChannelCount = 1024;

// The rule fields a record holds; a record these cannot rebuild is kept whole as hex.
struct Fields
{
    int dmx = 1;
    int statusCode = 0;
    int controller = 0;
    bool all = false;
    int channel = 1;
    int fixed = 0;
    int fadeIn = 0;
    int fadeOut = 0;
    bool toggle = false;
    bool enable = true;
};

QString statusText(int code)
{
    switch (code) {
    case 9: return QStringLiteral("Note");
    case 10: return QStringLiteral("AT");
    case 11: return QStringLiteral("CC");
    default: return QString();
    }
}

int statusCode(const QString &text)
{
    if (text == QLatin1String("Note"))
        return 9;
    if (text == QLatin1String("AT"))
        return 10;
    if (text == QLatin1String("CC"))
        return 11;
    return text.isEmpty() ? 0 : -1;
}

Fields fieldsOf(const QByteArray &record)
{
    const auto byte = [&record](int i) { return quint8(record.at(i)); };
    const quint16 word = quint16(byte(2) | (byte(3) << 8));
    Fields f;
    f.dmx = (word & ChannelMask) + 1;
    f.statusCode = byte(0) >> 4;
    f.controller = byte(1);
    f.all = word & AllFlag;
    f.channel = f.all ? 1 : (byte(0) & 0x0F) + 1;
    f.fixed = byte(4);
    f.fadeOut = byte(5);
    f.fadeIn = byte(6);
    f.toggle = word & ToggleFlag;
    f.enable = word & EnableFlag;
    return f;
}

QByteArray recordOf(const Fields &f)
{
    quint16 word = quint16((f.dmx - 1) & ChannelMask) | InUseFlag;
    if (f.toggle)
        word |= ToggleFlag;
    if (f.all)
        word |= AllFlag;
    if (f.enable)
        word |= EnableFlag;
    QByteArray record(8, '\0');
    record[0] = char((f.statusCode << 4) | (f.all ? 0 : (f.channel - 1) & 0x0F));
    record[1] = char(f.controller);
    record[2] = char(word & 0xFF);
    record[3] = char(word >> 8);
    record[4] = char(f.fixed);
    record[5] = char(f.fadeOut);
    record[6] = char(f.fadeIn);
    return record;
}

bool inUse(const QByteArray &record)
{
    return record.size() == 8 && (quint8(record.at(3)) << 8 & InUseFlag);
}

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

QByteArray ruleObject(int row, const QByteArray &record, int cnum)
{
    const Fields f = fieldsOf(record);
    QByteArray o = "{\"sn\": " + num(row + 1) + ", \"dmx\": " + num(f.dmx) + ", \"status\": "
                   + str(statusText(f.statusCode)) + ", \"controller\": " + num(f.controller);
    if (f.statusCode == 9 || f.statusCode == 10) {
        const QString note = NoteNames::name(f.controller, cnum);
        if (!note.isEmpty())
            o += ", \"note\": " + str(note);
    }
    o += ", \"channel\": " + (f.all ? QByteArray("\"ALL\"") : num(f.channel));
    o += ", \"fixed\": " + num(f.fixed) + ", \"fadeIn\": " + num(f.fadeIn) + ", \"fadeOut\": " + num(f.fadeOut);
    o += ", \"toggle\": " + boolean(f.toggle) + ", \"enable\": " + boolean(f.enable);
    Fields rebuilt = f;
    rebuilt.statusCode = statusCode(statusText(f.statusCode));
    if (recordOf(rebuilt) != record)
        o += ", \"record\": \"" + record.toHex() + "\"";
    return o + "}";
}

class Reader
{
public:
    QString error;

    // An integer in min..max under `key`; `fallback` when absent and one is given.
    std::optional<int> integer(const QJsonObject &o, const QString &where, const char *key, int min, int max,
                               std::optional<int> fallback = std::nullopt)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() && fallback)
            return fallback;
        const double d = v.toDouble(-1.0);
        if (!v.isDouble() || d != std::floor(d) || d < min || d > max) {
            fail(QStringLiteral("%1: \"%2\" must be a whole number from %3 to %4").arg(where).arg(QLatin1String(key)).arg(min).arg(max));
            return std::nullopt;
        }
        return int(d);
    }

    std::optional<bool> flag(const QJsonObject &o, const QString &where, const char *key, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(QStringLiteral("%1: \"%2\" must be true or false").arg(where, QLatin1String(key)));
            return std::nullopt;
        }
        return v.toBool();
    }

    bool onlyKeys(const QJsonObject &o, const QString &where, const QStringList &keys)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!keys.contains(it.key())) {
                fail(QStringLiteral("%1: unknown field \"%2\"").arg(where, it.key()));
                return false;
            }
        }
        return true;
    }

    void fail(const QString &text)
    {
        if (error.isEmpty())
            error = text;
    }
};

std::optional<QByteArray> readRule(Reader &r, const QJsonObject &o, const QString &where, int cnum)
{
    static const QStringList keys{QStringLiteral("sn"), QStringLiteral("dmx"), QStringLiteral("status"),
                                  QStringLiteral("controller"), QStringLiteral("note"), QStringLiteral("channel"),
                                  QStringLiteral("fixed"), QStringLiteral("fadeIn"), QStringLiteral("fadeOut"),
                                  QStringLiteral("toggle"), QStringLiteral("enable"), QStringLiteral("record")};
    if (!r.onlyKeys(o, where, keys))
        return std::nullopt;
    if (o.contains(QLatin1String("record"))) {
        const QString hex = o.value(QLatin1String("record")).toString();
        const QByteArray record = QByteArray::fromHex(hex.toLatin1());
        if (hex.size() != 16 || record.size() != 8 || record.toHex() != hex.toLower().toLatin1()) {
            r.fail(where + QStringLiteral(": \"record\" must be 16 hexadecimal digits"));
            return std::nullopt;
        }
        return record;
    }
    Fields f;
    const auto dmx = r.integer(o, where, "dmx", 1, ChannelCount);
    const QJsonValue status = o.value(QLatin1String("status"));
    f.statusCode = statusCode(status.toString());
    if (!status.isString() || f.statusCode < 0)
        r.fail(where + QStringLiteral(": \"status\" must be \"Note\", \"AT\" or \"CC\""));
    std::optional<int> controller;
    if (o.contains(QLatin1String("controller"))) {
        controller = r.integer(o, where, "controller", 0, 255);
    } else {
        const int n = NoteNames::number(o.value(QLatin1String("note")).toString(), cnum);
        if (n < 0)
            r.fail(where + QStringLiteral(": a \"controller\" number or a \"note\" name of the table's naming is needed"));
        controller = n;
    }
    const QJsonValue channel = o.value(QLatin1String("channel"));
    f.all = channel.toString() == QLatin1String("ALL");
    const auto channelNumber = f.all ? std::optional<int>(1) : r.integer(o, where, "channel", 1, 16);
    const auto fixed = r.integer(o, where, "fixed", 0, 255, 0);
    const auto fadeIn = r.integer(o, where, "fadeIn", 0, 255, 0);
    const auto fadeOut = r.integer(o, where, "fadeOut", 0, 255, 0);
    const auto toggle = r.flag(o, where, "toggle", false);
    const auto enable = r.flag(o, where, "enable", true);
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
    return recordOf(f);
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
    return 0;
}

QByteArray write(const TableContents &table)
{
    QByteArray out = "{\n  \"format\": \"" + QByteArray(FormatName) + "\",\n  \"version\": " + num(FormatVersion)
                     + ",\n  \"noteNaming\": " + str(namingText(table.cnum)) + ",\n";
    QList<QByteArray> rules;
    for (int row = 0; row < table.records.size(); ++row) {
        if (inUse(table.records.at(row)))
            rules << ruleObject(row, table.records.at(row), table.cnum);
    }
    QList<QByteArray> remarks;
    for (int row = 0; row < table.remarks.size(); ++row) {
        if (!table.remarks.at(row).isEmpty())
            remarks << "{\"sn\": " + num(row + 1) + ", \"text\": " + str(table.remarks.at(row)) + "}";
    }
    const bool withAliases = table.hasAliases;
    const bool withSettings = table.settings.has_value();
    appendArray(out, "rules", rules, false);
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
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QLatin1String("format")).toString() != QLatin1String(FormatName)) {
        result.error = QStringLiteral("not a rule table: \"format\" is not \"%1\"").arg(QLatin1String(FormatName));
        return result;
    }
    Reader r;
    const QString top = QStringLiteral("the table");
    r.onlyKeys(root, top, {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("noteNaming"),
                           QStringLiteral("rules"), QStringLiteral("remarks"), QStringLiteral("aliases"),
                           QStringLiteral("settings")});
    const auto version = r.integer(root, top, "version", 1, 1000000);
    if (version && *version > FormatVersion)
        r.fail(QStringLiteral("the table is of format version %1; this program reads up to version %2")
                   .arg(*version).arg(FormatVersion));
    TableContents &table = result.table;
    table = TableContents::empty();
    const QJsonValue naming = root.value(QLatin1String("noteNaming"));
    if (!naming.isUndefined()) {
        table.cnum = namingOf(naming.toString());
        if (table.cnum == 0)
            r.fail(QStringLiteral("\"noteNaming\" must be \"C3\", \"C4\" or \"C5\""));
    }
    const auto arrayOf = [&](const char *key) {
        const QJsonValue v = root.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray())
            r.fail(QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)));
        return v.toArray();
    };
    QSet<int> seen;
    const QJsonArray rules = arrayOf("rules");
    for (qsizetype i = 0; i < rules.size() && r.error.isEmpty(); ++i) {
        const QString where = QStringLiteral("rules[%1]").arg(i);
        const QJsonObject o = rules.at(i).toObject();
        const auto sn = r.integer(o, where, "sn", 1, RowCount);
        if (!sn)
            break;
        if (seen.contains(*sn)) {
            r.fail(QStringLiteral("%1: SN %2 is used by an earlier rule").arg(where).arg(*sn));
            break;
        }
        seen.insert(*sn);
        if (const auto record = readRule(r, o, where, table.cnum ? table.cnum : NoteNames::C4))
            table.records[*sn - 1] = *record;
    }
    const QJsonArray remarks = arrayOf("remarks");
    for (qsizetype i = 0; i < remarks.size() && r.error.isEmpty(); ++i) {
        const QString where = QStringLiteral("remarks[%1]").arg(i);
        const QJsonObject o = remarks.at(i).toObject();
        const auto sn = r.integer(o, where, "sn", 1, RowCount);
        if (!r.onlyKeys(o, where, {QStringLiteral("sn"), QStringLiteral("text")}) || !sn)
            break;
        if (!o.value(QLatin1String("text")).isString()) {
            r.fail(where + QStringLiteral(": \"text\" must be a string"));
            break;
        }
        table.remarks[*sn - 1] = o.value(QLatin1String("text")).toString();
    }
    if (root.contains(QLatin1String("aliases"))) {
        table.hasAliases = true;
        table.aliases = QStringList(ChannelCount);
        const QJsonArray aliases = arrayOf("aliases");
        for (qsizetype i = 0; i < aliases.size() && r.error.isEmpty(); ++i) {
            const QString where = QStringLiteral("aliases[%1]").arg(i);
            const QJsonObject o = aliases.at(i).toObject();
            const auto dmx = r.integer(o, where, "dmx", 1, ChannelCount);
            if (!r.onlyKeys(o, where, {QStringLiteral("dmx"), QStringLiteral("alias")}) || !dmx)
                break;
            if (!o.value(QLatin1String("alias")).isString()) {
                r.fail(where + QStringLiteral(": \"alias\" must be a string"));
                break;
            }
            table.aliases[*dmx - 1] = o.value(QLatin1String("alias")).toString();
        }
    }
    const QJsonValue settings = root.value(QLatin1String("settings"));
    if (!settings.isUndefined() && r.error.isEmpty()) {
        const QJsonObject o = settings.toObject();
        const QString where = QStringLiteral("settings");
        const auto brk = r.integer(o, where, "breakTime", 0, 65535);
        const auto mab = r.integer(o, where, "markAfterBreak", 0, 65535);
        const auto code = r.integer(o, where, "coefficient", 0, 65535);
        if (r.onlyKeys(o, where, {QStringLiteral("breakTime"), QStringLiteral("markAfterBreak"), QStringLiteral("coefficient")})
            && brk && mab && code)
            table.settings = SettingsRecord::Report{quint16(*brk), quint16(*mab), quint16(*code)};
    }
    if (!r.error.isEmpty()) {
        result.table = TableContents();
        result.error = r.error;
    }
    return result;
}

} // namespace TableJson
