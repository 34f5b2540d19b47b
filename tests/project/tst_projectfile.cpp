/*
 * Tests ProjectFile, which joins an [Aliases] remark section, a table stream from TableStream and
 * one alias line per channel into one byte array, and parses such bytes back into Contents. The
 * rows fix the layout that build writes and how parse finds the stream by its start and end text.
 * They also cover when parse reports NoStream or BadStream, the limits it puts on remark and alias
 * lines, and that reading, saving and reading again gives the same remarks and aliases. A seeded
 * damage routine feeds parse many broken files and checks that every result stays within those
 * limits.
 */
#include "projectfile.h"
#include "ruletable.h"
#include "tablestream.h"
#include "utf8text.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The stream every test uses, built from three fixed records. As the file layout shows, it ends
// with the end text and one NUL byte, and parse returns it without that NUL.
QByteArray sampleStream()
{
    return TableStream::build({QByteArray::fromHex("903C001C00000000"), QByteArray(8, '\0'),
                               QByteArray::fromHex("B1070032FF140A00")});
}

// The default section holds one filled and one empty remark line. Rows can pass other lines to go
// after the header.
QByteArray remarkSection(const QByteArray &lines = "alias0=Blue wash\nalias1=\n")
{
    return "[Aliases]\n" + lines;
}

// Returns a list of size empty strings with the first one set. Size 0 gives an empty list.
QStringList aliasList(int size, const QString &first = QString())
{
    QStringList list(size);
    if (size > 0)
        list[0] = first;
    return list;
}

// A project file damaged at a few random places: cut short, bytes overwritten, pieces of
// its own layout or long runs put in.
QByteArray damaged(QRandomGenerator &random, QByteArray file)
{
    // The pieces imitate parts of the layout: line ends, a NUL, the header, an alias key and the
    // stream's start and end texts. The rest are invalid or incomplete UTF-8 sequences and a
    // byte-order mark.
    static const QByteArrayList pieces = {"\n", QByteArray(1, '\0'), "\r\n", "=", "alias12=", "[Aliases]\n",
                                          "\ndownload request", "end of data", "\xff\xfe", "\xe2\x9a", "\xed\xb0\x80", "\xef\xbb\xbf"};
    // Makes one to four changes per file. The loop stops early once truncation empties the file,
    // because choosing a position needs at least one byte.
    const int changes = 1 + random.bounded(4);
    for (int i = 0; i < changes && !file.isEmpty(); ++i) {
        const int at = random.bounded(int(file.size()));
        switch (random.bounded(4)) {
        case 0:
            file.truncate(at);
            break;
        case 1:
            file[at] = char(random.bounded(256));
            break;
        case 2:
            file.insert(at, pieces.at(random.bounded(pieces.size())));
            break;
        default:
            // Inserts a run of one random byte, up to three times the remark limit long, which can
            // push a line past MaxRemarkLineLength.
            file.insert(at, QByteArray(random.bounded(3 * ProjectFile::MaxRemarkLineLength), char(random.bounded(256))));
            break;
        }
    }
    return file;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildLaysOutTheFile();
    void buildKeepsEveryEntryOnOneLine();
    void buildWritesALineForEveryChannel_data();
    void buildWritesALineForEveryChannel();
    void parse_data();
    void parse();
    void remarksSurviveASaveAndALoad();
    void remarksReadSaveAndReadBackTheSame_data();
    void remarksReadSaveAndReadBackTheSame();
    void aliasesReadSaveAndReadBackTheSame_data();
    void aliasesReadSaveAndReadBackTheSame();
    void damagedFilesStayBounded_data();
    void damagedFilesStayBounded();
};

