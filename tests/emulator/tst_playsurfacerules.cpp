// What the play surface shows, from the rules alone: velocity, labels, green keys, faders.
#include "playsurfacerules.h"

#include <QtTest>

namespace {

// Checks the pure rule functions of PlaySurfaceRules against tables of Qt data-driven rows: key
// velocity from a press height, octave labels per convention, which keys turn green, and fader
// visibility and enablement. The rule helper builds a MirrorEntry from up to four cell texts,
// leaving empty texts out. assignedList turns the per-note flags that assignedNotes returns into
// an ascending list of note numbers. Each *_data slot fills the rows that the slot of the same
// name fetches and compares one by one.
MirrorEntry rule(const QString &status, const QString &controller, const QString &channel, const QString &enable)
{
    MirrorEntry entry;
    // The status, controller, channel and enable texts go under column2, column3, column4 and
    // column9.
    const QList<QPair<QString, QString>> cells{
        {QStringLiteral("column2"), status}, {QStringLiteral("column3"), controller},
        {QStringLiteral("column4"), channel}, {QStringLiteral("column9"), enable}};
    for (const auto &[key, text] : cells) {
        // An empty text leaves its key absent rather than present and empty, so rows such as
        // "empty channel" and "no Enable text" test a missing cell.
        if (!text.isEmpty())
            entry.insert(key, text);
    }
    return entry;
}

using Rules = QList<MirrorEntry>;

QList<int> assignedList(const Rules &rules, const QString &word, int channel)
{
    const auto assigned = PlaySurfaceRules::assignedNotes(rules, word, channel);
    QList<int> notes;
    // Walking every note index upward keeps the list sorted, so it compares equal to list literals
    // written in ascending order.
    for (int n = 0; n < PlaySurfaceRules::Notes; ++n) {
        if (assigned[n])
            notes << n;
    }
    return notes;
}

} // namespace

class TestPlaySurfaceRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void velocity_data();
    void velocity();
    void labels_data();
    void labels();
    void assignedKeys_data();
    void assignedKeys();
    void faders_data();
    void faders();
};

void TestPlaySurfaceRules::velocity_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("velocity");
    // The rows fit velocity = round(round(y) * 127 / height), clamped to 0..127. For example, 75
    // on a 76-pixel key gives 9525 / 76 = 125.3, so 125. The last pixel row never reaches 127,
    // because y stays below height.
    QTest::newRow("top edge") << 0.0 << 76 << 0;
    QTest::newRow("white bottom row") << 75.0 << 76 << 125;
    QTest::newRow("black bottom row") << 44.0 << 45 << 124;
    QTest::newRow("white middle") << 38.0 << 76 << 64;     // 63.5 rounds away from zero
    // y is rounded before scaling: 0.49 becomes 0 and gives 0, although 0.49 * 127 / 76 = 0.82
    // would round to 1.
    QTest::newRow("y rounded first") << 0.49 << 76 << 0;
    QTest::newRow("y half rounds up") << 0.5 << 76 << 2;   // R(0.5) = 1, 127/76 = 1.67
    // Positions outside the key clamp to 127 below it and 0 above it.
    QTest::newRow("below the key") << 200.0 << 76 << 127;
    QTest::newRow("above the key") << -10.0 << 76 << 0;
    // A zero height yields 0 rather than dividing by zero.
    QTest::newRow("no height") << 5.0 << 0 << 0;
}

void TestPlaySurfaceRules::velocity()
{
    QFETCH(double, y);
    QFETCH(int, height);
    QFETCH(int, velocity);
    QCOMPARE(PlaySurfaceRules::velocityAt(y, height), velocity);
}

