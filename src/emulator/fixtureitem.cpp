#include "fixtureitem.h"

#include "globaldata.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStaticText>

#include <algorithm>

FixtureItem::FixtureItem(const QString &name, QGraphicsItem *parent)
    : QGraphicsRectItem(0, 0, 50, 30, parent), fixtureName(name)
{
    setBrush(Qt::white);
    // No outline of its own: the item's bounds are its rectangle, so that it stops with its
    // side on the stage's edge.
    setPen(Qt::NoPen);
    setFlags(ItemIsMovable | ItemIsSelectable);
    setAcceptHoverEvents(true);
    initialRect = rect();
}

void FixtureItem::updateFixtureName(const QString &name)
{
    if (name == fixtureName)
        return;
    fixtureName = name;
    repaintStage();
}

void FixtureItem::setChannelBindings(const QMap<QString, int> &bindings)
{
    channelBindings = bindings;
    updateColor();
}

void FixtureItem::updateColor()
{
    if (fixtureName.isEmpty())
        return;
    setBrush(colourOf(GlobalData::instance(), fixtureName));
    repaintStage();
}

QColor FixtureItem::colourOf(const GlobalData &registry, const QString &name)
{
    const int brightness = registry.getFixtureChannelValue(name, registry.getBrightnessDmxChannel(name));
    const auto component = [&](int dmx) {
        return std::min(255, registry.getFixtureChannelValue(name, dmx) * brightness / 255);
    };
    return QColor(component(registry.getRedDmxChannel(name)), component(registry.getGreenDmxChannel(name)),
                  component(registry.getBlueDmxChannel(name)));
}

QString FixtureItem::displayName(const QString &name, const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const qreal room = width - metrics.horizontalAdvance(QLatin1Char('.'));
    QString cut = name;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > room)
        cut.chop(1);
    return cut + QLatin1Char('.');
}

namespace {

constexpr qreal OutlineMargin = 6;  // the outline's pen is 10 wide, centred on the square
constexpr qreal NameBand = 24;      // 3 pixels of gap and the 20 high band of the name

} // namespace

void FixtureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    const QColor colour = colourOf(GlobalData::instance(), fixtureName);
    const qreal side = std::min(r.width(), r.height());
    const QRectF square(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    const QRectF inner = square.adjusted(5, 5, -5, -5);

    painter->setPen(Qt::NoPen);
    painter->fillRect(inner, colour);
    if (!pixPath.isEmpty()) {
        // Pictures keep their content under their path (a changed picture is copied under a
        // new name), so the decoded picture can be shared between paints.
        QPixmap picture;
        if (!QPixmapCache::find(pixPath, &picture) && picture.load(pixPath))
            QPixmapCache::insert(pixPath, picture);
        if (!picture.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(inner, picture, QRectF(picture.rect()));
        }
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour, 10));
    painter->drawRect(square);
    // A thin light edge keeps an unlit (black) fixture visible on the dark stage.
    QPen edge(QColor(0xa0, 0xa0, 0xa0), 1);
    edge.setCosmetic(true);
    painter->setPen(edge);
    painter->drawRect(square.adjusted(-4.5, -4.5, 4.5, 4.5));
    if (isSelected()) {
        painter->setPen(QPen(Qt::white, 2));
        painter->drawRect(inner);
    }
    if (showName) {
        static const QFont font(QStringLiteral("Arial"), 10);
        // Laying out the name is the dearest part of a frame; it changes only with the name
        // or the width.
        if (shownFor != qMakePair(fixtureName, r.width())) {
            shownFor = qMakePair(fixtureName, r.width());
            const QString shown = displayName(fixtureName, QFontMetricsF(font), r.width());
            shownText.setText(shown);
            shownText.setTextFormat(Qt::PlainText);
            shownText.prepare(QTransform(), font);
            shownCentred = shown == fixtureName;
        }
        const QSizeF size = shownText.size();
        // Centred when whole, left-aligned when cut; vertically centred in the 20 high band.
        const qreal x = shownCentred ? r.x() + (r.width() - size.width()) / 2 : r.x();
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawStaticText(QPointF(x, r.y() + r.height() + 3 + (20 - size.height()) / 2), shownText);
    }
}

QRectF FixtureItem::boundingRect() const
{
    // Half the outline's pen beyond the square, and the name's band below the rectangle.
    const QRectF r = rect();
    return r.adjusted(-OutlineMargin, -OutlineMargin, OutlineMargin, OutlineMargin + NameBand);
}

bool FixtureItem::inResizeCorner(const QPointF &pos) const
{
    const QRectF r = rect();
    return std::abs(r.right() - pos.x()) < resizeBorder && std::abs(r.bottom() - pos.y()) < resizeBorder;
}

void FixtureItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (inResizeCorner(event->pos()))
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
    QGraphicsRectItem::hoverMoveEvent(event);
}

void FixtureItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    unsetCursor();
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void FixtureItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (inResizeCorner(event->pos())) {
        resizing = true;
        pressPos = event->pos();
        pressRect = rect();
        setCursor(Qt::SizeFDiagCursor);
        // Taken here, so that the item is neither selected nor moved by this press.
        event->accept();
        return;
    }
    resizing = false;
    unsetCursor();
    QGraphicsRectItem::mousePressEvent(event);
}

void FixtureItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (resizing) {
        const QPointF d = event->pos() - pressPos;
        const qreal side = std::clamp(std::max(d.x(), d.y()) + pressRect.width(), 0.65 * initialRect.width(),
                                      100 * initialRect.width());
        setRect(pressRect.x(), pressRect.y(), side, side);
        repaintStage();
        return;
    }
    QGraphicsRectItem::mouseMoveEvent(event);
    keepInsideStage();
    repaintStage();
}

void FixtureItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (resizing) {
        resizing = false;
        unsetCursor();
        repaintStage();
        return;
    }
    QGraphicsRectItem::mouseReleaseEvent(event);
    if (clicked)
        clicked(this);
    repaintStage();
}

void FixtureItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (doubleClicked)
        doubleClicked(this);
    QGraphicsRectItem::mouseDoubleClickEvent(event);
}

void FixtureItem::keepInsideStage()
{
    if (!scene())
        return;
    const QRectF stage = scene()->sceneRect();
    // The rectangle itself stays on the stage; its outline and name may reach past the edge.
    const QRectF bounds = mapRectToScene(rect());
    QPointF shift;
    if (bounds.left() < stage.left())
        shift.rx() = stage.left() - bounds.left();
    else if (bounds.right() > stage.right())
        shift.rx() = stage.right() - bounds.right();
    if (bounds.top() < stage.top())
        shift.ry() = stage.top() - bounds.top();
    else if (bounds.bottom() > stage.bottom())
        shift.ry() = stage.bottom() - bounds.bottom();
    if (!shift.isNull())
        setPos(pos() + shift);
}

void FixtureItem::repaintStage()
{
    if (scene())
        scene()->update();
}
