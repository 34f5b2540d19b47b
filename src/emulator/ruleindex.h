// The rows of the rule model by event kind and number, so that an event reads only its
// own rules. Rebuilt on the first lookup after any change of the model.
#pragma once

#include "conversion.h"

#include <QList>
#include <QMetaObject>

#include <array>

class QStandardItemModel;

class RuleIndex
{
public:
    RuleIndex() = default;
    ~RuleIndex();
    RuleIndex(const RuleIndex &) = delete;
    RuleIndex &operator=(const RuleIndex &) = delete;

    // Follows `model` (none: every lookup is empty).
    void setModel(const QStandardItemModel *model);
    const QStandardItemModel *model() const { return table; }

    // Rows, in row order, whose Status is the kind's word and whose Controller number is n.
    const QList<int> &rows(EventKind kind, int n);

private:
    void rebuild();
    void onDataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);
    int keyOf(int row) const;
    void disconnectAll();

    const QStandardItemModel *table = nullptr;
    QList<QMetaObject::Connection> connections;
    std::array<QList<int>, 3 * 128> byNumber;
    QList<int> keys; // per row: the byNumber slot it is in, -1 for none
    QList<int> none;
    bool dirty = true;
};
