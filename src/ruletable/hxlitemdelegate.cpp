/*
 * Paints each cell with a flat fill chosen by selection, then the optional highlight callback,
 * then row parity. The text is drawn in a pen picked for legibility against the colour actually
 * seen, and tooltips come from CellPainting.
 */
#include "hxlitemdelegate.h"

#include "cellpainting.h"
#include "textcontrast.h"

#include <QHelpEvent>

#include <QPainter>

void HXLItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved and restored so that the pen set here does not carry into the next cell's painting.
    painter->save();
    QColor fill;
    // Selection beats the find highlight, and the highlight beats the alternating rows.
    if (option.state & QStyle::State_Selected)
        fill = QColor(202, 244, 27, 76);
    else if (isHighlighted && isHighlighted(index.row()))
        fill = QColor(0xF2, 0xD5, 0x5C);
    else
        fill = (index.row() % 2) ? QColor(0x4F, 0x4F, 0x4F) : QColor(0xB5, 0xB5, 0xB5);
    painter->fillRect(option.rect, fill);
    // The selection is see-through: the text stands on it over the view's own background.
    const QColor base = option.palette.base().color();
    // A translucent fill is blended over the base by its alpha. Alpha 76 gives alphaF of about
    // 0.30, so each channel is 0.30 of the fill plus 0.70 of the base.
    const QColor shown = fill.alpha() == 255 ? fill
                                              : QColor::fromRgbF(fill.redF() * fill.alphaF() + base.redF() * (1 - fill.alphaF()),
                                                                 fill.greenF() * fill.alphaF() + base.greenF() * (1 - fill.alphaF()),
                                                                 fill.blueF() * fill.alphaF() + base.blueF() * (1 - fill.alphaF()));
    painter->setPen(TextContrast::readableOn(shown));
    CellPainting::drawText(painter, option.rect, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

bool HXLItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // CellPainting answers first; the base delegate handles the event only when it declines.
    return CellPainting::answerToolTip(event, view, index, [&] { return toolTipFor(index, option); })
           || QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString HXLItemDelegate::toolTipFor(const QModelIndex &index, const QStyleOptionViewItem &option) const
{
    return CellPainting::cutTextTip(option, index);
}
