/*
 * Turns each model signal into rulesChanged. Data changes pass their own rectangle; structural
 * changes pass ToEnd from the first row they can shift.
 */
#include "rulechanges.h"

#include <QAbstractItemModel>

RuleChanges::RuleChanges(QAbstractItemModel *rules, QObject *parent) : QObject(parent)
{
    connect(rules, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                Q_EMIT rulesChanged(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    const auto from = [this](int first) { Q_EMIT rulesChanged(first, ToEnd, 0, ToEnd); };
    connect(rules, &QAbstractItemModel::rowsInserted, this,
            [from](const QModelIndex &, int first) { from(first); });
    connect(rules, &QAbstractItemModel::rowsRemoved, this,
            [from](const QModelIndex &, int first) { from(first); });
    // A move shifts rows from the lower of its source start and its destination, so rows 8..9
    // moved to row 3 report from 3.
    connect(rules, &QAbstractItemModel::rowsMoved, this,
            [from](const QModelIndex &, int first, int, const QModelIndex &, int row) { from(qMin(first, row)); });
    connect(rules, &QAbstractItemModel::modelReset, this, [from] { from(0); });
    connect(rules, &QAbstractItemModel::layoutChanged, this, [from] { from(0); });
}
