// Paints the "Value" column of the fixture details as a bar of value / 255 of the cell.
#pragma once

#include <QStyledItemDelegate>

class ProgressBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The value a cell text stands for: the last part after ":", 0 unless a number.
    static int valueOf(const QString &text);
    // The width of the bar in a cell `width` pixels wide.
    static int barWidth(int value, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
