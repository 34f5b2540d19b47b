/*
 * Wraps an embedded widget in the scene and lets the user resize it by dragging within ten pixels
 * of an edge or corner. Hovering picks the edge and its cursor; a press on an edge starts a resize
 * that records the start geometry in scene coordinates, each move recomputes position and size
 * from that start, and release ends it, while presses elsewhere go to the widget. Proxy and widget
 * are kept the same size both ways: setGeometry resizes the widget, and an event filter on the
 * widget resizes the proxy.
 */
#include "resizablegraphicsproxywidget.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QWidget>

#include <algorithm>

ResizableGraphicsProxyWidget::ResizableGraphicsProxyWidget(QGraphicsItem *parent) : QGraphicsProxyWidget(parent)
{
    setAcceptHoverEvents(true);
}

void ResizableGraphicsProxyWidget::setWidget(QWidget *embedded)
{
    // The filter moves with the widget, so the old widget no longer drives this proxy's size.
    if (QWidget *previous = widget())
        previous->removeEventFilter(this);
    QGraphicsProxyWidget::setWidget(embedded);
    if (!embedded)
        return;
    embedded->installEventFilter(this);
    resize(embedded->size());
    // The widget then takes the proxy's resulting size, so both start equal.
    embedded->resize(size().toSize());
}

void ResizableGraphicsProxyWidget::setGeometry(const QRectF &rect)
{
    QGraphicsProxyWidget::setGeometry(rect);
    if (widget())
        widget()->resize(rect.size().toSize());
}

ResizableGraphicsProxyWidget::Edge ResizableGraphicsProxyWidget::edgeAt(const QPointF &p) const
{
    const QRectF r = boundingRect();
    const bool nearLeft = p.x() <= r.left() + edgeMargin, nearRight = p.x() >= r.right() - edgeMargin;
    const bool nearTop = p.y() <= r.top() + edgeMargin, nearBottom = p.y() >= r.bottom() - edgeMargin;
    // Corners are tested before sides so a point near two edges picks the corner: in a 200 by 200
    // rectangle, (195, 5) is TopRightEdge.
    if (nearRight && nearBottom)
        return BottomRightEdge;
    if (nearLeft && nearBottom)
        return BottomLeftEdge;
    if (nearRight && nearTop)
        return TopRightEdge;
    if (nearLeft && nearTop)
        return TopLeftEdge;
    if (nearRight)
        return RightEdge;
    if (nearLeft)
        return LeftEdge;
    if (nearBottom)
        return BottomEdge;
    if (nearTop)
        return TopEdge;
    return NoEdge;
}

void ResizableGraphicsProxyWidget::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // The toolkit gives the proxy the cursor of the embedded widget under the pointer; an
    // edge's cursor is set after it, so that it wins.
    QGraphicsProxyWidget::hoverMoveEvent(event);
    resizeEdge = edgeAt(event->pos());
    switch (resizeEdge) {
    case BottomRightEdge:
    case TopLeftEdge: setCursor(Qt::SizeFDiagCursor); break;
    case BottomLeftEdge:
    case TopRightEdge: setCursor(Qt::SizeBDiagCursor); break;
    case LeftEdge:
    case RightEdge: setCursor(Qt::SizeHorCursor); break;
    case TopEdge:
    case BottomEdge: setCursor(Qt::SizeVerCursor); break;
    case NoEdge: break;
    }
}

void ResizableGraphicsProxyWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // Clearing the edge makes the next press test the pointer position afresh instead of reusing a
    // stale edge.
    resizeEdge = NoEdge;
    setCursor(Qt::ArrowCursor);
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void ResizableGraphicsProxyWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A press without a hover before it (a touch, a synthetic click) still finds its edge.
    if (resizeEdge == NoEdge)
        resizeEdge = edgeAt(event->pos());
    if (resizeEdge == NoEdge) {
        QGraphicsProxyWidget::mousePressEvent(event);
        return;
    }
    resizing = true;
    // In scene coordinates: item coordinates move with the item while its left or top edge moves.
    pressScenePos = event->scenePos();
    pressGeometry = QRectF(pos(), size());
    event->accept();
}

void ResizableGraphicsProxyWidget::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!resizing) {
        QGraphicsProxyWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->scenePos() - pressScenePos;
    qreal x = pressGeometry.x(), y = pressGeometry.y();
    qreal w = pressGeometry.width(), h = pressGeometry.height();
    const Edge e = resizeEdge;
    if (e == RightEdge || e == TopRightEdge || e == BottomRightEdge)
        w += d.x();
    // A left side moves x by the drag and shrinks w by it: from x 50 and width 300, a drag of 40
    // gives x 90 and width 260.
    if (e == LeftEdge || e == TopLeftEdge || e == BottomLeftEdge) {
        w -= d.x();
        x += d.x();
    }
    if (e == BottomEdge || e == BottomLeftEdge || e == BottomRightEdge)
        h += d.y();
    if (e == TopEdge || e == TopLeftEdge || e == TopRightEdge) {
        h -= d.y();
        y += d.y();
    }
    // Neither side drops below minimumSide, 100 pixels.
    w = std::max(w, minimumSide);
    h = std::max(h, minimumSide);
    resize(w, h);
    if (widget())
        widget()->resize(QSizeF(w, h).toSize());
    setPos(x, y);
    event->accept();
}

void ResizableGraphicsProxyWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!resizing) {
        QGraphicsProxyWidget::mouseReleaseEvent(event);
        return;
    }
    resizing = false;
    event->accept();
}

bool ResizableGraphicsProxyWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The size check keeps this from looping with setGeometry, which itself resizes the widget;
    // only a resize that leaves the two sizes different updates the proxy.
    if (watched == widget() && event->type() == QEvent::Resize && widget()->size() != size().toSize())
        resize(widget()->size());
    return QGraphicsProxyWidget::eventFilter(watched, event);
}