void TestProjectFile::buildLaysOutTheFile()
{
    const QByteArray stream = sampleStream();
    // Keys are rule rows, and only the given rows are written, in row order, with the text as
    // UTF-8.
    const QMap<int, QString> remarks = {{0, "Blue wash"}, {1, ""}, {3071, "läuft"}};
    const QByteArray file = ProjectFile::build(remarks, stream, {"Front", "", "Spot 2"});
    const QByteArray head = "[Aliases]\nalias0=Blue wash\nalias1=\nalias3071=l\xc3\xa4uft\n";
    QVERIFY(file.startsWith(head));
    // The stream follows the remarks unchanged.
    QCOMPARE(file.mid(head.size(), stream.size()), stream);
    // After the stream comes a newline, then one line per channel: the three given aliases plus
    // 1021 empty lines make up the 1024 channel lines.
    QCOMPARE(file.mid(head.size() + stream.size()), "\nFront\n\nSpot 2\n" + QByteArray(1021, '\n'));
}

void TestProjectFile::buildWritesALineForEveryChannel_data()
{
    QTest::addColumn<int>("listSize");
    QTest::newRow("empty aliases file") << 0;
    // 1100 entries show that lines beyond AliasCount are dropped. 0 entries show that missing
    // aliases are written as empty lines.
    QTest::newRow("lines past the last channel") << 1100;
}

void TestProjectFile::buildWritesALineForEveryChannel()
{
    QFETCH(int, listSize);
    const QStringList aliases = aliasList(listSize, "Front");
    const QByteArray stream = sampleStream();
    const QByteArray file = ProjectFile::build({}, stream, aliases);
    const QByteArray section = file.mid(file.indexOf(stream) + stream.size());
    // One newline separates the stream, plus one newline for each channel line.
    QCOMPARE(section.count('\n'), 1 + ProjectFile::AliasCount);
    QVERIFY(section.startsWith(listSize > 0 ? "\nFront\n\n" : "\n\n\n"));
}

void TestProjectFile::buildKeepsEveryEntryOnOneLine()
{
    const QByteArray file = ProjectFile::build({{4, "two\nlines\r\ndownload request"}}, sampleStream(), {"a\nb"});
    // Line breaks in a remark become spaces (CR LF becomes two) so the entry stays on one line.
    // The stream's own start text right after it is still found.
    QVERIFY(file.startsWith("[Aliases]\nalias4=two lines  download request\ndownload request"));
    // The alias "a\nb" is likewise written as "a b", followed by the 1023 empty channel lines.
    QVERIFY(file.endsWith(QByteArrayLiteral("end of data\0\na b\n") + QByteArray(1023, '\n')));
    const ProjectFile::Contents contents = ProjectFile::parse(file);
    QCOMPARE(contents.error, ProjectFile::Error::None);
    QCOMPARE(contents.aliases.first(), QStringLiteral("a b"));
}

void TestProjectFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("remarkText");
    QTest::addColumn<bool>("hasAliases");
    QTest::addColumn<QStringList>("aliases"); // the first entries; the rest are empty

    const QByteArray stream = sampleStream();
    // The stream without its last byte: what parse returns, and also a file that ends right at the
    // end text.
    const QByteArray withoutZero = stream.chopped(1);
    const int none = int(ProjectFile::Error::None);
    const int noStream = int(ProjectFile::Error::NoStream);
    const int badStream = int(ProjectFile::Error::BadStream);
    const QString remarks = QString::fromUtf8(remarkSection());

    // Each row gives the file bytes, the expected error, the remark text before the stream,
    // whether an alias section was found, and the first alias entries.
    QTest::newRow("whole file") << remarkSection() + stream + "\nFront\n\nSpot\n"
                                << none << remarks << true << QStringList{"Front", "", "Spot"};
    // With no newline after the stream there is no alias section, so hasAliases is false.
    QTest::newRow("ends right after the stream") << remarkSection() + stream << none << remarks << false << QStringList();
    QTest::newRow("ends after end of data") << remarkSection() + withoutZero << none << remarks << false << QStringList();
    QTest::newRow("stream at the very start") << stream + "\nFront\n" << none << QString() << true << QStringList{"Front"};
    QTest::newRow("empty alias section") << remarkSection() + stream + "\n" << none << remarks << true << QStringList();
    QTest::newRow("alias section cut in a line") << remarkSection() + stream + "\nFront\nSp"
                                                 << none << remarks << true << QStringList{"Front", "Sp"};
    QTest::newRow("CR LF alias lines") << remarkSection() + stream + "\nFront\r\nSpot\r\n"
                                       << none << remarks << true << QStringList{"Front", "Spot"};
    // The alias section must begin with a newline straight after the stream. Any other byte there
    // means there are no aliases.
    QTest::newRow("other bytes after the stream are not aliases") << remarkSection() + stream + "xyz\nFront\n"
                                                                  << none << remarks << false << QStringList();
    // The start text inside a remark line is not taken for the stream when the real stream
    // follows.
    QTest::newRow("remark mentioning the start text")
        << remarkSection("alias0=send download request first\n") + stream + "\n"
        << none << QStringLiteral("[Aliases]\nalias0=send download request first\n") << true << QStringList();
    QTest::newRow("remark mentioning the end text")
        << remarkSection("alias0=end of data\n") + stream << none
        << QStringLiteral("[Aliases]\nalias0=end of data\n") << false << QStringList();
    // A start text found only within a remark line counts as no stream at all, not as a damaged
    // one.
    QTest::newRow("start text only inside a remark")
        << remarkSection("alias0=download request\n") << noStream << QString() << false << QStringList();
    const QByteArray longAlias(ProjectFile::MaxAliasLength + 100, 'A');
    // A too-long alias is cut to MaxAliasLength, and the lines after it keep their places.
    QTest::newRow("over-long alias is cut") << remarkSection() + stream + "\nFront\n" + longAlias + "\nSpot\n"
        << none << remarks << true << QStringList{"Front", longAlias.left(ProjectFile::MaxAliasLength), "Spot"};
    const QString smiley = QStringLiteral("\U0001F600");
    // MaxAliasLength - 1 letters plus a character of two UTF-16 units would pass the limit by one.
    // The whole character is dropped instead of keeping half of it.
    QTest::newRow("an alias is never cut inside a character")
        << remarkSection() + stream + "\n" + QByteArray(ProjectFile::MaxAliasLength - 1, 'A') + smiley.toUtf8() + "\n"
        << none << remarks << true << QStringList{QString(ProjectFile::MaxAliasLength - 1, 'A')};
    const QByteArray longRemark(ProjectFile::MaxRemarkLineLength, 'r');
    // The line is cut so that it is MaxRemarkLineLength long including its key: 7 characters for
    // "alias0=" plus MaxRemarkLineLength - 7 of the remark.
    QTest::newRow("over-long remark line is cut")
        << remarkSection("alias0=" + longRemark + "\nalias1=x\n") + stream << none
        << "[Aliases]\nalias0=" + QString(longRemark).left(ProjectFile::MaxRemarkLineLength - 7) + "\nalias1=x\n"
        << false << QStringList();
    // Remark bytes are kept as read, NUL, CR and empty lines included. Only the invalid byte 0xFF
    // becomes U+FFFD.
    QTest::newRow("remark lines keep their bytes")
        << remarkSection(QByteArrayLiteral("alias0=a\0b \xff\r\n\n\nalias1=\xe2\x9a\xa1\n")) + stream << none
        << QStringLiteral("[Aliases]\nalias0=a") + QChar(0) + QStringLiteral("b \uFFFD\r\n\n\nalias1=\u26A1\n")
        << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << noStream << QString() << false << QStringList();
    // A stream cut short after its start is BadStream, and the remark text is then empty as well.
    QTest::newRow("cut after the header") << remarkSection() + stream.left(256) << badStream << QString() << false << QStringList();
    // Drops the eleven bytes of the end text and puts back all of it but its last letter.
    QTest::newRow("no end marker") << remarkSection() + withoutZero.chopped(11) + "end of dat" << badStream
                                   << QString() << false << QStringList();
    // An end text in the middle of the stream gives BadStream instead of ending the stream early.
    QTest::newRow("end marker too early") << remarkSection() + stream.left(300) + "end of data" + stream.mid(300)
                                          << badStream << QString() << false << QStringList();
}

void TestProjectFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(QString, remarkText);
    QFETCH(bool, hasAliases);
    QFETCH(QStringList, aliases);

    const ProjectFile::Contents contents = ProjectFile::parse(bytes);
    QCOMPARE(int(contents.error), error);
    QCOMPARE(contents.remarkText, remarkText);
    QCOMPARE(contents.hasAliases, hasAliases);
    // On success the stream is the sample without its last byte. On any error it is empty.
    if (error == int(ProjectFile::Error::None))
        QCOMPARE(contents.stream, sampleStream().chopped(1));
    else
        QVERIFY(contents.stream.isEmpty());
    if (!hasAliases) {
        QVERIFY(contents.aliases.isEmpty());
        return;
    }
    // A found alias section always has AliasCount entries, padded with empty ones.
    QCOMPARE(contents.aliases.size(), ProjectFile::AliasCount);
    QCOMPARE(contents.aliases.first(aliases.size()), aliases);
    for (qsizetype i = aliases.size(); i < contents.aliases.size(); ++i)
        QVERIFY(contents.aliases.at(i).isEmpty());
}

void TestProjectFile::remarksSurviveASaveAndALoad()
{
    QMap<int, QString> remarks;
    // Every row from 0 to RowCount - 1 gets an entry, empty ones included, so the list from
    // parseRemarks must match in full.
    for (int r = 0; r < RuleTable::RowCount; ++r)
        remarks.insert(r, QString());
    remarks[0] = "ratio=2";
    remarks[7] = "Wash = blue = warm";
    remarks[3071] = "Strobe ⚡";
    QStringList aliases = aliasList(1100, "Front");
    aliases[1023] = "Last";
    aliases[1024] = "beyond the channels";

    const ProjectFile::Contents contents = ProjectFile::parse(ProjectFile::build(remarks, sampleStream(), aliases));
    QCOMPARE(contents.error, ProjectFile::Error::None);
    bool usable = false;
    // QMap values come in key order, so they line up with the row-indexed list that parseRemarks
    // returns.
    QCOMPARE(RuleTable::parseRemarks(contents.remarkText, &usable), QStringList(remarks.values()));
    QVERIFY(usable);
    // Entries beyond the channels are not saved, so only the first AliasCount come back.
    QCOMPARE(contents.aliases, aliases.first(ProjectFile::AliasCount));
}

void TestProjectFile::remarksReadSaveAndReadBackTheSame_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("remark");
    // Found by the project file fuzz target: a CR inside a remark is written as a space.
    QTest::newRow("a CR inside a remark") << QByteArray::fromHex("616c696173323d7374720d0065") << 2
                                          << QString::fromUtf16(u"str \0e", 6);
    // The CRs ending a remark line are dropped, not turned into spaces.
    QTest::newRow("CRs ending a remark line") << QByteArray("alias0=A\r\r\n") << 0 << QStringLiteral("A");
}

// A project file's remarks, saved and read again, are what was read.
void TestProjectFile::remarksReadSaveAndReadBackTheSame()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, row);
    QFETCH(QString, remark);
    const ProjectFile::Contents first = ProjectFile::parse(remarkSection(lines + '\n') + sampleStream() + "\n");
    QCOMPARE(first.error, ProjectFile::Error::None);
    const QStringList remarks = RuleTable::parseRemarks(first.remarkText);
    QCOMPARE(remarks.at(row), remark);
    // Only non-empty rows are passed to build, yet the empty ones must still come back as empty.
    QMap<int, QString> byRow;
    for (int r = 0; r < remarks.size(); ++r) {
        if (!remarks.at(r).isEmpty())
            byRow.insert(r, remarks.at(r));
    }
    // The aliases are saved as they were read, so this round trip carries them too.
    const ProjectFile::Contents again = ProjectFile::parse(ProjectFile::build(byRow, sampleStream(), first.aliases));
    QCOMPARE(RuleTable::parseRemarks(again.remarkText), remarks);
}

