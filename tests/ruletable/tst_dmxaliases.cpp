/*
 * Tests DmxAliases, which reads a byte file of one alias per line into a list indexed by channel
 * minus one and writes it back. It also builds grid cell texts of the form "12-Spot" that
 * channelOf and relabelledCell read back to a channel. The parse rows fix line-end, UTF-8,
 * overlong-line and bad-byte handling, a seeded random sweep checks that any input yields whole
 * text, and the round-trip rows check that serialize keeps whatever parse produced. The remaining
 * data-driven tests pin number extraction and the editor list built from the aliases.
 */
#include "dmxaliases.h"
#include "utf8text.h"

#include <QRandomGenerator>

#include <QTest>

namespace {

// Builds a list with one alias at a 1-based channel, relying on emptyList holding at least that
// many entries; channel 1024, used below, writes the last index, 1023.
QStringList withAlias(int channel, const QString &alias)
{
    QStringList list = DmxAliases::emptyList();
    list[channel - 1] = alias;
    return list;
}

} // namespace

class TestDmxAliases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void parseReadsUtf8Only_data();
    void parseReadsUtf8Only();
    void parseNeverYieldsBrokenText();
    void serializeWritesOneLineEach();
    void whatIsReadSavesAndReadsBackTheSame_data();
    void whatIsReadSavesAndReadsBackTheSame();
    void cellText_data();
    void cellText();
    void firstDigitRun_data();
    void firstDigitRun();
    void channelOf_data();
    void channelOf();
    void relabelledCell_data();
    void relabelledCell();
    void editorItems();
};

void TestDmxAliases::parse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("aliases");
    // An empty file yields an empty list rather than one entry per channel, which is why cellText
    // and relabelledCell have "no list" rows.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("lines ending in LF") << QByteArray("Front\nBack\n") << QStringList{"Front", "Back"};
    QTest::newRow("last line without end") << QByteArray("Front\nBack") << QStringList{"Front", "Back"};
    // Only a line's position gives an alias its channel, so blank lines must stay as empty entries
    // to keep "Spot" on channel 3.
    QTest::newRow("empty lines keep their channel") << QByteArray("\n\nSpot\n") << QStringList{"", "", "Spot"};
    QTest::newRow("CRLF") << QByteArray("Front\r\nBack\r\n") << QStringList{"Front", "Back"};
    QTest::newRow("UTF-8") << QByteArray("B\xC3\xBChne\n") << QStringList{QStringLiteral("B\u00FChne")};
    QTest::newRow("a lone line end") << QByteArray("\n") << QStringList{""};
    // The 5000-byte line is cut to the 1024 characters shown, and the cut does not spill into the
    // next line, which still gives "Back" on channel 2.
    QTest::newRow("an overlong alias is cut")
        << QByteArray(5000, 'x') + "\nBack\n" << QStringList{QString(1024, QLatin1Char('x')), "Back"};
    // Each four-byte sequence decodes to two UTF-16 units, so "a" plus 511 of them is 1 + 1022 =
    // 1023 units. A 512th would need 1025, past the 1024 limit, so the expected text stops one
    // unit short rather than keep half a pair.
    QTest::newRow("the cut never splits a character")
        << QByteArray("a") + QByteArray(2000, '\0').replace(QByteArray(1, '\0'), QByteArray("\xF0\x9F\x8E\xB5")) + "\n"
        << QStringList{QStringLiteral("a") + QString::fromUtf8(QByteArray(511, '\0').replace(QByteArray(1, '\0'), QByteArray("\xF0\x9F\x8E\xB5")))};
}

void TestDmxAliases::parse()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, aliases);
    QCOMPARE(DmxAliases::parse(data), aliases);
}

void TestDmxAliases::parseReadsUtf8Only_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("aliases");
    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("UTF-8 byte-order mark skipped") << QByteArray("\xEF\xBB\xBF" "Front\nBack\n") << QStringList{"Front", "Back"};
    // The explicit length 10 keeps the embedded zero bytes. Each of the first two bytes becomes
    // its own replacement character, and lines split only at the 0x0A byte. The CR survives
    // because a zero byte, not the line feed, follows it.
    QTest::newRow("UTF-16 is not decoded as such")
        << QByteArray("\xFF\xFE" "F\0\r\0\n\0" "B\0", 10)
        << QStringList{bad + bad + QString::fromLatin1("F\0\r\0", 4), QString::fromLatin1("\0B\0", 3)};
    // Each of the three bytes becomes its own replacement character, so no lone surrogate reaches
    // the QString.
    QTest::newRow("encoded surrogate") << QByteArray("a\xED\xA0\x80" "b\n") << QStringList{"a" + bad + bad + bad + "b"};
    QTest::newRow("invalid byte") << QByteArray("Sp\xFFot\n") << QStringList{"Sp" + bad + "ot"};
}

