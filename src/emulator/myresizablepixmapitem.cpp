/*
 * A graphics item that draws a pixmap scaled into an item-local rectangle and handles the mouse to
 * either drag the whole item or reshape that rectangle. handleAtPoint finds which of the eight
 * corner or edge handles, if any, lies under a point. Hover uses it to choose cursors, and a press
 * uses it to start a resize on a handle or a move inside the picture. The resizing and moving
 * flags, set on press and cleared on release, route later mouse moves: a resize changes rect, a
 * move changes pos.
 */
#include "myresizablepixmapitem.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Half the side of a handle's square hit zone in item units: a point is on a handle when it lies
// within 4 of it in both x and y.
constexpr qreal handleHalf = 4;
// The least width and height a resize can leave.
constexpr qreal smallestSide = 20;

bool near(const QPointF &p, qreal x, qreal y)
{
    return std::abs(p.x() - x) <= handleHalf && std::abs(p.y() - y) <= handleHalf;
}

} // namespace

MyResizablePixmapItem::MyResizablePixmapItem(const QPixmap &pixmap)
    : pixmap(pixmap), rect(pixmap.isNull() ? QRectF(0, 0, 100, 100) : QRectF(pixmap.rect()))
{
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void MyResizablePixmapItem::setPictureRect(const QRectF &r)
{
    // prepareGeometryChange has to come before rect changes, because boundingRect is derived from
    // rect. normalized() turns a negative width or height positive.
    prepareGeometryChange();
    rect = r.normalized();
    update();
}

QRectF MyResizablePixmapItem::boundingRect() const
{
    // A rect 1 unit or less in either side still reports 100x100 bounds. Otherwise the bounds add
    // a margin of 8, twice handleHalf, so handle zones reaching past the edges stay inside the
    // item.
    if (rect.width() <= 1 || rect.height() <= 1)
        return QRectF(0, 0, 100, 100);
    return rect.adjusted(-8, -8, 8, 8);
}

void MyResizablePixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Nothing is drawn for a null pixmap or for a rect under 1 unit wide or high.
    if (pixmap.isNull() || rect.width() < 1 || rect.height() < 1)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
}

MyResizablePixmapItem::HandleType MyResizablePixmapItem::handleAtPoint(const QPointF &p) const
{
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Corners are tested before edge midpoints. On a small rect where zones overlap, the corner
    // wins: for (0,0,100,50), the point (98,3) gives TopRight.
    if (near(p, x, y))
        return TopLeft;
    if (near(p, x + w, y))
        return TopRight;
    if (near(p, x, y + h))
        return BottomLeft;
    if (near(p, x + w, y + h))
        return BottomRight;
    if (near(p, x + w / 2, y))
        return Top;
    if (near(p, x + w / 2, y + h))
        return Bottom;
    if (near(p, x, y + h / 2))
        return Left;
    if (near(p, x + w, y + h / 2))
        return Right;
    // Beyond the eight points, a point within handleHalf of an edge line, clear of the corner
    // zones, counts as that edge. For (0,0,100,50), (2,10) gives Left and (30,52) gives Bottom.
    const bool alongY = p.y() > y + handleHalf && p.y() < y + h - handleHalf;
    const bool alongX = p.x() > x + handleHalf && p.x() < x + w - handleHalf;
    if (alongY && p.x() >= x - handleHalf && p.x() <= x + handleHalf)
        return Left;
    if (alongY && p.x() >= x + w - handleHalf && p.x() <= x + w + handleHalf)
        return Right;
    if (alongX && p.y() >= y - handleHalf && p.y() <= y + handleHalf)
        return Top;
    if (alongX && p.y() >= y + h - handleHalf && p.y() <= y + h + handleHalf)
        return Bottom;
    return None;
}

Qt::CursorShape MyResizablePixmapItem::cursorOf(HandleType handle)
{
    switch (handle) {
    case Left:
    case Right: return Qt::SizeHorCursor;
    case Top:
    case Bottom: return Qt::SizeVerCursor;
    case TopLeft:
    // Diagonal cursors pair opposite corners: top-left with bottom-right, and top-right with
    // bottom-left.
    case BottomRight: return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft: return Qt::SizeBDiagCursor;
    case None: break;
    }
    return Qt::ArrowCursor;
}

void MyResizablePixmapItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const HandleType handle = handleAtPoint(event->pos());
    // The cursor is a resize shape on a handle, an open hand over the picture, and an arrow in the
    // margin outside it.
    if (handle != None)
        setCursor(cursorOf(handle));
    else if (rect.contains(event->pos()))
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(Qt::ArrowCursor);
    QGraphicsItem::hoverMoveEvent(event);
}

void MyResizablePixmapItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QGraphicsItem::hoverLeaveEvent(event);
}

void MyResizablePixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Handles are checked first, so a press on an edge zone just inside rect starts a resize
    // rather than a move.
    const HandleType handle = handleAtPoint(event->pos());
    if (handle != None) {
        activeHandle = handle;
        resizing = true;
        lastPos = event->pos();
        event->accept();
        return;
    }
    if (rect.contains(event->pos())) {
        // Selected as well, so that Remove and the Delete key reach a picture one clicked.
        if (scene() && !(event->modifiers() & Qt::ControlModifier))
            scene()->clearSelection();
        setSelected(true);
        moving = true;
        // Move positions are kept in scene coordinates, because setPos shifts the item and with it
        // the item-local event->pos() under the cursor.
        pressScenePos = event->scenePos();
        pressItemPos = pos();
        // The application-wide closed hand lasts until release restores it. The moving flag keeps
        // the set and restore calls paired.
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void MyResizablePixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (resizing) {
        // Resizing does nothing for a null pixmap or for a rect 1 unit or less in either side.
        if (pixmap.isNull() || rect.width() <= 1 || rect.height() <= 1)
            return;
        // Resizing works incrementally: d is the movement since the last event, in item
        // coordinates, which stay fixed because pos is not touched.
        const QPointF d = event->pos() - lastPos;
        qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
        const bool left = activeHandle == Left || activeHandle == TopLeft || activeHandle == BottomLeft;
        const bool right = activeHandle == Right || activeHandle == TopRight || activeHandle == BottomRight;
        const bool top = activeHandle == Top || activeHandle == TopLeft || activeHandle == TopRight;
        const bool bottom = activeHandle == Bottom || activeHandle == BottomLeft || activeHandle == BottomRight;
        // A left or top handle moves the origin and shrinks the size by the same amount, so the
        // opposite edge stays put. Dragging Left by +10 on (0,0,100,50) gives (10,0,90,50).
        if (left) {
            x += d.x();
            w -= d.x();
        }
        if (right)
            w += d.x();
        if (top) {
            y += d.y();
            h -= d.y();
        }
        if (bottom)
            h += d.y();
        // Width and height never fall below smallestSide.
        w = std::max(w, smallestSide);
        h = std::max(h, smallestSide);
        prepareGeometryChange();
        rect = QRectF(x, y, w, h).normalized();
        // lastPos is taken after each step, so the next delta is measured from here.
        lastPos = event->pos();
        update();
        return;
    }
    if (moving) {
        // The new position is the press-time position plus the scene distance dragged since the
        // press.
        setPos(pressItemPos + (event->scenePos() - pressScenePos));
        return;
    }
    QGraphicsItem::mouseMoveEvent(event);
}

void MyResizablePixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Release ends both a resize and a move. The override cursor is restored only if a move set
    // it.
    resizing = false;
    activeHandle = None;
    if (moving) {
        moving = false;
        QApplication::restoreOverrideCursor();
    }
    QGraphicsItem::mouseReleaseEvent(event);
}
