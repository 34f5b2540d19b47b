/*
 * Maps each rule row to a slot chosen by its Status word and Controller number, keeping each
 * slot's rows in row order. Structural model signals mark the index dirty so the next rows() call
 * rebuilds it from every row, while data edits touching the Status-to-Controller columns are
 * patched row by row. The model is followed through signal connections that are dropped when
 * either side is destroyed.
 */
#include "ruleindex.h"

#include "ruletable.h"

#include <QStandardItemModel>

#include <algorithm>

RuleIndex::~RuleIndex()
{
    // Disconnecting here keeps the lambdas, which capture this, from running after the index is
    // gone.
    disconnectAll();
}

void RuleIndex::disconnectAll()
{
    for (const QMetaObject::Connection &c : std::as_const(connections))
        QObject::disconnect(c);
    connections.clear();
}

void RuleIndex::setModel(const QStandardItemModel *model)
{
    // Setting the same model again does nothing, so callers may pass it before each lookup.
    if (model == table)
        return;
    disconnectAll();
    table = model;
    dirty = true;
    if (!model)
        return;
    auto invalidate = [this] { dirty = true; };
    connections << QObject::connect(model, &QAbstractItemModel::dataChanged,
                                    [this](const QModelIndex &from, const QModelIndex &to) {
                                        onDataChanged(from.row(), to.row(), from.column(), to.column());
                                    })
                << QObject::connect(model, &QAbstractItemModel::rowsInserted, invalidate)
                << QObject::connect(model, &QAbstractItemModel::rowsRemoved, invalidate)
                << QObject::connect(model, &QAbstractItemModel::rowsMoved, invalidate)
                << QObject::connect(model, &QAbstractItemModel::columnsInserted, invalidate)
                << QObject::connect(model, &QAbstractItemModel::columnsRemoved, invalidate)
                << QObject::connect(model, &QAbstractItemModel::modelReset, invalidate)
                << QObject::connect(model, &QAbstractItemModel::layoutChanged, invalidate)
                << QObject::connect(model, &QObject::destroyed, [this] {
                       // The model is being destroyed, so the connections are only forgotten here.
                       connections.clear();
                       table = nullptr;
                       dirty = true;
                   });
}

const QList<int> &RuleIndex::rows(EventKind kind, int n)
{
    // Numbers outside 0..127 and an absent model return the shared empty list.
    if (n < 0 || n >= 128 || !table)
        return none;
    if (dirty)
        rebuild();
    return byNumber[int(kind) * 128 + n];
}

int RuleIndex::keyOf(int row) const
{
    static const QString words[3] = {Conversion::statusWord(EventKind::CC), Conversion::statusWord(EventKind::Note),
                                      Conversion::statusWord(EventKind::AT)};
    const QStandardItem *status = table->item(row, RuleTable::Status);
    if (!status)
        return -1;
    const QString word = status->text();
    int kind = 0;
    while (kind < 3 && words[kind] != word)
        ++kind;
    if (kind == 3)
        return -1;
    const QStandardItem *controller = table->item(row, RuleTable::Controller);
    const int n = controller ? Conversion::controllerNumber(controller->text()) : -1;
    // The slot is the word's position in the list times 128 plus the number, so the second word
    // with number 7 gives 135; an unknown word or a number outside 0..127 gives -1.
    return n >= 0 && n < 128 ? kind * 128 + n : -1;
}

void RuleIndex::rebuild()
{
    for (QList<int> &list : byNumber)
        list.clear();
    dirty = false;
    const int rows = table->rowCount();
    keys.fill(-1, rows);
    for (int r = 0; r < rows; ++r) {
        keys[r] = keyOf(r);
        if (keys[r] >= 0)
            byNumber[keys[r]].append(r);
    }
}

void RuleIndex::onDataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // Only Status and Controller decide where a row is indexed; an edit elsewhere changes nothing.
    if (dirty || lastColumn < RuleTable::Status || firstColumn > RuleTable::Controller)
        return;
    // Rows beyond the known keys or a span of more than 65 rows make the next lookup rebuild
    // everything instead of patching.
    if (firstRow < 0 || lastRow >= keys.size() || lastRow - firstRow > 64) {
        dirty = true;
        return;
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const int key = keyOf(r);
        if (key == keys[r])
            continue;
        if (keys[r] >= 0)
            byNumber[keys[r]].removeOne(r);
        keys[r] = key;
        if (key >= 0) {
            QList<int> &list = byNumber[key];
            // Inserting at the lower bound keeps each list in row order, as a rebuild would leave
            // it.
            list.insert(std::lower_bound(list.begin(), list.end(), r), r);
        }
    }
}