void TestPlaySurfaceRules::labels_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("convention");
    QTest::addColumn<QString>("label");
    // Only C keys are labelled. Before any convention is passed on, the octave is note / 12, so
    // note 120 reads C10 and D (62) reads nothing.
    QTest::newRow("initial note 0") << 0 << 0 << "C0";
    QTest::newRow("initial note 120") << 120 << 0 << "C10";
    QTest::newRow("initial D") << 62 << 0 << "";
    // Conventions 1, 2 and 3 name note 60 C3, C4 and C5, shifting the octave from note / 12 by -2,
    // -1 and 0. For example, note 0 under convention 1 is 0 - 2, so C-2.
    QTest::newRow("C3: note 0") << 0 << 1 << "C-2";
    QTest::newRow("C3: note 60") << 60 << 1 << "C3";
    QTest::newRow("C3: note 120") << 120 << 1 << "C8";
    QTest::newRow("C4: note 0") << 0 << 2 << "C-1";
    QTest::newRow("C4: note 60") << 60 << 2 << "C4";
    QTest::newRow("C4: note 120") << 120 << 2 << "C9";
    QTest::newRow("C5: note 60") << 60 << 3 << "C5";
    QTest::newRow("C5: note 120") << 120 << 3 << "C10";
    // Keys on either side of a C, C# (61) and B (59), stay empty under a convention too.
    QTest::newRow("C5: C# has none") << 61 << 3 << "";
    QTest::newRow("C5: B has none") << 59 << 3 << "";
}

void TestPlaySurfaceRules::labels()
{
    QFETCH(int, note);
    QFETCH(int, convention);
    QFETCH(QString, label);
    // Convention 0 selects initialLabel; it is never passed to keyLabel.
    QCOMPARE(convention == 0 ? PlaySurfaceRules::initialLabel(note) : PlaySurfaceRules::keyLabel(note, convention),
             label);
}

void TestPlaySurfaceRules::assignedKeys_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("notes");

    // Only enabled rules whose status matches the word count. ALL matches every channel, and the
    // controller's leading number picks the note. The AT row and the CC row fall outside the
    // "note" word.
    const Rules mixed{rule("Note", "60 / C4", "ALL", "ON"), rule("Note", "62 / D4", "3", "ON"),
                      rule("Note", "64 / E4", "1", "OFF"), rule("AT", "65 / F4", "1", "ON"),
                      rule("CC", "67", "1", "ON")};
    // On channel 1, only the ALL rule applies: 62 is on channel 3, 64 is OFF and 65 belongs to
    // aftertouch.
    QTest::newRow("ALL and channel 1") << mixed << "note" << 1 << QList<int>{60};
    QTest::newRow("ALL and channel 3") << mixed << "note" << 3 << QList<int>{60, 62};
    QTest::newRow("aftertouch") << mixed << "at" << 1 << QList<int>{65};
    // The status is matched against the word without regard to case.
    QTest::newRow("status in any case") << Rules{rule("NOTE", "10 / A#-1", "1", "ON")} << "note" << 1
                                        << QList<int>{10};
    // A later disabled rule for the same note does not clear a key an earlier enabled rule set.
    QTest::newRow("disabled rule after enabled one keeps it green")
        << Rules{rule("Note", "60 / C4", "1", "ON"), rule("Note", "60 / C4", "1", "OFF")} << "note" << 1
        << QList<int>{60};
    // Unlike the status, the Enable and ALL texts are compared case-sensitively.
    QTest::newRow("Enable must read ON exactly") << Rules{rule("Note", "60 / C4", "1", "on")} << "note" << 1
                                                 << QList<int>{};
    QTest::newRow("channel all in lower case is no channel") << Rules{rule("Note", "60 / C4", "all", "ON")}
                                                             << "note" << 1 << QList<int>{};
    // The controller text must begin with a number: "C4" gives no note, and 200 lies beyond the
    // Notes range.
    QTest::newRow("controller not a number") << Rules{rule("Note", "C4", "1", "ON")} << "note" << 1
                                             << QList<int>{};
    QTest::newRow("note out of range") << Rules{rule("Note", "200", "1", "ON")} << "note" << 1 << QList<int>{};
    QTest::newRow("empty channel") << Rules{rule("Note", "60 / C4", "", "ON")} << "note" << 1 << QList<int>{};
}

