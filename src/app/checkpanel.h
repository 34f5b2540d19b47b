// The rule check, live as the table is edited: keeps a RuleCheck up to date with the rule
// model and lists its findings; activating an entry asks to show its row.
#pragma once

#include "rulecheck.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStandardItemModel;
class QTimer;
class RuleChanges;

class CheckPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CheckPanel(QWidget *parent = nullptr);

    // `changes` reports the changes of `rules`.
    void attach(QStandardItemModel *rules, RuleChanges *changes);
    const RuleCheck &check() const { return m_check; }
    // "2 conflicts, 1 note, 0 incomplete": also what the status line shows.
    QString summary() const;
    // Rows the encoder stores as rules (every cell a rule needs is filled).
    int rulesInUse() const { return m_inUse; }

    QListWidget *list = nullptr;
    QLabel *summaryLabel = nullptr;

public Q_SLOTS:
    // Checks pending edits now rather than on the next turn of the event loop.
    void flush();

Q_SIGNALS:
    // Markers changed on these rows (all rows after a full check).
    void markersChanged();
    // A check ran: the summary and the rules in use may have changed.
    void checked();
    void rowRequested(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void checkAll();
    void refreshList();
    void onActivated(QListWidgetItem *item);

    void noteUse(int row, const QStringList &cells);

    RuleCheck m_check;
    std::vector<bool> m_used;
    int m_inUse = 0;
    QStandardItemModel *m_rules = nullptr;
    QSet<int> m_pendingRows;
    bool m_pendingAll = false;
    // Edits and row operations arrive cell by cell; one check runs once they are in.
    QTimer *m_timer = nullptr;
};
