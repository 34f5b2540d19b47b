// A 128-key virtual keyboard; its keys' note signals come out as the keyboard's own.
#pragma once

#include <QList>
#include <QWidget>

class MidiKeyButton;

class KeyboardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KeyboardWidget(QWidget *parent = nullptr);

    // The key of this note that an enabled rule uses (white keys first, then black); nullptr
    // when there is none.
    MidiKeyButton *assignedKey(int note) const;

    QList<MidiKeyButton *> whiteKeys;
    QList<MidiKeyButton *> blackKeys;
    static constexpr int whiteKeyCount = 75;

Q_SIGNALS:
    void noteOn(int note, int velocity);
    void noteOff(int note, int velocity);

private:
    void createKeys();
};
