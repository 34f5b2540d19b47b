// The virtual keyboard played with real mouse events: layout, velocity from the pointer's
// height, drags, hold mode, and keys refused while nothing is connected.
#include "keyboardwidget.h"
#include "keystates.h"
#include "midikeybutton.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Events = QList<QList<QVariant>>;

// The states the keys read, kept as the engine keeps them: with Hold on and a connection,
// a note on from the keyboard latches its note and a note off unlatches it.
struct FakeStates : KeyStates
{
    // Each query reads a 128-entry array, so any note from 0 to 127 can be indexed.
    bool isAssigned(int note) const override { return assigned[note]; }
    // A note is held only while Hold is on and the note is assigned.
    bool holdsNote(int note) const override { return hold && assigned[note]; }
    bool isLatched(int note) const override { return latched[note]; }
    bool isConnected() const override { return connected; }

    std::array<bool, 128> assigned {};
    std::array<bool, 128> latched {};
    bool hold = false;
    bool connected = false;
};

// The keyboard feeds its own noteOn and noteOff signals back into its states. A note latches only
// when Hold, connection and assignment are all on, and a note off clears the latch whenever Hold
// is on, connected or not.
struct Keyboard : KeyboardWidget
{
    Keyboard()
    {
        // The keys read their states through this pointer to the member, so each change to it must
        // be followed by refreshKeys to show.
        setKeyStates(&states);
        connect(this, &KeyboardWidget::noteOn, this, [this](int note, int) {
            if (states.hold && states.connected && states.assigned[note])
                states.latched[note] = true;
        });
        connect(this, &KeyboardWidget::noteOff, this, [this](int note, int) {
            if (states.hold)
                states.latched[note] = false;
        });
    }
    FakeStates states;
};

// A keyboard 75 white keys of 40 pixels wide and 95 high: white keys 40 x 76, black 30 x 45.
std::unique_ptr<Keyboard> makeKeyboard()
{
    auto keyboard = std::make_unique<Keyboard>();
    // 75 white keys at 40 pixels each make the widget 3000 pixels wide.
    keyboard->setFixedSize(75 * 40, 95);
    keyboard->show();
    return keyboard;
}

// A key a rule uses, set up as the window would leave it.
MidiKeyButton *keyOf(Keyboard *keyboard, int note, bool connected, bool hold)
{
    // The assigned flag is only ever set here, never cleared, so several notes can stay assigned
    // on one keyboard.
    keyboard->states.assigned[note] = true;
    keyboard->states.connected = connected;
    keyboard->states.hold = hold;
    // refreshKeys makes the keys reread the changed states before the key is handed back.
    keyboard->refreshKeys();
    return keyboard->key(note);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void velocityFromClickHeight_data();
    void velocityFromClickHeight();
    void dragPlaysNewVelocities();
    void holdLatchesUntilSecondClick();
    void holdModeDragEmitsNothing();
    void assignedKeyWithoutConnection();
    void labelsAndColours();
};

void TestKeyboard::layout()
{
    auto keyboard = makeKeyboard();
    // 75 white and 53 black keys make 128, one for each note from 0 to 127.
    QCOMPARE(keyboard->whiteKeys.size(), 75);
    QCOMPARE(keyboard->blackKeys.size(), 53);
    // White key 2 starts at 2 × 40 = 80.
    QCOMPARE(keyboard->whiteKeys.at(2)->geometry(), QRect(80, 0, 40, 76));
    // C#-1 (note 1) has one white key below it: centred over the middle of C.
    QCOMPARE(keyboard->key(1)->geometry(), QRect(5, 0, 30, 45));
    // Note 60 lies on white key 35 (5 octaves of 7 white keys), so its C# takes the same +5 offset
    // as note 1.
    QCOMPARE(keyboard->key(61)->geometry().x(), 35 * 40 + 5);
    // The black key lies above the white ones it overlaps.
    QCOMPARE(keyboard->childAt(QPoint(30, 10)), keyboard->key(1));
    // At y 60 the point is below the 45-pixel black key, so only the white C is hit.
    QCOMPARE(keyboard->childAt(QPoint(30, 60)), keyboard->key(0));
    // No key takes focus.
    for (MidiKeyButton *key : keyboard->whiteKeys + keyboard->blackKeys)
        QCOMPARE(key->focusPolicy(), Qt::NoFocus);
}

