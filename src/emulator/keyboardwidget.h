// A 128-key virtual keyboard; its keys' note signals come out as the keyboard's own.
#pragma once

#include <QList>
#include <QWidget>

#include <array>

class MidiKeyButton;

class KeyboardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KeyboardWidget(QWidget *parent = nullptr);

    // The key of this note that an enabled rule uses (white keys first, then black); nullptr
    // when there is none.
    MidiKeyButton *assignedKey(int note) const;
    // The key of a note, whatever its state.
    MidiKeyButton *key(int note) const;

    // Every key back to its base colour, then the given notes green and assigned (a latched
    // one dark green).
    void setAssignedNotes(const std::array<bool, 128> &assigned);
    // Ticking Hold makes every key assigned now hold its note; clearing it ends hold mode on
    // every key.
    void setHoldMode(bool hold);
    void setMidiConnected(bool connected);
    // Labels in a naming convention (1, 2 or 3); any other value changes nothing.
    void setLabelConvention(int convention);
    // Releases every latched key: not latched, idle colour.
    void unlatchAll();

    QList<MidiKeyButton *> whiteKeys;
    QList<MidiKeyButton *> blackKeys;
    static constexpr int whiteKeyCount = 75;

Q_SIGNALS:
    void noteOn(int note, int velocity);
    void noteOff(int note, int velocity);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createKeys();
    QList<MidiKeyButton *> allKeys() const { return whiteKeys + blackKeys; }

    // White keys below each black key, in the order of blackKeys.
    QList<int> whiteBelow;
};
