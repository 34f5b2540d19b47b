// "Compare with Box": the rules on screen against the table the box holds, read without
// replacing the screen; differing cells are highlighted and stepped through.
#pragma once

#include "tablecompare.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QStandardItemModel;
class QTimer;
class RuleChanges;

class CompareBar : public QWidget
{
    Q_OBJECT
public:
    explicit CompareBar(QWidget *parent = nullptr);

    // `currentRow` tells where next and previous start from; `cnum` is asked at each compare.
    void attach(QStandardItemModel *rules, RuleChanges *changes, std::function<int()> currentRow,
                std::function<int()> cnum);
    const TableCompare &comparison() const { return m_compare; }
    // Whether the cell is highlighted: the bar is open and the box holds something else.
    bool differs(int row, int column) const;

    QLabel *countLabel = nullptr;

public Q_SLOTS:
    // Records of a read (TableStream::split): compares and opens the bar.
    void showBoxTable(const QList<QByteArray> &records);
    // The box now holds these records (a Set was confirmed): an open comparison follows.
    void boxTableChanged(const QList<QByteArray> &records);
    void next();
    void previous();
    void closeBar();
    void recompare();

Q_SIGNALS:
    void differencesChanged();
    void rowRequested(int row);

private:
    void step(bool forward);

    TableCompare m_compare;
    QList<QStringList> m_boxRows;
    QStandardItemModel *m_rules = nullptr;
    std::function<int()> m_currentRow;
    std::function<int()> m_cnum;
    QTimer *m_rerun = nullptr;
};
