// The firmware's update-information file, its comparison and the same-version file check.
#include "firmwareinfo.h"

#include <QTest>

class TestFirmwareInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offersUpdate_data();
    void offersUpdate();
    void parse_data();
    void parse();
    void sameVersionFile_data();
    void sameVersionFile();
    void paths();
};

// Each row pairs the box's version with the latest file name, model prefix included, and says
// whether an update is offered. The rows show that the comparison is numeric, part by part. For
// example, 10 beats 3 in the third part, although a text comparison would rank "10" below "3".
// Missing or empty parts count as 0, so V1.0 equals V1.0.0.
void TestFirmwareInfo::offersUpdate_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("offered");
    QTest::newRow("10 > 3 at the third position") << "V1.0.3" << "ZKQ-1024_V1.0.10" << true;
    QTest::newRow("missing third counts as 0") << "V1.0.3" << "ZKQ-1024_V1.0" << false;
    QTest::newRow("equal") << "V1.0.3" << "ZKQ-1024_V1.0.3" << false;
    QTest::newRow("newer minor") << "V1.0.3" << "ZKQ-1024_V1.1" << true;
    QTest::newRow("box newer") << "V2.0.0" << "ZKQ-1024_V1.9.9" << false;
    // An empty latest name never offers an update, whether or not the box version starts with V.
    QTest::newRow("empty latest name") << "V1.0.3" << "" << false;
    QTest::newRow("both without V") << "1.0.3" << "" << false;
    QTest::newRow("empty parts count as 0") << "V1..3" << "ZKQ-1024_V1.0.4" << true;
}

void TestFirmwareInfo::offersUpdate()
{
    QFETCH(QString, box);
    QFETCH(QString, latest);
    QTEST(FirmwareInfo::offersUpdate(box, latest), "offered");
}

// Rows show that a name is kept only when the text opens directly with the ZKQ-1024 model and the
// name ends at a semicolon. The notes are read independently: without a semicolon the name is
// empty, but "x" is still returned. In the first row, the indentation before the first note line
// is dropped, and the later lines are kept as written.
void TestFirmwareInfo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notes");
    QTest::newRow("name and notes") << "ZKQ-1024_V1.0.4;2026-01-02\nUpdate content:\n  Faster fades\nFix\n"
                                    << "ZKQ-1024_V1.0.4" << "Faster fades\nFix\n";
    QTest::newRow("no semicolon") << "ZKQ-1024_V1.0.4\nUpdate content: x" << "" << "x";
    QTest::newRow("not at the start") << "\nZKQ-1024_V1.0.4;" << "" << "";
    QTest::newRow("no notes") << "ZKQ-1024_V1.0.4;" << "ZKQ-1024_V1.0.4" << "";
    QTest::newRow("other model") << "ZKQ-512_V1.0.4;" << "" << "";
}

void TestFirmwareInfo::parse()
{
    QFETCH(QString, text);
    const FirmwareInfo::Latest latest = FirmwareInfo::parse(text);
    QTEST(latest.name, "name");
    QTEST(latest.notes, "notes");
}

// A file matches when its name, minus only its last extension, equals model, underscore and
// version, compared case-sensitively. Without an extension, the ".3" counts as the extension,
// leaving ZKQ-1024_V1.0, which does not match.
void TestFirmwareInfo::sameVersionFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("same");
    QTest::newRow("same") << "ZKQ-1024_V1.0.3.bin" << true;
    QTest::newRow("only the last extension goes") << "ZKQ-1024_V1.0.3.bin.bak" << false;
    QTest::newRow("no extension: the last number goes") << "ZKQ-1024_V1.0.3" << false;
    QTest::newRow("other version") << "ZKQ-1024_V1.0.4.bin" << false;
    QTest::newRow("case matters") << "zkq-1024_V1.0.3.bin" << false;
}

void TestFirmwareInfo::sameVersionFile()
{
    QFETCH(QString, fileName);
    QTEST(FirmwareInfo::sameVersionFile(fileName, QStringLiteral("ZKQ-1024"), QStringLiteral("V1.0.3")), "same");
}

// The image path is the update folder plus the given name plus ".bin".
void TestFirmwareInfo::paths()
{
    QCOMPARE(FirmwareInfo::updateInfoPath(), QStringLiteral("/download/Product/ZKQ-1024/Update/ZKQ-1024_Update.txt"));
    QCOMPARE(FirmwareInfo::imagePath(QStringLiteral("ZKQ-1024_V1.0.4")),
             QStringLiteral("/download/Product/ZKQ-1024/Update/ZKQ-1024_V1.0.4.bin"));
}

// No application object is created, since every test here calls only static FirmwareInfo
// functions.
QTEST_APPLESS_MAIN(TestFirmwareInfo)
#include "tst_firmwareinfo.moc"
