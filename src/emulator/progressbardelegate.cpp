/*
 * Draws the cell text over a green bar whose width follows the number at the end of the text;
 * every other column keeps the default painting.
 */
#include "progressbardelegate.h"

#include <QPainter>

int ProgressBarDelegate::valueOf(const QString &text)
{
    bool ok = false;
    const int value = text.split(QLatin1Char(':')).constLast().trimmed().toInt(&ok);
    return ok ? value : 0;
}

int ProgressBarDelegate::barWidth(int value, int width)
{
    // The value is clamped first: 128 in a 100-pixel cell gives qRound(50.2) = 50, and 300 fills
    // the cell.
    return qRound(qBound(0, value, 255) / 255.0 * width);
}

void ProgressBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != 2) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = index.data().toString();
    QRect bar = option.rect;
    bar.setWidth(barWidth(valueOf(text), option.rect.width()));
    painter->save();
    painter->fillRect(bar, QColor(50, 205, 50));
    painter->setPen(Qt::black);
    painter->drawText(option.rect, Qt::AlignCenter, text);
    painter->restore();
}
