// How the rule and remark tables draw a cell's text.
#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QColor;
class QHelpEvent;
class QModelIndex;
class QStyleOptionViewItem;
class QFontMetrics;
class QPainter;
class QRect;

namespace CellPainting {

// Draws text centred in rect with the painter's pen. A text too long for the cell keeps its
// beginning (a DMX channel's number, the first words of a remark) and ends in an ellipsis.
void drawText(QPainter *painter, const QRect &rect, const QString &text);

// Whether drawText has to cut the text: then the cell's tooltip shows it whole.
bool isCut(const QFontMetrics &metrics, const QRect &rect, const QString &text);
// The cell's whole text when the cell cuts it, else empty.
QString cutTextTip(const QStyleOptionViewItem &option, const QModelIndex &index);

// The warning sign of a row that will not be stored, at the left of its SN cell.
void drawIncompleteMarker(QPainter *painter, const QRect &rect);
// The same sign in another colour and glyph: a conflict (red "!") or a note (blue "i").
void drawRowMarker(QPainter *painter, const QRect &rect, const QColor &fill, const QString &glyph);

// Answers a tooltip event on a cell with tip(), hiding any tooltip when it is empty; false
// for any other event, which the delegate's base then handles.
bool answerToolTip(QHelpEvent *event, QAbstractItemView *view, const QModelIndex &index,
                   const std::function<QString()> &tip);

} // namespace CellPainting