void TestKeyboard::velocityFromClickHeight_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("velocity");
    // The rows fit y × 127 / key height, rounded: 75 × 127 / 76 ≈ 125.3 gives 125, 38 × 127 / 76 =
    // 63.5 gives 64, and 44 × 127 / 45 ≈ 124.2 gives 124.
    QTest::newRow("white top edge") << 60 << 0 << 0;
    QTest::newRow("white bottom row") << 60 << 75 << 125;
    QTest::newRow("white middle") << 62 << 38 << 64;
    QTest::newRow("black top edge") << 61 << 0 << 0;
    QTest::newRow("black bottom row") << 61 << 44 << 124;
}

void TestKeyboard::velocityFromClickHeight()
{
    QFETCH(int, note);
    QFETCH(int, y);
    QFETCH(int, velocity);
    auto keyboard = makeKeyboard();
    QSignalSpy on(keyboard.get(), &KeyboardWidget::noteOn);
    QSignalSpy off(keyboard.get(), &KeyboardWidget::noteOff);
    MidiKeyButton *key = keyboard->key(note);
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, y));
    // On a fresh keyboard nothing is assigned or connected. The click still sends a note on and a
    // note off, both with the click's velocity.
    QCOMPARE(on, (Events{{note, velocity}}));
    QCOMPARE(off, (Events{{note, velocity}}));
}

void TestKeyboard::dragPlaysNewVelocities()
{
    auto keyboard = makeKeyboard();
    MidiKeyButton *key = keyOf(keyboard.get(), 60, true, false);
    QSignalSpy on(keyboard.get(), &KeyboardWidget::noteOn);
    QSignalSpy off(keyboard.get(), &KeyboardWidget::noteOff);
    QSignalSpy changed(key, &MidiKeyButton::velocityChanged);
    // The press at the top edge plays velocity 0 and shows the playing colour while the button is
    // down.
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(20, 0));
    QCOMPARE(key->keyColor, MidiKeyButton::playingColor());
    QTest::mouseMove(key, QPoint(20, 38));
    QTest::mouseMove(key, QPoint(21, 75));
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(21, 75));
    // Each move to a new height sends another note on with the new velocity. Only the moves emit
    // velocityChanged, not the first press.
    QCOMPARE(on, (Events{{60, 0}, {60, 64}, {60, 125}}));
    QCOMPARE(changed, (Events{{60, 64}, {60, 125}}));
    // The single note off carries the last velocity reached, and the key falls back to the
    // assigned colour.
    QCOMPARE(off, (Events{{60, 125}}));
    QCOMPARE(key->keyColor, MidiKeyButton::assignedColor());
}

void TestKeyboard::holdLatchesUntilSecondClick()
{
    auto keyboard = makeKeyboard();
    MidiKeyButton *key = keyOf(keyboard.get(), 64, true, true);
    QSignalSpy on(keyboard.get(), &KeyboardWidget::noteOn);
    QSignalSpy off(keyboard.get(), &KeyboardWidget::noteOff);

    // Clicking at y 75 gives velocity 125. With Hold on, the release sends no note off and the key
    // stays latched.
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(20, 75));
    QCOMPARE(on, (Events{{64, 125}}));
    QVERIFY(off.isEmpty());
    QVERIFY(key->latched());
    QCOMPARE(key->keyColor, MidiKeyButton::playingColor());
    // A refresh of the rules leaves the latched key showing that it sounds.
    keyboard->refreshKeys();
    QCOMPARE(key->keyColor, MidiKeyButton::playingColor());

    // The second click sends the note off with velocity 0, whatever its height. It adds no note
    // on.
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(on.size(), 1);
    QCOMPARE(off, (Events{{64, 0}}));
    QVERIFY(!key->latched());
    QCOMPARE(key->keyColor, MidiKeyButton::assignedColor());
}

