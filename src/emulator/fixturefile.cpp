/*
 * Converts fixtures, their placement on the stage and the stage background pictures to and from a
 * JSON array. build writes one object per fixture and puts the background list into the first
 * object, or into an object of its own when there are no fixtures; parse accepts that shape back
 * while enforcing size, count and length limits and rejecting repeated fixture names. read and
 * write add file access, write replacing the file only once every byte is written, and
 * toLightFixture turns parsed data into the fixture type build takes.
 */
#include "fixturefile.h"

#include "fixturesync.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <limits>

namespace FixtureFile {

namespace {

const QString colourKeys[] = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                              QStringLiteral("Brightness")};

// The toolkit's JSON reader drops a U+FEFF that opens a string, as if it were a byte-order
// mark: written as an escape it is kept. A mark stands only at the start of a file.
QByteArray escapeByteOrderMarks(QByteArray json)
{
    // Every occurrence is replaced, not only a leading one, which is why parse strips a mark
    // opening the file before calling this.
    return json.replace("\xEF\xBB\xBF", "\\ufeff");
}

QJsonObject bindingsObject(const LightFixture &f)
{
    // Same order as colourKeys, so index i pairs a channel with its key.
    const int channels[] = {f.redDmxChannel, f.greenDmxChannel, f.blueDmxChannel, f.brightnessDmxChannel};
    QJsonObject o;
    for (int i = 0; i < 4; ++i) {
        // -1 marks an unbound colour and is left out; toLightFixture maps the missing key back to
        // -1.
        if (channels[i] != -1)
            o.insert(colourKeys[i], channels[i]);
    }
    return o;
}

// A whole number that fits an int; anything else is no number at all.
bool integerOf(const QJsonValue &v, int *out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // E.g. 12.0 gives 12, while 12.5, NaN or 3e9 give false and leave *out untouched.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    *out = int(d);
    return true;
}

int integerOr0(const QJsonValue &v)
{
    int n = 0;
    // A missing key, a string or a fraction all read as 0.
    return integerOf(v, &n) ? n : 0;
}

// Hand-edited files may hold an SN as a number; it means that number, not "no SN".
QString snText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    int n = 0;
    // A string is kept as is, 7 or 7.0 become "7", and anything else gives an empty SN.
    return integerOf(v, &n) ? QString::number(n) : QString();
}

bool sideFits(double side)
{
    return std::isfinite(side) && side >= 1 && side <= MaxSide;
}

Placement placementOf(const QJsonObject &o)
{
    Placement p;
    const QJsonValue x = o.value(QLatin1String("x")), y = o.value(QLatin1String("y"));
    const QJsonValue w = o.value(QLatin1String("width")), h = o.value(QLatin1String("height"));
    // Position and size count only when all four are finite numbers and both sides lie in
    // 1..MaxSide; otherwise present stays false and the defaults stand.
    if (x.isDouble() && y.isDouble() && w.isDouble() && h.isDouble() && std::isfinite(x.toDouble())
        && std::isfinite(y.toDouble()) && sideFits(w.toDouble()) && sideFits(h.toDouble())) {
        p.present = true;
        p.x = x.toDouble();
        p.y = y.toDouble();
        p.width = w.toDouble();
        p.height = h.toDouble();
    }
    const QJsonValue showName = o.value(QLatin1String("showName"));
    // showName and picture are read even when the geometry was rejected.
    if (showName.isBool())
        p.showName = showName.toBool();
    const QJsonValue picture = o.value(QLatin1String("picture"));
    if (picture.isString())
        p.picture = picture.toString();
    return p;
}

const QLatin1String backgroundsKey("stageBackgrounds");

