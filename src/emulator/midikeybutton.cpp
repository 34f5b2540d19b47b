/*
 * Turns mouse gestures on one key into noteOn and noteOff signals and colours the key by state. A
 * press sends noteOn with a velocity from the pointer's height, a drag resends it, and a release
 * sends noteOff. In hold mode, the first click latches the note and a second click's release
 * unlatches it. A key a rule uses but that has no MIDI connection sends only a zero-velocity
 * noteOn. State is read from the shared KeyStates, and when that is null every query is false.
 */
#include "midikeybutton.h"

#include "keystates.h"
#include "playsurfacerules.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <utility>

MidiKeyButton::MidiKeyButton(int note, QWidget *parent)
    : QPushButton(parent), note(note), isWhite(isWhiteNote(note))
{
    keyColor = baseColor();
    setFocusPolicy(Qt::NoFocus);
}

QFont MidiKeyButton::labelFont()
{
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    return font;
}

int MidiKeyButton::minimumWhiteWidth()
{
    // The width is that of the widest label plus 4 pixels of margin.
    return QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral("C-1")) + 4;
}

bool MidiKeyButton::isWhiteNote(int note)
{
    // The double modulo keeps negative notes in 0..11. Note -1 gives 11, a white key.
    switch (((note % 12) + 12) % 12) {
    case 0: case 2: case 4: case 5: case 7: case 9: case 11:
        return true;
    default:
        return false;
    }
}

bool MidiKeyButton::assigned() const
{
    return states && states->isAssigned(note);
}

bool MidiKeyButton::holdMode() const
{
    return states && states->holdsNote(note);
}

bool MidiKeyButton::latched() const
{
    return states && states->isLatched(note);
}

bool MidiKeyButton::midiConnected() const
{
    return states && states->isConnected();
}

void MidiKeyButton::showState()
{
    // A latched note still sounds in the box: its key keeps showing it.
    setKeyColor(latched() && assigned() ? playingColor() : idleColor());
}

void MidiKeyButton::showPlaying(bool on)
{
    if (on && assigned())
        setKeyColor(playingColor());
    else
        showState();
}

void MidiKeyButton::setKeyColor(const QColor &color)
{
    if (keyColor == color)
        return;
    keyColor = color;
    update();
}

int MidiKeyButton::velocityOf(const QMouseEvent *event) const
{
    return PlaySurfaceRules::velocityAt(event->position().y(), height());
}

void MidiKeyButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button plays; other buttons get the normal button handling.
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    dragPlays = false;
    // The second click on a latched key: its release unlatches the note.
    unlatching = holdMode() && latched();
    if (unlatching) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // A used key with no connection reports noteOn at velocity 0 and skips the normal press, so it
    // neither sinks nor lights.
    if (assigned() && !midiConnected()) {
        Q_EMIT noteOn(note, 0);
        return;
    }
    velocity = velocityOf(event);
    // In hold mode, drags do not resend the note.
    dragPlays = !holdMode();
    Q_EMIT noteOn(note, velocity);
    if (assigned())
        setKeyColor(playingColor());
    QPushButton::mousePressEvent(event);
}

void MidiKeyButton::mouseMoveEvent(QMouseEvent *event)
{
    // Each move while held resends noteOn at the new height's velocity and reports the change.
    if ((event->buttons() & Qt::LeftButton) && dragPlays) {
        velocity = velocityOf(event);
        Q_EMIT noteOn(note, velocity);
        Q_EMIT velocityChanged(note, velocity);
        if (assigned())
            setKeyColor(playingColor());
    }
    QPushButton::mouseMoveEvent(event);
}

void MidiKeyButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    dragPlays = false;
    const bool hold = holdMode();
    // The flag is cleared as it is read, so only the release of the unlatching click sends
    // noteOff.
    if (hold && std::exchange(unlatching, false)) {
        Q_EMIT noteOff(note, 0);
        setKeyColor(idleColor());
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The release of the first click: the note stays on.
    if (hold && assigned()) {
        // The normal release runs only when the press also ran it, which needs a connection.
        if (midiConnected())
            QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The press here sent only velocity 0 without the normal press, so the release sends nothing.
    if (!hold && assigned() && !midiConnected())
        return;
    // noteOff carries the velocity of the last press or drag, and a used key returns to its idle
    // green.
    Q_EMIT noteOff(note, velocity);
    if (!hold && assigned())
        setKeyColor(assignedColor());
    QPushButton::mouseReleaseEvent(event);
}

void MidiKeyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QLinearGradient gradient(0, 0, 0, height());
    if (isWhite) {
        gradient.setColorAt(0.0, QColor(0xfc, 0xfc, 0xfc));
        gradient.setColorAt(0.3, QColor(0xf8, 0xf8, 0xf8));
        gradient.setColorAt(0.7, QColor(0xf5, 0xf5, 0xf5));
        gradient.setColorAt(1.0, QColor(0xf0, 0xf0, 0xf0));
    } else {
        gradient.setColorAt(0.0, QColor(0x28, 0x28, 0x28));
        gradient.setColorAt(0.3, QColor(0x1e, 0x1e, 0x1e));
        gradient.setColorAt(0.7, QColor(0x14, 0x14, 0x14));
        gradient.setColorAt(1.0, QColor(0x0f, 0x0f, 0x0f));
    }
    painter.fillRect(rect(), gradient);

    // A fine grain of horizontal lines, as on a real key's surface.
    painter.setPen(isWhite ? QColor(0, 0, 0, 6) : QColor(255, 255, 255, 6));
    const int step = isWhite ? 3 : 2;
    for (int y = step; y < height(); y += step)
        painter.drawLine(0, y, width(), y);

    // Shaded bands at the edges give the key depth.
    const int band = qMax(2, width() / 8);
    QLinearGradient left(0, 0, band, 0);
    left.setColorAt(0, isWhite ? QColor(0, 0, 0, 28) : QColor(255, 255, 255, 30));
    left.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(0, 0, band, height()), left);
    QLinearGradient right(width() - band, 0, width(), 0);
    right.setColorAt(0, Qt::transparent);
    right.setColorAt(1, QColor(0, 0, 0, isWhite ? 36 : 80));
    painter.fillRect(QRect(width() - band, 0, band, height()), right);
    const int bottom = qMax(3, height() / 20);
    QLinearGradient foot(0, height() - bottom, 0, height());
    foot.setColorAt(0, Qt::transparent);
    foot.setColorAt(1, QColor(0, 0, 0, isWhite ? 40 : 90));
    painter.fillRect(QRect(0, height() - bottom, width(), bottom), foot);

    // The tint and glow appear only when the key shows an assigned or playing colour, not its base
    // colour.
    if (keyColor != baseColor()) {
        QColor wash = keyColor;
        wash.setAlphaF(0.5);
        painter.fillRect(rect(), wash);
        QRadialGradient glow(QRectF(rect()).center(), 0.8 * width());
        QColor centre = keyColor;
        centre.setAlpha(30);
        QColor edge = keyColor;
        edge.setAlpha(0);
        glow.setColorAt(0, centre);
        glow.setColorAt(1, edge);
        painter.fillRect(rect(), glow);
    }

    painter.setPen(isWhite ? QColor(180, 180, 180) : QColor(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(face);

    if (!label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(isWhite ? QColor(100, 100, 100) : QColor(200, 200, 200));
        // Labels sit centred in the bottom 25 pixels of the key.
        painter.drawText(QRect(0, height() - 25, width(), 25), Qt::AlignCenter, label);
    }
}
