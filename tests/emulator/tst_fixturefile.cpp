/*
 * Tests for the fixture file, which turns a list of fixtures plus their stage placements, and
 * optionally stage background pictures, into JSON bytes and reads such bytes back. `build` writes
 * the bytes, and `write` saves them to a path. `parse` and `read` produce a `Contents` holding an
 * error code, the entries (each fixture's data with its placement), the backgrounds and a count of
 * broken ones. `toLightFixture` turns an entry's data back into a fixture. The helpers flatten
 * `Contents` into one string, so each data row checks a whole file with one comparison.
 */
#include "fixturefile.h"

#include <QtTest>

using FixtureFile::Error;

namespace {

// Gives each fixture as "name|sn:dmx:remark ...|Key=value,...|place", with fixtures joined by " ;
// "; the expected strings list bindings in key order, for example Blue before Red.
QString describe(const FixtureFile::Contents &c)
{
    QStringList fixtures;
    for (const FixtureFile::Entry &e : c.entries) {
        QStringList channels, bindings;
        for (const ChannelInfo &ch : e.data.selectedChannels)
            channels << QStringLiteral("%1:%2:%3").arg(ch.sn).arg(ch.dmxCH).arg(ch.remark);
        for (auto it = e.data.channelBindings.cbegin(); it != e.data.channelBindings.cend(); ++it)
            bindings << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
        const FixtureFile::Placement &p = e.placement;
        // A placement that is not present shows as "@-", whatever its coordinates hold.
        QString place = p.present ? QStringLiteral("@%1,%2 %3x%4").arg(p.x).arg(p.y).arg(p.width).arg(p.height)
                                  : QStringLiteral("@-");
        // `trimmed` drops the trailing space left when the picture is empty, so an entry with no
        // placement reads "@- name".
        place += QStringLiteral(" %1 %2").arg(p.showName ? "name" : "noname", p.picture);
        fixtures << QStringLiteral("%1|%2|%3|%4").arg(e.data.fixtureName, channels.join(' '), bindings.join(','),
                                                      place.trimmed());
    }
    return fixtures.join(QLatin1String(" ; "));
}

// The channel value 200 is not expected back: `writtenFileReadsBack` reads the first channel's
// value as 0. Green and blue stay unbound and come back as -1.
LightFixture spot()
{
    LightFixture f;
    f.name = QStringLiteral("Spot");
    f.channels = {{3, 12, QStringLiteral("Front"), 200}, {4, 15, QString(), 0}};
    f.redDmxChannel = 12;
    f.brightnessDmxChannel = 15;
    return f;
}

// The name and remark contain commas and a colon, which are `describe`'s own separators, and both
// colours are bound to one channel, 513.
LightFixture wash()
{
    LightFixture f;
    f.name = QStringLiteral("Wash, left");
    f.channels = {{20, 513, QStringLiteral("Stage: left, front"), 0}};
    f.greenDmxChannel = 513;
    f.blueDmxChannel = 513;
    return f;
}

// Returns empty bytes when the reference file cannot be opened; `buildMatchesExpectedFile` checks
// for that first, so a missing file does not pass as an empty build.
QByteArray expectedFile()
{
    QFile f(QStringLiteral(LUMETRA_TEST_DATA "/fixtures_spot_wash.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Only the wash gets a placement, keyed by fixture name, so the spot reads back as "@-"; the
// fractional y of 40.5 must survive the round trip.
QMap<QString, FixtureFile::Placement> washPlacement()
{
    FixtureFile::Placement p;
    p.present = true;
    p.x = 120;
    p.y = 40.5;
    p.width = 80;
    p.height = 80;
    p.showName = false;
    p.picture = QStringLiteral("/data/pix/wash.png");
    return {{QStringLiteral("Wash, left"), p}};
}

QString describeBackgrounds(const FixtureFile::Contents &c)
{
    QStringList list;
    for (const FixtureFile::Background &b : c.backgrounds)
        list << QStringLiteral("%1@%2,%3 %4x%5").arg(b.picture).arg(b.x).arg(b.y).arg(b.width).arg(b.height);
    return list.join(QLatin1String(" ; "));
}

// Negative and fractional coordinates and sizes, which the round trip must keep exactly.
const QList<FixtureFile::Background> twoBackgrounds = {{QStringLiteral("/data/pix/stage.png"), -20.5, 10, 640, 360.25},
                                                       {QStringLiteral("/data/pix/truss.png"), 300, 0, 20, 900}};

} // namespace

class TestFixtureFile : public QObject
{
    Q_OBJECT

private slots:
    void buildMatchesExpectedFile()
    {
        const QByteArray expected = expectedFile();
        QVERIFY(!expected.isEmpty());
        // Compared byte for byte with the reference file, so formatting and key order matter, not
        // just content.
        QCOMPARE(FixtureFile::build({spot(), wash()}, washPlacement()), expected);
    }

    // Texts opening with U+FEFF are no byte-order mark: "A" and "\uFEFFA" are two fixtures.
    void textsOpeningWithFeffReadBack()
    {
        const QString mark(QChar::ByteOrderMark);
        LightFixture plain = spot();
        plain.name = QStringLiteral("A");
        LightFixture marked = wash();
        marked.name = mark + "A";
        marked.channels[0].remark = mark + "front";
        FixtureFile::Placement p = washPlacement().first();
        p.picture = mark + "/pix.png";
        // Built and parsed again: the marked name must not be taken for the unmarked "A", which
        // would be refused as a duplicate name.
        const FixtureFile::Contents c = FixtureFile::parse(FixtureFile::build({plain, marked}, {{marked.name, p}}));
        QCOMPARE(c.error, Error::None);
        QCOMPARE(c.entries.size(), 2);
        QCOMPARE(c.entries.at(1).data.fixtureName, mark + "A");
        QCOMPARE(c.entries.at(1).data.selectedChannels.at(0).remark, mark + "front");
        QCOMPARE(c.entries.at(1).placement.picture, mark + "/pix.png");
        // A file written before, with the texts' marks unescaped, reads the same; a mark
        // opening the file is skipped.
        const QByteArray raw = "\xEF\xBB\xBF[{\"fixtureName\":\"A\"},{\"fixtureName\":\"\xEF\xBB\xBF" "A\"}]";
        const FixtureFile::Contents old = FixtureFile::parse(raw);
        QCOMPARE(old.error, Error::None);
        QCOMPARE(old.entries.at(1).data.fixtureName, mark + "A");
    }

    void emptyRegistryWritesAnEmptyArray()
    {
        // Even an empty list keeps the reference layout, with brackets on their own lines and a
        // final newline.
        QCOMPARE(FixtureFile::build({}, {}), QByteArray("[\n]\n"));
    }

    void writtenFileReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rig.json"));
        // `write` must save the built bytes unchanged, and `read` must give back the same entries
        // as `parse`.
        QVERIFY(FixtureFile::write(path, FixtureFile::build({spot(), wash()}, washPlacement())));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expectedFile());
        const FixtureFile::Contents c = FixtureFile::read(path);
        QCOMPARE(c.error, Error::None);
        QCOMPARE(describe(c), QStringLiteral("Spot|3:12:Front 4:15:|Brightness=15,Red=12|@- name ; "
                                             "Wash, left|20:513:Stage: left, front|Blue=513,Green=513|"
                                             "@120,40.5 80x80 noname /data/pix/wash.png"));
        // Channel values are not kept in the file, so they come back as 0, and colours with no
        // binding come back as -1.
        const LightFixture back = FixtureFile::toLightFixture(c.entries.at(0).data);
        QCOMPARE(back.channels.size(), 2);
        QCOMPARE(back.channels.at(0).sn, 3);
        QCOMPARE(back.channels.at(0).value, 0);
        QCOMPARE(back.redDmxChannel, 12);
        QCOMPARE(back.greenDmxChannel, -1);
        QCOMPARE(back.blueDmxChannel, -1);
        QCOMPARE(back.brightnessDmxChannel, 15);
    }

    void failedWriteLeavesTheFormerFile()
    {
        QTemporaryDir dir;
        // Saving into a folder that does not exist fails rather than creating it.
        QVERIFY(!FixtureFile::write(dir.filePath(QStringLiteral("missing/rig.json")), "[]"));
        // A folder in the way of the file: the save fails and the folder stays as it was.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("rig.json")));
        QVERIFY(!FixtureFile::write(dir.filePath(QStringLiteral("rig.json")), "[]"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("rig.json"))).isDir());
    }

    void readRefusesMissingAndOversizedFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(FixtureFile::read(dir.filePath(QStringLiteral("none.json"))).error, Error::CannotOpen);
        QFile big(dir.filePath(QStringLiteral("big.json")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // `resize` makes a file one byte over the limit without writing content; the result must
        // be TooLarge rather than BadFormat, so size is checked before the bytes are parsed.
        QVERIFY(big.resize(FixtureFile::MaxFileSize + 1));
        big.close();
        QCOMPARE(FixtureFile::read(big.fileName()).error, Error::TooLarge);
    }

    // Rows with ok false expect BadFormat and no entries at all, so one bad element refuses the
    // whole file.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("fixtures");

        QTest::newRow("empty array") << QByteArray("[]") << true << QString();
        QTest::newRow("not json") << QByteArray("[{") << false << QString();
        QTest::newRow("top level object") << QByteArray(R"({"fixtureName":"A"})") << false << QString();
        // Missing keys are accepted and give empty texts, no channels and no placement.
        QTest::newRow("missing keys") << QByteArray("[{}]") << true << QStringLiteral("|||@- name");
        QTest::newRow("sn as number") << QByteArray(R"([{"fixtureName":"A","selectedChannels":[{"sn":7,"dmxCH":3}]}])")
                                      << true << QStringLiteral("A|7:3:||@- name");
        // An sn that is neither text nor a whole number is kept as an empty text, and a missing
        // dmxCH reads as 0.
        QTest::newRow("sn neither text nor whole number")
            << QByteArray(R"([{"fixtureName":"A","selectedChannels":[{"sn":7.5},{"sn":true}]}])") << true
            << QStringLiteral("A|:0: :0:||@- name");
        QTest::newRow("dmx as text") << QByteArray(R"([{"fixtureName":"A","selectedChannels":[{"sn":"1","dmxCH":"12"}]}])")
                                     << true << QStringLiteral("A|1:0:||@- name");
        // A binding that is not a whole number is kept with 0, while an unknown colour key is
        // dropped.
        QTest::newRow("binding not whole, unknown key dropped")
            << QByteArray(R"([{"fixtureName":"A","channelBindings":{"Red":12.5,"Blue":4,"Amber":9}}])") << true
            << QStringLiteral("A||Blue=4,Red=0|@- name");
        QTest::newRow("colorMapping ignored")
            << QByteArray(R"([{"fixtureName":"A","colorMapping":{"Red":1}}])") << true << QStringLiteral("A|||@- name");
        QTest::newRow("element not an object") << QByteArray(R"([{"fixtureName":"A"}, 3])") << false << QString();
        QTest::newRow("name not text") << QByteArray(R"([{"fixtureName":12}])") << false << QString();
        QTest::newRow("bindings not an object") << QByteArray(R"([{"fixtureName":"A","channelBindings":[1]}])")
                                                << false << QString();
        QTest::newRow("channels not an array") << QByteArray(R"([{"fixtureName":"A","selectedChannels":{}}])")
                                               << false << QString();
        QTest::newRow("channel not an object") << QByteArray(R"([{"fixtureName":"A","selectedChannels":["3"]}])")
                                               << false << QString();
        QTest::newRow("duplicate names") << QByteArray(R"([{"fixtureName":"A"},{"fixtureName":"A"}])") << false
                                         << QString();
        // A name exactly MaxNameLength long passes, and one character more is refused.
        const QByteArray longest(FixtureFile::MaxNameLength, 'n');
        QTest::newRow("longest name") << QByteArray("[{\"fixtureName\":\"" + longest + "\"}]") << true
                                      << QString::fromLatin1(longest + "|||@- name");
        QTest::newRow("name too long") << QByteArray("[{\"fixtureName\":\"" + longest + "n\"}]") << false << QString();
        QTest::newRow("remark too long")
            << QByteArray("[{\"selectedChannels\":[{\"remark\":\"" + QByteArray(FixtureFile::MaxRemarkLength + 1, 'r')
                          + "\"}]}]")
            << false << QString();
        QTest::newRow("stage keys")
            << QByteArray(R"([{"fixtureName":"A","x":-5,"y":7,"width":32.5,"height":32.5,"showName":false,"picture":"p.png"}])")
            << true << QStringLiteral("A|||@-5,7 32.5x32.5 noname p.png");
        // A placement needs all four of x, y, width and height; when any is missing, no placement
        // is present and the picture is not shown.
        QTest::newRow("stage keys partly missing")
            << QByteArray(R"([{"fixtureName":"A","x":5,"y":7,"width":60}])") << true << QStringLiteral("A|||@- name");
        // A width of 0 or a height of 9e9 leaves the placement absent without refusing the file.
        QTest::newRow("size out of range")
            << QByteArray(R"([{"fixtureName":"A","x":5,"y":7,"width":0,"height":9e9}])") << true
            << QStringLiteral("A|||@- name");
        // A text x removes the placement; a text showName leaves the default "name", and a numeric
        // picture is ignored.
        QTest::newRow("stage keys of wrong types")
            << QByteArray(R"([{"fixtureName":"A","x":"5","y":7,"width":60,"height":60,"showName":"no","picture":1}])")
            << true << QStringLiteral("A|||@- name");
    }