bool finite(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

bool backgroundSideFits(const QJsonValue &v)
{
    return finite(v) && v.toDouble() >= 1 && v.toDouble() <= MaxBackgroundSide;
}

// The background pictures of one element; broken ones are counted, never guessed.
void readBackgrounds(const QJsonObject &o, Contents *contents)
{
    if (!o.contains(backgroundsKey))
        return;
    // Set even when the value is broken, so the caller can tell a file that had the key from one
    // that did not.
    contents->hasBackgrounds = true;
    const QJsonValue value = o.value(backgroundsKey);
    if (!value.isArray()) {
        ++contents->brokenBackgrounds;
        return;
    }
    for (const QJsonValue &b : value.toArray()) {
        const QJsonObject bo = b.toObject();
        const QJsonValue picture = bo.value(QLatin1String("picture"));
        const QJsonValue x = bo.value(QLatin1String("x")), y = bo.value(QLatin1String("y"));
        const QJsonValue w = bo.value(QLatin1String("width")), h = bo.value(QLatin1String("height"));
        // Entries past MaxBackgrounds are counted as broken as well, so the list never grows
        // beyond that limit.
        if (!b.isObject() || !picture.isString() || picture.toString().isEmpty() || !finite(x) || !finite(y)
            || !backgroundSideFits(w) || !backgroundSideFits(h)
            || contents->backgrounds.size() >= MaxBackgrounds) {
            ++contents->brokenBackgrounds;
            continue;
        }
        contents->backgrounds.append({picture.toString(), x.toDouble(), y.toDouble(), w.toDouble(), h.toDouble()});
    }
}

QJsonArray backgroundsArray(const QList<Background> &backgrounds)
{
    QJsonArray array;
    for (const Background &b : backgrounds) {
        QJsonObject o;
        o.insert(QLatin1String("picture"), b.picture);
        o.insert(QLatin1String("x"), b.x);
        o.insert(QLatin1String("y"), b.y);
        o.insert(QLatin1String("width"), b.width);
        o.insert(QLatin1String("height"), b.height);
        array.append(o);
    }
    return array;
}

// One fixture object; false when its shape is not that of a fixture.
bool readEntry(const QJsonValue &value, int *channelCount, Entry *entry)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();

    const QJsonValue name = o.value(QLatin1String("fixtureName"));
    // A missing name is allowed and reads as an empty string.
    if (!name.isUndefined() && !name.isString())
        return false;
    entry->data.fixtureName = name.toString();
    if (entry->data.fixtureName.size() > MaxNameLength)
        return false;

    const QJsonValue bindings = o.value(QLatin1String("channelBindings"));
    if (!bindings.isUndefined() && !bindings.isObject())
        return false;
    const QJsonObject bindingObject = bindings.toObject();
    for (const QString &key : colourKeys) {
        if (bindingObject.contains(key))
            entry->data.channelBindings.insert(key, integerOr0(bindingObject.value(key)));
    }

    const QJsonValue channels = o.value(QLatin1String("selectedChannels"));
    if (!channels.isUndefined() && !channels.isArray())
        return false;
    const QJsonArray channelArray = channels.toArray();
    *channelCount += channelArray.size();
    if (*channelCount > MaxChannels)
        return false;
    for (const QJsonValue &c : channelArray) {
        if (!c.isObject())
            return false;
        const QJsonObject co = c.toObject();
        ChannelInfo info;
        info.sn = snText(co.value(QLatin1String("sn")));
        info.dmxCH = integerOr0(co.value(QLatin1String("dmxCH")));
        // A remark that is not a string reads as empty.
        info.remark = co.value(QLatin1String("remark")).toString();
        if (info.remark.size() > MaxRemarkLength)
            return false;
        entry->data.selectedChannels.append(info);
    }

    entry->placement = placementOf(o);
    return true;
}

Contents failed(Error error)
{
    Contents c;
    c.error = error;
    return c;
}

} // namespace

