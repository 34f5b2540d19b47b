// A 128-key virtual keyboard; its keys' note signals come out as the keyboard's own.
#pragma once

#include <QList>
#include <QWidget>

class KeyStates;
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

    // Where the keys read whether a rule uses them, whether they hold and what is latched.
    void setKeyStates(const KeyStates *states);
    // Every key shows its states again: green when a rule uses it, dark green while latched.
    void refreshKeys();
    // Labels in a naming convention (1, 2 or 3); any other value changes nothing.
    void setLabelConvention(int convention);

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
