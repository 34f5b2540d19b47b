// The strip of control-change faders: one column per controller (value, slider, name) in a
// dark, horizontally scrolling row.
#pragma once

#include "playsurfacerules.h"

#include <QList>
#include <QWidget>

#include <array>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSlider;

class FaderStrip : public QWidget
{
    Q_OBJECT
public:
    explicit FaderStrip(QWidget *parent = nullptr);

    // Appends the column of the controller `name` ("0" .. "127").
    void createSliderWithLabel(const QString &name);
    // Shows the faders the rules use and lets only the movable ones be moved.
    void applyStates(const std::array<PlaySurfaceRules::FaderState, PlaySurfaceRules::Notes> &states);
    // True while the user holds a fader with the mouse.
    bool isDragging() const;
    // A controller moved this controller's fader: it shows the value without emitting
    // faderMoved; a fader the user holds stays under the pointer.
    void showValue(int controller, int value);

    QList<QSlider *> sliders;
    QList<QLabel *> nameLabels;
    QList<QLabel *> valueLabels;
    QList<QWidget *> columns;

Q_SIGNALS:
    // A fader's value changed, by drag, keyboard or wheel.
    void faderMoved(int controller, int value);
    // The user took hold of a fader, and let go of it.
    void dragStarted();
    void dragEnded();

private:
    QLabel *makeLabel(const QString &text, QWidget *parent) const;

    QScrollArea *scrollArea = nullptr;
    QWidget *row = nullptr;
    QHBoxLayout *rowLayout = nullptr;
};
