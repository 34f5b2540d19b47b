// One notice for every change of the rule rows, whichever model signal carried it: the
// rule check, the comparison, the emulator and the recovery copy listen here.
#pragma once

#include <QObject>

#include <climits>

class QAbstractItemModel;

class RuleChanges : public QObject
{
    Q_OBJECT
public:
    // `lastRow` and `lastColumn` of a change that may reach every row from `firstRow` on.
    static constexpr int ToEnd = INT_MAX;

    explicit RuleChanges(QAbstractItemModel *rules, QObject *parent = nullptr);

    static bool isStructural(int lastRow) { return lastRow == ToEnd; }

Q_SIGNALS:
    // Cells firstRow..lastRow x firstColumn..lastColumn changed their data; or, with
    // lastRow ToEnd, rows came, went or moved from firstRow on (a reset or a sort: from 0).
    void rulesChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);
};
