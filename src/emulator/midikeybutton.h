// One key of a virtual keyboard: it paints itself and turns clicks and drags into note
// signals with a velocity from the pointer's height. Whether a rule uses it, whether it
// holds and whether its note is latched are read from its keyboard's KeyStates.
#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QString>

class KeyStates;

class MidiKeyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MidiKeyButton(int note, QWidget *parent = nullptr);

    static bool isWhiteNote(int note);
    // The font of the octave labels on the white keys.
    static QFont labelFont();
    // The narrowest white key whose label ("C-1") shows whole.
    static int minimumWhiteWidth();
    QColor baseColor() const { return isWhite ? QColor(Qt::white) : QColor(Qt::black); }
    static QColor assignedColor() { return QColor(QStringLiteral("#8cc63f")); }
    static QColor playingColor() { return QColor(QStringLiteral("#006837")); }

    // Idle colour: green when a rule uses the key, else the base colour.
    QColor idleColor() const { return assigned() ? assignedColor() : baseColor(); }
    // The colour the key shows at rest: dark green while its note is latched on, else idle.
    void showState();
    // A controller plays the key's note (on) or lets it go: it lights as a click would light
    // it, only where a rule uses it, and sends nothing.
    void showPlaying(bool on);

    // Where the key's states are read; none: no rule uses it, it never holds, no connection.
    void setStates(const KeyStates *keyStates) { states = keyStates; }
    bool assigned() const;
    bool holdMode() const;
    bool latched() const;
    bool midiConnected() const;

    int note = 0;
    bool isWhite = true;
    QString label;
    QColor keyColor;
    int velocity = 0;

Q_SIGNALS:
    void noteOn(int note, int velocity);
    void noteOff(int note, int velocity);
    void velocityChanged(int note, int velocity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int velocityOf(const QMouseEvent *event) const;
    void setKeyColor(const QColor &color);

    // Whether the press sounded the note, so that drags may change its velocity: not after
    // a press refused for want of a connection, nor in hold mode, where a drag would flip
    // the latch without the key showing it.
    bool dragPlays = false;
    // Whether the press was the second click on a latched key, whose release unlatches it.
    bool unlatching = false;
    const KeyStates *states = nullptr;
};