void TestKeyboard::holdModeDragEmitsNothing()
{
    auto keyboard = makeKeyboard();
    MidiKeyButton *key = keyOf(keyboard.get(), 64, true, true);
    QSignalSpy on(keyboard.get(), &KeyboardWidget::noteOn);
    QSignalSpy off(keyboard.get(), &KeyboardWidget::noteOff);
    // With Hold on, moves while the button is down send no further note on, unlike the drag
    // without Hold.
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(key, QPoint(21, 31));
    QTest::mouseMove(key, QPoint(21, 70));
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(21, 70));
    QCOMPARE(on.size(), 1);
    QVERIFY(off.isEmpty());
    QVERIFY(key->latched());
    // The second click, dragged too, releases the note once.
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(key, QPoint(21, 50));
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(21, 50));
    QCOMPARE(on.size(), 1);
    QCOMPARE(off, (Events{{64, 0}}));
}

void TestKeyboard::assignedKeyWithoutConnection()
{
    auto keyboard = makeKeyboard();
    MidiKeyButton *key = keyOf(keyboard.get(), 60, false, false);
    QSignalSpy on(keyboard.get(), &KeyboardWidget::noteOn);
    QSignalSpy off(keyboard.get(), &KeyboardWidget::noteOff);
    // Though it is pressed at y 60, the note on carries velocity 0 because nothing is connected.
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(20, 60));
    QTest::mouseMove(key, QPoint(20, 70));
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(20, 70));
    // The press tells the window (which warns); the drag and the release add nothing.
    QCOMPARE(on, (Events{{60, 0}}));
    QVERIFY(off.isEmpty());
    // The key never shows the playing colour while nothing is connected.
    QCOMPARE(key->keyColor, MidiKeyButton::assignedColor());
}

void TestKeyboard::labelsAndColours()
{
    auto keyboard = makeKeyboard();
    // By default a label's octave is note / 12, so note 60 is C5 and note 0 is C0.
    QCOMPARE(keyboard->key(60)->label, QStringLiteral("C5"));
    QCOMPARE(keyboard->key(0)->label, QStringLiteral("C0"));
    keyboard->setLabelConvention(1);
    // Convention 1 lowers octaves by two: 60 / 12 − 2 = 3 and 120 / 12 − 2 = 8.
    QCOMPARE(keyboard->key(60)->label, QStringLiteral("C3"));
    QCOMPARE(keyboard->key(120)->label, QStringLiteral("C8"));
    // Black keys carry no label.
    QCOMPARE(keyboard->key(61)->label, QString());
    keyboard->setLabelConvention(7);
    QCOMPARE(keyboard->key(60)->label, QStringLiteral("C3"));

    keyboard->states.assigned[61] = true;
    keyboard->refreshKeys();
    // assignedKey returns the key only while its note is assigned and returns nullptr otherwise.
    QCOMPARE(keyboard->assignedKey(61), keyboard->key(61));
    QCOMPARE(keyboard->key(61)->keyColor, MidiKeyButton::assignedColor());
    QCOMPARE(keyboard->key(60)->keyColor, QColor(Qt::white));
    QCOMPARE(keyboard->assignedKey(60), nullptr);
    keyboard->states.assigned[61] = false;
    keyboard->refreshKeys();
    // Once unassigned, a black key goes back to plain black, as an unassigned white key stays
    // white.
    QCOMPARE(keyboard->key(61)->keyColor, QColor(Qt::black));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