void TestDmxAliases::parseReadsUtf8Only()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, aliases);
    QCOMPARE(DmxAliases::parse(data), aliases);
    // Only the byte-order mark row is UTF-8 throughout; the others must be reported.
    QCOMPARE(Utf8Text::isValid(data), QByteArray(QTest::currentDataTag()).contains("mark"));
}

// Whatever bytes the file holds, each alias is whole text and its cells name their channel.
void TestDmxAliases::parseNeverYieldsBrokenText()
{
    // A fixed seed makes every run feed the same 400 inputs, so a failure reported by its index
    // can be reproduced.
    QRandomGenerator random(20261212);
    static const QByteArrayList starts = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", "\x00\x00\xFE\xFF"};
    for (int i = 0; i < 400; ++i) {
        // The prefixes cycle with i, so each of the five opens 80 inputs; they include the
        // byte-order marks that the rows above treat specially.
        QByteArray data = starts.at(i % starts.size());
        const int size = random.bounded(600);
        for (int k = 0; k < size; ++k)
            data += char(random.bounded(8) == 0 ? '\n' : random.bounded(256));
        const QStringList aliases = DmxAliases::parse(data);
        // Stops at whichever ends first, the parsed list or the channel count, since cellText is
        // checked only for real channels.
        for (int channel = 1; channel <= aliases.size() && channel <= DmxAliases::ChannelCount; ++channel) {
            const QString &alias = aliases.at(channel - 1);
            QVERIFY2(!Utf8Text::hasUnpairedSurrogate(alias), qPrintable(QString::number(i)));
            QVERIFY(alias.size() <= DmxAliases::MaxAliasLength);
            // The cell text built from any alias, however odd, must still lead back to its own
            // channel.
            QCOMPARE(DmxAliases::channelOf(DmxAliases::cellText(channel, aliases)), channel);
        }
    }
}

void TestDmxAliases::serializeWritesOneLineEach()
{
    // Each entry is written as UTF-8 followed by one line feed, the last included, and an empty
    // entry is a bare line feed.
    QCOMPARE(DmxAliases::serialize({"Front", "", QStringLiteral("B\u00FChne")}), QByteArray("Front\n\nB\xC3\xBChne\n"));
    const QStringList full = withAlias(1024, "Last");
    const QByteArray data = DmxAliases::serialize(full);
    // The 1023 empty entries before "Last" must survive as blank lines for parse to return the
    // same list.
    QCOMPARE(data.count('\n'), 1024);
    QCOMPARE(DmxAliases::parse(data), full);
}

void TestDmxAliases::whatIsReadSavesAndReadsBackTheSame_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("aliases");
    const QString mark(QChar::ByteOrderMark);
    // Only the CR directly before the line feed belongs to the line end, so "A\r\r\n" keeps one
    // CR. Because "A\r" followed by a plain line feed would read back as "A", serialize must write
    // this CR in a form parse keeps.
    QTest::newRow("an alias ending in CR") << QByteArray("A\r\r\n") << QStringList{"A\r"};
    QTest::newRow("CR LF and CR CR LF lines") << QByteArray("A\r\nB\r\r\nC\n") << QStringList{"A", "B\r", "C"};
    // Only the first leading byte-order mark is skipped; the second is kept as U+FEFF, and saving
    // must not let it be taken for a file mark when read again.
    QTest::newRow("U+FEFF after the byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A\n") << QStringList{mark + "A"};
    // A mark at the start of a later line is ordinary text and is not skipped.
    QTest::newRow("U+FEFF opening a later line") << QByteArray("A\n\xEF\xBB\xBF" "A\n") << QStringList{"A", mark + "A"};
}

// Saving what was read and reading it again gives what was read.
void TestDmxAliases::whatIsReadSavesAndReadsBackTheSame()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, aliases);
    QCOMPARE(DmxAliases::parse(file), aliases);
    QCOMPARE(DmxAliases::parse(DmxAliases::serialize(aliases)), aliases);
}

