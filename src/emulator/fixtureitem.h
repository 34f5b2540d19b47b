// A fixture on the stage: a square light in the colour its bound channels give, with an
// optional picture and its name, moved inside the stage and resized by its corner.
#pragma once

#include <QColor>
#include <QGraphicsRectItem>
#include <QMap>
#include <QPair>
#include <QStaticText>
#include <QString>

#include <functional>

class GlobalData;
class QFontMetricsF;

class FixtureItem : public QGraphicsRectItem
{
public:
    explicit FixtureItem(const QString &name, QGraphicsItem *parent = nullptr);

    // What the stage does with a click and a double click on the item.
    std::function<void(FixtureItem *item)> clicked;
    std::function<void(FixtureItem *item)> doubleClicked;

    QString getFixtureName() const { return fixtureName; }
    void updateFixtureName(const QString &name);
    void setChannelBindings(const QMap<QString, int> &bindings);
    QMap<QString, int> getChannelBindings() const { return channelBindings; }
    void updateColor();

    // Each component of the bound channels times Brightness / 255; black without Brightness.
    static QColor colourOf(const GlobalData &registry, const QString &name);
    // The name as drawn under an item `width` wide: whole when it fits, otherwise cut and
    // ending with ".".
    static QString displayName(const QString &name, const QFontMetricsF &metrics, qreal width);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The outline and the name under the rectangle are painted too.
    QRectF boundingRect() const override;

    bool showName = true;
    QString pixPath;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool inResizeCorner(const QPointF &pos) const;
    void keepInsideStage();
    void repaintStage();

    QString fixtureName;
    QMap<QString, int> channelBindings;
    QRectF initialRect;
    double resizeBorder = 12.0;
    bool resizing = false;
    QPointF pressPos;
    QRectF pressRect;
    QPair<QString, qreal> shownFor;
    QStaticText shownText;
    bool shownCentred = true;
};
