// How the rule and remark tables draw a cell's text.
#pragma once

#include <QString>

class QAbstractItemView;
class QColor;
class QHelpEvent;
class QFontMetrics;
class QPainter;
class QRect;

namespace CellPainting {

// Draws text centred in rect with the painter's pen. A text too long for the cell keeps its
// beginning (a DMX channel's number, the first words of a remark) and ends in an ellipsis.
void drawText(QPainter *painter, const QRect &rect, const QString &text);

// Whether drawText has to cut the text: then the cell's tooltip shows it whole.
bool isCut(const QFontMetrics &metrics, const QRect &rect, const QString &text);

// The warning sign of a row that will not be stored, at the left of its SN cell.
void drawIncompleteMarker(QPainter *painter, const QRect &rect);

// Shows tip for a tooltip event, or hides any tooltip when tip is empty.
void showToolTip(QHelpEvent *event, QAbstractItemView *view, const QString &tip);

} // namespace CellPainting