void TestDmxAliases::cellText_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("text");
    // An alias gives "channel-alias". A missing entry, a too-short list or an empty list gives the
    // bare channel number.
    QTest::newRow("alias") << 12 << withAlias(12, "Spot") << "12-Spot";
    QTest::newRow("no alias") << 13 << withAlias(12, "Spot") << "13";
    QTest::newRow("list too short") << 13 << QStringList(12, "x") << "13";
    QTest::newRow("no list") << 1 << QStringList() << "1";
    QTest::newRow("last channel") << 1024 << withAlias(1024, "Haze") << "1024-Haze";
}

void TestDmxAliases::cellText()
{
    QFETCH(int, channel);
    QFETCH(QStringList, aliases);
    QFETCH(QString, text);
    QCOMPARE(DmxAliases::cellText(channel, aliases), text);
}

void TestDmxAliases::firstDigitRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // firstDigitRun returns the first run of digits anywhere in the text. It returns -1 when there
    // is none or the run does not fit an int, as with eleven nines.
    QTest::newRow("plain") << "1023" << 1023;
    QTest::newRow("alias form") << "12-Par 64" << 12;
    QTest::newRow("after letters") << "ch7" << 7;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("no digits") << "Spot" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("too long") << "99999999999" << -1;
}

void TestDmxAliases::firstDigitRun()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(DmxAliases::firstDigitRun(text), number);
}

void TestDmxAliases::channelOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("channel");
    // channelOf accepts only digits at the start, ending at a dash or the end of text, so anything
    // after the first dash is alias. A text opening with a dash takes the first digit run after
    // it, and every failure gives 0, not -1.
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("alias") << "12-Front" << 12;
    QTest::newRow("alias with a dash") << "12-Front-Left" << 12;
    QTest::newRow("alias with digits") << "300-Spot 2" << 300;
    QTest::newRow("alias of digits") << "5-3" << 5;
    QTest::newRow("digits after a leading dash") << "-Par 64" << 64;
    QTest::newRow("dash and no digits") << "-Spot" << 0;
    QTest::newRow("not a number") << "Spot" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("digits behind letters without a dash") << "ch7" << 0;
    QTest::newRow("too long a number") << "99999999999-x" << 0;
}

void TestDmxAliases::channelOf()
{
    QFETCH(QString, text);
    QFETCH(int, channel);
    QCOMPARE(DmxAliases::channelOf(text), channel);
}

void TestDmxAliases::relabelledCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<QString>("relabelled");
    // The channel comes from the text, and the alias part is replaced by that channel's entry or
    // dropped when the entry is empty. The text stays as it is when there is no list, the list is
    // too short, or the channel is 0 or beyond 1024.
    QTest::newRow("gains its alias") << "12" << withAlias(12, "Spot") << "12-Spot";
    QTest::newRow("cleared alias turns back") << "12-Spot" << DmxAliases::emptyList() << "12";
    QTest::newRow("renamed") << "12-Old" << withAlias(12, "Spot") << "12-Spot";
    QTest::newRow("alias with dash and digits") << "12-Par-64" << withAlias(12, "Spot") << "12-Spot";
    QTest::newRow("no list leaves it") << "12-Spot" << QStringList() << "12-Spot";
    QTest::newRow("list too short leaves it") << "12" << QStringList(5, "x") << "12";
    QTest::newRow("no channel leaves it") << "Spot" << withAlias(12, "Spot") << "Spot";
    QTest::newRow("channel 0 leaves it") << "0" << withAlias(12, "Spot") << "0";
    QTest::newRow("past the last channel") << "1025" << withAlias(12, "Spot") << "1025";
}

void TestDmxAliases::relabelledCell()
{
    QFETCH(QString, text);
    QFETCH(QStringList, aliases);
    QFETCH(QString, relabelled);
    QCOMPARE(DmxAliases::relabelledCell(text, aliases), relabelled);
}

void TestDmxAliases::editorItems()
{
    // One item per channel from 1 to 1024, each in cellText form, so index 11 is channel 12; an
    // empty alias list still yields the numbered items.
    const QStringList items = DmxAliases::editorItems(withAlias(12, "Spot"));
    QCOMPARE(items.size(), 1024);
    QCOMPARE(items.first(), QStringLiteral("1"));
    QCOMPARE(items.at(11), QStringLiteral("12-Spot"));
    QCOMPARE(items.last(), QStringLiteral("1024"));
    QCOMPARE(DmxAliases::editorItems({}).at(11), QStringLiteral("12"));
}

// No application object is created, since these tests handle only strings and byte arrays.
QTEST_APPLESS_MAIN(TestDmxAliases)
#include "tst_dmxaliases.moc"
