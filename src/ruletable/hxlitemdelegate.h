// Paints the remark table: alternating grey rows, centred text legible on each row.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class HXLItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    // The whole remark when the cell cuts it; empty otherwise.
    QString toolTipFor(const QModelIndex &index, const QStyleOptionViewItem &option) const;
    // Rows painted with the highlight of find matches, as in the rule table; none when unset.
    std::function<bool(int row)> isHighlighted;
};