void TestPlaySurfaceRules::assignedKeys()
{
    QFETCH(Rules, rules);
    QFETCH(QString, word);
    QFETCH(int, channel);
    QFETCH(QList<int>, notes);
    QCOMPARE(assignedList(rules, word, channel), notes);
}

void TestPlaySurfaceRules::faders_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");   // of the fader for controller 7

    // Any CC rule for controller 7 shows its fader on every channel; it is enabled only where an
    // ON rule's channel matches.
    const Rules fourChannels{rule("CC", "7", "1", "ON"), rule("CC", "7", "2", "ON"), rule("CC", "7", "3", "ON"),
                             rule("CC", "7", "4", "ON")};
    QTest::newRow("CC 7 on 1..4, channel 1") << fourChannels << 1 << true << true;
    QTest::newRow("CC 7 on 1..4, channel 3") << fourChannels << 3 << true << true;
    QTest::newRow("CC 7 on 1..4, channel 5") << fourChannels << 5 << true << false;
    QTest::newRow("enabled on the channel, a later row elsewhere")
        << Rules{rule("CC", "7", "1", "ON"), rule("CC", "7", "2", "ON")} << 1 << true << true;
    // An OFF row on channel 1 disables the fader there but leaves channel 2's ON row in force.
    QTest::newRow("enabled on 2, disabled on 1: channel 1")
        << Rules{rule("CC", "7", "2", "ON"), rule("CC", "7", "1", "OFF")} << 1 << true << false;
    QTest::newRow("enabled on 2, disabled on 1: channel 2")
        << Rules{rule("CC", "7", "2", "ON"), rule("CC", "7", "1", "OFF")} << 2 << true << true;
    QTest::newRow("ALL") << Rules{rule("CC", "7", "ALL", "ON")} << 16 << true << true;
    QTest::newRow("disabled only") << Rules{rule("CC", "7", "1", "OFF")} << 1 << true << false;
    QTest::newRow("no Enable text") << Rules{rule("CC", "7", "1", "")} << 1 << true << false;
    // For faders, the status must be exactly "CC", unlike the case-insensitive match for keys.
    QTest::newRow("Status must read CC exactly") << Rules{rule("cc", "7", "1", "ON")} << 1 << false << false;
    QTest::newRow("Note rule of 7") << Rules{rule("Note", "7 / G-1", "1", "ON")} << 1 << false << false;
    // Controller numbers are compared whole: "70" does not show fader 7.
    QTest::newRow("other controller") << Rules{rule("CC", "70", "1", "ON")} << 1 << false << false;
    QTest::newRow("no rules") << Rules{} << 1 << false << false;
}

void TestPlaySurfaceRules::faders()
{
    QFETCH(Rules, rules);
    QFETCH(int, channel);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    const auto states = PlaySurfaceRules::faderStates(rules, channel);
    // faderStates is indexed by controller number.
    QCOMPARE(states[7].visible, visible);
    QCOMPARE(states[7].enabled, enabled);
    // Every CC rule in these rows targets controller 7, so exactly one fader may show when any
    // row's status is exactly "CC", and none otherwise.
    int shown = 0;
    for (const auto &state : states)
        shown += state.visible ? 1 : 0;
    QCOMPARE(shown, int(std::count_if(rules.cbegin(), rules.cend(), [](const MirrorEntry &e) {
                 return e.value(QStringLiteral("column2")) == QLatin1String("CC");
             })) > 0 ? 1 : 0);
}

// QTEST_APPLESS_MAIN creates no QApplication; these rule functions need no widgets.
QTEST_APPLESS_MAIN(TestPlaySurfaceRules)
#include "tst_playsurfacerules.moc"
