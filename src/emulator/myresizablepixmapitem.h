// A background picture on the stage: moved by dragging it, resized by eight handles.
#pragma once

#include <QGraphicsItem>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class MyResizablePixmapItem : public QGraphicsItem
{
public:
    enum HandleType { None = 0, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    explicit MyResizablePixmapItem(const QPixmap &pixmap);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    HandleType handleAtPoint(const QPointF &point) const;
    QRectF pictureRect() const { return rect; }
    static Qt::CursorShape cursorOf(HandleType handle);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPixmap pixmap;
    QRectF rect;
    HandleType activeHandle = None;
    bool resizing = false;
    bool moving = false;
    QPointF lastPos;
    QPointF pressScenePos;
    QPointF pressItemPos;
};