    void parse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, fixtures);
        const FixtureFile::Contents c = FixtureFile::parse(json);
        QCOMPARE(c.error, ok ? Error::None : Error::BadFormat);
        QCOMPARE(describe(c), fixtures);
    }

    void backgroundsRoundTrip_data()
    {
        QTest::addColumn<bool>("withFixtures");
        QTest::newRow("with the first fixture") << true;
        QTest::newRow("a stage without fixtures") << false;
    }

    // With no fixtures the backgrounds must still round trip; `brokenBackgroundKeysAreCounted`
    // shows they can sit in an entry with no fixtureName that does not count as a fixture.
    void backgroundsRoundTrip()
    {
        QFETCH(bool, withFixtures);
        const QList<LightFixture> fixtures = withFixtures ? QList<LightFixture>{spot(), wash()} : QList<LightFixture>{};
        const QByteArray bytes = FixtureFile::build(fixtures, washPlacement(), twoBackgrounds);
        const FixtureFile::Contents c = FixtureFile::parse(bytes);
        QCOMPARE(c.error, Error::None);
        QVERIFY(c.hasBackgrounds);
        QCOMPARE(c.brokenBackgrounds, 0);
        QCOMPARE(describeBackgrounds(c), QStringLiteral("/data/pix/stage.png@-20.5,10 640x360.25 ; "
                                                        "/data/pix/truss.png@300,0 20x900"));
        // The backgrounds change nothing about the fixtures, and go nowhere else.
        QCOMPARE(describe(c), describe(FixtureFile::parse(FixtureFile::build(fixtures, washPlacement()))));
        // The key must appear exactly once, however many fixtures there are.
        QCOMPARE(bytes.count("stageBackgrounds"), 1);
    }

    void fileWithoutBackgroundsSaysNothingOfThem()
    {
        // Reading a file without the key leaves hasBackgrounds false, unlike an empty list, which
        // sets it.
        const FixtureFile::Contents c = FixtureFile::parse(expectedFile());
        QCOMPARE(c.error, Error::None);
        QCOMPARE(c.entries.size(), 2);
        QVERIFY(!c.hasBackgrounds);
        QVERIFY(c.backgrounds.isEmpty());
        QCOMPARE(c.brokenBackgrounds, 0);
        // No pictures, no key: the file is as it was before backgrounds were kept.
        QCOMPARE(FixtureFile::build({spot(), wash()}, washPlacement(), {}), expectedFile());
    }

    // Each row gives the backgrounds kept, the number found broken and the number of fixtures; a
    // bad entry is counted and skipped while the good ones beside it are kept.
    void brokenBackgroundKeysAreCounted_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("backgrounds");
        QTest::addColumn<int>("broken");
        QTest::addColumn<int>("fixtures");
        const QByteArray good = R"({"picture":"/p/a.png","x":1,"y":2,"width":30,"height":40})";
        QTest::newRow("not an array") << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":{}}])") << QString() << 1 << 1;
        QTest::newRow("entry not an object")
            << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[3,)" + good + "]}]") << "/p/a.png@1,2 30x40" << 1 << 1;
        QTest::newRow("picture missing")
            << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[{"x":1,"y":2,"width":30,"height":40}]}])")
            << QString() << 1 << 1;
        QTest::newRow("size as text")
            << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[{"picture":"/p/a.png","x":1,"y":2,"width":"30","height":40}]}])")
            << QString() << 1 << 1;
        QTest::newRow("size zero")
            << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[{"picture":"/p/a.png","x":1,"y":2,"width":0,"height":40}]}])")
            << QString() << 1 << 1;
        QTest::newRow("size beyond any stage")
            << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[{"picture":"/p/a.png","x":1,"y":2,"width":1e9,"height":40}]}])")
            << QString() << 1 << 1;
        QTest::newRow("holder of a stage without fixtures") << QByteArray("[{\"stageBackgrounds\":[" + good + "]}]")
                                                            << "/p/a.png@1,2 30x40" << 0 << 0;
        // An empty list sets hasBackgrounds with nothing broken.
        QTest::newRow("empty list") << QByteArray(R"([{"fixtureName":"A","stageBackgrounds":[]}])") << QString() << 0 << 1;
    }

    void brokenBackgroundKeysAreCounted()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, backgrounds);
        QFETCH(int, broken);
        QFETCH(int, fixtures);
        const FixtureFile::Contents c = FixtureFile::parse(json);
        // Broken backgrounds never cost the fixtures.
        QCOMPARE(c.error, Error::None);
        QCOMPARE(c.entries.size(), fixtures);
        QVERIFY(c.hasBackgrounds);
        QCOMPARE(describeBackgrounds(c), backgrounds);
        QCOMPARE(c.brokenBackgrounds, broken);
    }

    // Two fixtures of MaxChannels / 2 + 1 channels each exceed MaxChannels in total, so the
    // channel limit counts across all fixtures rather than per fixture.
    void refusesMoreFixturesOrChannelsThanRules_data()
    {
        QTest::addColumn<int>("fixtures");
        QTest::addColumn<int>("channelsEach");
        QTest::addColumn<bool>("ok");
        QTest::newRow("every rule a fixture") << FixtureFile::MaxFixtures << 1 << true;
        QTest::newRow("one fixture too many") << FixtureFile::MaxFixtures + 1 << 0 << false;
        QTest::newRow("one channel too many") << 2 << FixtureFile::MaxChannels / 2 + 1 << false;
    }

    void refusesMoreFixturesOrChannelsThanRules()
    {
        QFETCH(int, fixtures);
        QFETCH(int, channelsEach);
        QFETCH(bool, ok);
        QJsonArray array;
        QJsonArray channels;
        for (int c = 0; c < channelsEach; ++c)
            channels.append(QJsonObject{{"sn", "1"}, {"dmxCH", 1}, {"remark", ""}});
        for (int i = 0; i < fixtures; ++i)
            array.append(QJsonObject{{"fixtureName", QString::number(i)}, {"selectedChannels", channels}});
        const FixtureFile::Contents c = FixtureFile::parse(QJsonDocument(array).toJson());
        QCOMPARE(c.error, ok ? Error::None : Error::BadFormat);
        // A refused file yields no entries, not the ones that fitted under the limit.
        QCOMPARE(c.entries.size(), ok ? fixtures : 0);
    }

    // An sn text that is empty or not a number becomes 0, while the DMX channel and the binding
    // are still kept.
    void snTextsOfNoNumberRegisterAsZero()
    {
        FixtureData d;
        d.fixtureName = QStringLiteral("A");
        d.selectedChannels = {{QString(), 5, QStringLiteral("x")}, {QStringLiteral("abc"), 6, QString()}};
        d.channelBindings = {{QStringLiteral("Blue"), 6}};
        const LightFixture f = FixtureFile::toLightFixture(d);
        QCOMPARE(f.channels.at(0).sn, 0);
        QCOMPARE(f.channels.at(1).sn, 0);
        QCOMPARE(f.channels.at(1).dmxChannel, 6);
        QCOMPARE(f.blueDmxChannel, 6);
        QCOMPARE(f.redDmxChannel, -1);
    }
};

QTEST_APPLESS_MAIN(TestFixtureFile)
#include "tst_fixturefile.moc"
