/*
 * Drawing helpers for the rule and remark delegates: centred text cut with an ellipsis, a test for
 * whether that cut happens so a tooltip can show the whole text, and a triangular row marker with
 * a glyph.
 */
#include "cellpainting.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace {

// Keeps the text clear of the grid lines.
constexpr int Margin = 2;

} // namespace

namespace CellPainting {

void drawText(QPainter *painter, const QRect &rect, const QString &text)
{
    // The margin is taken from both sides, matching isCut, so the tooltip appears exactly when the
    // text is cut; a 60-pixel cell leaves 56 pixels.
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width() - 2 * Margin);
    painter->drawText(rect, Qt::AlignCenter, shown);
}

bool isCut(const QFontMetrics &metrics, const QRect &rect, const QString &text)
{
    return metrics.horizontalAdvance(text) > rect.width() - 2 * Margin;
}

void drawIncompleteMarker(QPainter *painter, const QRect &rect)
{
    drawRowMarker(painter, rect, QColor(0xFF, 0xC1, 0x07), QStringLiteral("!"));
}

void drawRowMarker(QPainter *painter, const QRect &rect, const QColor &fill, const QString &glyph)
{
    // The marker follows the row height, capped at 16: a row 14 pixels high gives a 10-pixel
    // marker.
    const int size = qMin(rect.height() - 2 * Margin, 16);
    const QRect box(rect.left() + 2 * Margin, rect.top() + (rect.height() - size) / 2, size, size);
    const QPolygon triangle({QPoint(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
    // The pen, brush and font changes below are undone afterwards, so later drawing of the cell is
    // unaffected.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(fill);
    painter->drawPolygon(triangle);
    QFont font = painter->font();
    font.setBold(true);
    // A 16-pixel marker gets a 12-pixel glyph; never below 6 pixels.
    font.setPixelSize(qMax(6, size * 3 / 4));
    painter->setFont(font);
    // The glyph's box is moved down by a fifth of the size, into the wider lower part of the
    // triangle.
    painter->drawText(box.adjusted(0, size / 5, 0, 0), Qt::AlignCenter, glyph);
    painter->restore();
}

QString cutTextTip(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    return isCut(option.fontMetrics, option.rect, text) ? text : QString();
}

bool answerToolTip(QHelpEvent *event, QAbstractItemView *view, const QModelIndex &index,
                   const std::function<QString()> &tip)
{
    // A handled tooltip event returns true even when it only hides a tooltip, so the base delegate
    // shows none of its own.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return false;
    const QString text = tip();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view);
    return true;
}

} // namespace CellPainting
