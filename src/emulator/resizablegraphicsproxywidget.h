// The stage's carrier of an embedded panel whose edges and corners the user drags to resize it.
#pragma once

#include <QGraphicsProxyWidget>
#include <QPointF>
#include <QRectF>

class ResizableGraphicsProxyWidget : public QGraphicsProxyWidget
{
public:
    enum Edge { NoEdge = 0, LeftEdge, TopEdge, RightEdge, BottomEdge, TopLeftEdge, TopRightEdge, BottomLeftEdge,
                BottomRightEdge };

    explicit ResizableGraphicsProxyWidget(QGraphicsItem *parent = nullptr);

    void setWidget(QWidget *widget);
    void setGeometry(const QRectF &rect) override;
    Edge edgeAt(const QPointF &point) const;

    static constexpr qreal edgeMargin = 10;
    static constexpr qreal minimumSide = 100;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Edge resizeEdge = NoEdge;
    bool resizing = false;
    QPointF pressScenePos;   // scene position of the pointer at the press
    QRectF pressGeometry;
};
