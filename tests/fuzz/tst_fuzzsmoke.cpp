/*
 * Runs each fuzz target linked into this executable on a few fixed inputs and on every stored
 * seed, and requires each run to return 0. The targets list maps each name to its entry point. The
 * data function builds four rows per target (empty, one byte, 64 bytes of 0xFF, 4096 bytes of
 * noise) and one row per seed, naming the target by its string. The test function then finds the
 * entry point by that string. A separate test checks that each seed names a listed target.
 */
#include "fuzzseeds.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstddef>
#include <cstdint>

// Each fuzz target's entry point, renamed by the build so that all live in one executable. A
// target aborts when a check fails, which fails this test.
extern "C" {
int fuzz_boxreceiver(const uint8_t *data, size_t size);
int fuzz_tablestream(const uint8_t *data, size_t size);
int fuzz_projectfile(const uint8_t *data, size_t size);
int fuzz_aliases(const uint8_t *data, size_t size);
int fuzz_settingsrecord(const uint8_t *data, size_t size);
int fuzz_upgradereplies(const uint8_t *data, size_t size);
int fuzz_csv(const uint8_t *data, size_t size);
int fuzz_tsv(const uint8_t *data, size_t size);
int fuzz_fixturefile(const uint8_t *data, size_t size);
int fuzz_updateinfo(const uint8_t *data, size_t size);
}

namespace {

using Target = int (*)(const uint8_t *, size_t);

const QList<QPair<QString, Target>> &targets()
{
    // Built once, on the first call. Each name must equal the target string used by FuzzSeeds,
    // because both the lookup and the seed check compare names.
    static const QList<QPair<QString, Target>> list = {
        {QStringLiteral("fuzz_boxreceiver"), fuzz_boxreceiver},
        {QStringLiteral("fuzz_tablestream"), fuzz_tablestream},
        {QStringLiteral("fuzz_projectfile"), fuzz_projectfile},
        {QStringLiteral("fuzz_aliases"), fuzz_aliases},
        {QStringLiteral("fuzz_settingsrecord"), fuzz_settingsrecord},
        {QStringLiteral("fuzz_upgradereplies"), fuzz_upgradereplies},
        {QStringLiteral("fuzz_csv"), fuzz_csv},
        {QStringLiteral("fuzz_tsv"), fuzz_tsv},
        {QStringLiteral("fuzz_fixturefile"), fuzz_fixturefile},
        {QStringLiteral("fuzz_updateinfo"), fuzz_updateinfo},
    };
    return list;
}

} // namespace

class TestFuzzSmoke : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void targetTakesInput_data();
    void targetTakesInput();
    void everySeedHasItsTarget();
};

void TestFuzzSmoke::targetTakesInput_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("input");
    // A fixed seed gives the same noise on every run, so a failing row can be repeated.
    QRandomGenerator random(19);
    QByteArray noise(4096, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random.bounded(256));
    for (const auto &[name, target] : targets()) {
        Q_UNUSED(target)
        const QByteArray name8 = name.toUtf8();
        QTest::addRow("%s empty", name8.constData()) << name << QByteArray();
        QTest::addRow("%s one byte", name8.constData()) << name << QByteArray(1, '\x01');
        QTest::addRow("%s 0xFF", name8.constData()) << name << QByteArray(64, '\xFF');
        QTest::addRow("%s noise", name8.constData()) << name << noise;
    }
    for (const FuzzSeeds::Seed &seed : FuzzSeeds::all())
        QTest::addRow("%s seed %s", qPrintable(seed.target), qPrintable(seed.name)) << seed.target << seed.bytes;
}

void TestFuzzSmoke::targetTakesInput()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, input);
    // Stays null if no listed target has this name, and QVERIFY then fails the row.
    Target run = nullptr;
    for (const auto &[name, entry] : targets()) {
        if (name == target)
            run = entry;
    }
    QVERIFY(run);
    // The bytes are passed as the unsigned pointer and size that the entry points declare, and 0
    // is the only return accepted.
    QCOMPARE(run(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size())), 0);
}

// A seed for a target that does not exist (a renamed one) would never be read.
void TestFuzzSmoke::everySeedHasItsTarget()
{
    for (const FuzzSeeds::Seed &seed : FuzzSeeds::all()) {
        bool known = false;
        for (const auto &[name, target] : targets())
            known |= name == seed.target && target;
        QVERIFY2(known, qPrintable(seed.target));
    }
}

QTEST_APPLESS_MAIN(TestFuzzSmoke)
#include "tst_fuzzsmoke.moc"
