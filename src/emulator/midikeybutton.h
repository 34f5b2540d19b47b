// One key of a virtual keyboard: it paints itself and turns clicks and drags into note
// signals with a velocity from the pointer's height.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

class MidiKeyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MidiKeyButton(int note, QWidget *parent = nullptr);

    static bool isWhiteNote(int note);
    QColor baseColor() const { return isWhite ? QColor(Qt::white) : QColor(Qt::black); }

    int note = 0;
    bool isWhite = true;
    QString label;
    QColor keyColor;
    int velocity = 0;
    bool assigned = false;
    bool holdMode = false;
    bool latched = false;
    bool midiConnected = false;

Q_SIGNALS:
    void noteOn(int note, int velocity);
    void noteOff(int note, int velocity);
    void velocityChanged(int note, int velocity);
};