QByteArray build(const QList<LightFixture> &fixtures, const QMap<QString, Placement> &placements,
                 const QList<Background> &backgrounds)
{
    QJsonArray array;
    for (const LightFixture &f : fixtures) {
        QJsonObject o;
        o.insert(QLatin1String("fixtureName"), f.name);
        o.insert(QLatin1String("channelBindings"), bindingsObject(f));
        // colorMapping repeats the bindings; parse reads only channelBindings.
        o.insert(QLatin1String("colorMapping"), bindingsObject(f));
        QJsonArray channels;
        for (const DmxChannel &c : f.channels) {
            QJsonObject co;
            co.insert(QLatin1String("sn"), QString::number(c.sn));
            co.insert(QLatin1String("dmxCH"), c.dmxChannel);
            co.insert(QLatin1String("remark"), c.remark);
            channels.append(co);
        }
        o.insert(QLatin1String("selectedChannels"), channels);
        const auto placement = placements.constFind(f.name);
        // Without a present placement no geometry, showName or picture keys are written, and parse
        // then leaves the placement not present.
        if (placement != placements.cend() && placement->present) {
            o.insert(QLatin1String("x"), placement->x);
            o.insert(QLatin1String("y"), placement->y);
            o.insert(QLatin1String("width"), placement->width);
            o.insert(QLatin1String("height"), placement->height);
            o.insert(QLatin1String("showName"), placement->showName);
            o.insert(QLatin1String("picture"), placement->picture);
        }
        // Backgrounds are attached once, to the first fixture object only.
        if (array.isEmpty() && !backgrounds.isEmpty())
            o.insert(backgroundsKey, backgroundsArray(backgrounds));
        array.append(o);
    }
    if (array.isEmpty() && !backgrounds.isEmpty())
        array.append(QJsonObject{{backgroundsKey, backgroundsArray(backgrounds)}});
    return escapeByteOrderMarks(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

Contents parse(const QByteArray &bytes)
{
    // Checked here as well as in read, since parse may be given bytes directly.
    if (bytes.size() > MaxFileSize)
        return failed(Error::TooLarge);
    QJsonParseError parseError;
    const QByteArrayView mark("\xEF\xBB\xBF");
    // One leading mark is dropped before escaping, so only marks inside strings become escapes.
    const QByteArray text = bytes.startsWith(mark) ? bytes.sliced(mark.size()) : bytes;
    const QJsonDocument doc = QJsonDocument::fromJson(escapeByteOrderMarks(text), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray())
        return failed(Error::BadFormat);
    const QJsonArray array = doc.array();
    if (array.size() > MaxFixtures)
        return failed(Error::BadFormat);

    Contents contents;
    QSet<QString> names;
    int channelCount = 0;
    for (const QJsonValue &value : array) {
        // A non-object element gives an empty object here and is then rejected by readEntry.
        const QJsonObject object = value.toObject();
        readBackgrounds(object, &contents);
        // The backgrounds of a stage without fixtures are no fixture.
        if (object.contains(backgroundsKey) && !object.contains(QLatin1String("fixtureName")))
            continue;
        Entry entry;
        // Names key the registry: a second fixture of a name would overwrite the first.
        if (!readEntry(value, &channelCount, &entry) || names.contains(entry.data.fixtureName))
            return failed(Error::BadFormat);
        names.insert(entry.data.fixtureName);
        contents.entries.append(entry);
    }
    return contents;
}

Contents read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Error::CannotOpen);
    // Checked before readAll so an oversized file is never loaded into memory.
    if (file.size() > MaxFileSize)
        return failed(Error::TooLarge);
    return parse(file.readAll());
}

bool write(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed or
    // cancelled write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

LightFixture toLightFixture(const FixtureData &data)
{
    LightFixture f;
    f.name = data.fixtureName;
    for (const ChannelInfo &info : data.selectedChannels) {
        DmxChannel c;
        // When snOf reports failure the SN becomes 0.
        if (!FixtureSync::snOf(info.sn, &c.sn))
            c.sn = 0;
        c.dmxChannel = info.dmxCH;
        c.remark = info.remark;
        f.channels.append(c);
    }
    // A missing key gives -1, the unbound marker that bindingsObject leaves out.
    f.redDmxChannel = data.channelBindings.value(QStringLiteral("Red"), -1);
    f.greenDmxChannel = data.channelBindings.value(QStringLiteral("Green"), -1);
    f.blueDmxChannel = data.channelBindings.value(QStringLiteral("Blue"), -1);
    f.brightnessDmxChannel = data.channelBindings.value(QStringLiteral("Brightness"), -1);
    return f;
}

} // namespace FixtureFile