void TestProjectFile::aliasesReadSaveAndReadBackTheSame_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("aliases");
    const QString mark(QChar::ByteOrderMark);
    QTest::newRow("U+FEFF opening alias lines")
        << QByteArray("A\n\xEF\xBB\xBF" "A\n\xEF\xBB\xBF\n") << QStringList{"A", mark + "A", mark};
    // A CR just before CR LF becomes a space, while the CR LF itself ends the line.
    QTest::newRow("an alias ending in CR") << QByteArray("A\r\r\nB\r\n") << QStringList{"A ", "B"};
    QTest::newRow("a CR inside an alias") << QByteArray("A\rB\n") << QStringList{"A B"};
}

// A project file's aliases, saved and read again, are what was read.
void TestProjectFile::aliasesReadSaveAndReadBackTheSame()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, aliases);
    const ProjectFile::Contents first = ProjectFile::parse(remarkSection() + sampleStream() + "\n" + lines);
    QCOMPARE(first.error, ProjectFile::Error::None);
    QCOMPARE(first.aliases.first(aliases.size()), aliases);
    // The save has no remarks, so only the aliases are compared.
    const ProjectFile::Contents again = ProjectFile::parse(ProjectFile::build({}, sampleStream(), first.aliases));
    QCOMPARE(again.aliases, first.aliases);
}

void TestProjectFile::damagedFilesStayBounded_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make every damaged file the same on each run, so a failure can be repeated.
    for (const quint32 seed : {3u, 11u, 99u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Whatever a damaged file holds, what the loader gets is a whole stream or nothing, 1024
// aliases or none, and lines no longer than their limits.
void TestProjectFile::damagedFilesStayBounded()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QMap<int, QString> remarks;
    // Every third row gets a remark with a non-ASCII character, so damage can land inside
    // multi-byte sequences.
    for (int r = 0; r < RuleTable::RowCount; r += 3)
        remarks.insert(r, QStringLiteral("remark %1 = ☁").arg(r));
    QStringList aliases = aliasList(ProjectFile::AliasCount, "Front");
    aliases[500] = QStringLiteral("Spot");
    const QByteArray file = ProjectFile::build(remarks, sampleStream(), aliases);

    // Makes 150 damaged copies per seed, each one from the intact file.
    for (int i = 0; i < 150; ++i) {
        const ProjectFile::Contents contents = ProjectFile::parse(damaged(random, file));
        // Any error must leave neither a stream nor aliases.
        if (contents.error != ProjectFile::Error::None) {
            QVERIFY(contents.stream.isEmpty());
            QVERIFY(!contents.hasAliases);
            continue;
        }
        // A stream that parses is always exactly StreamLength bytes long, opening with the start
        // text and closing with the end text.
        QCOMPARE(contents.stream.size(), ProjectFile::StreamLength);
        QVERIFY(contents.stream.startsWith(TableStream::StartText));
        QVERIFY(contents.stream.endsWith(TableStream::EndText));
        for (const QStringView line : QStringView(contents.remarkText).split(u'\n'))
            QVERIFY(line.size() <= ProjectFile::MaxRemarkLineLength);
        QVERIFY(!Utf8Text::hasUnpairedSurrogate(contents.remarkText));
        QCOMPARE(contents.aliases.size(), contents.hasAliases ? ProjectFile::AliasCount : 0);
        for (const QString &alias : contents.aliases)
            QVERIFY(alias.size() <= ProjectFile::MaxAliasLength && !Utf8Text::hasUnpairedSurrogate(alias));
    }
}

QTEST_APPLESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
