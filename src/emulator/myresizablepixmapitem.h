// A background picture on the stage: moved by dragging it, resized by eight handles.
#pragma once

#include <QGraphicsItem>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class MyResizablePixmapItem : public QGraphicsItem
{
public:
    enum HandleType { None = 0, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    explicit MyResizablePixmapItem(const QPixmap &pixmap);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    HandleType handleAtPoint(const QPointF &point) const;
    QRectF pictureRect() const { return rect; }
    // A rectangle restored from a file; the picture is drawn scaled into it.
    void setPictureRect(const QRectF &r);
    // The picture's file in the "pix" folder, kept with the fixture project.
    QString picturePath;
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
