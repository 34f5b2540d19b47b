// The find bar above the rule table: finds rules by DMX channel, MIDI message or remark
// text, steps through the matches, jumps to an SN and can hide the empty rows.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;

class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    // The tables the bar searches and moves in; `aliases` and `cnum` are asked at each search,
    // so a renamed channel or a new convention counts at once.
    void attach(QStandardItemModel *rules, QStandardItemModel *remarks, QTableView *ruleView,
                QTableView *remarkView, std::function<QStringList()> aliases, std::function<int()> cnum);

    // Matching rows, ascending; empty while the bar is closed.
    const QList<int> &matches() const { return m_matches; }
    bool isMatch(int row) const;

    QLineEdit *queryField = nullptr;
    QLineEdit *snField = nullptr;
    QLabel *statusLabel = nullptr;
    QCheckBox *hideEmptyBox = nullptr;

public Q_SLOTS:
    void openFind();
    void openGoTo();
    void closeBar();
    void findNext();
    void findPrevious();
    void goToSn();
    // Selects the row's SN cell and scrolls both tables to it, showing it if hidden.
    void showRow(int row);
    // Runs the query again over the tables as they are now.
    void refresh();

Q_SIGNALS:
    // The highlighted rows changed: the tables repaint.
    void matchesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(bool forward);
    void applyHiding();
    void showCount();

    QStandardItemModel *m_rules = nullptr;
    QStandardItemModel *m_remarks = nullptr;
    QTableView *m_ruleView = nullptr;
    QTableView *m_remarkView = nullptr;
    std::function<QStringList()> m_aliases;
    std::function<int()> m_cnum;
    QList<int> m_matches;
    QString m_error;
    // Edits arrive cell by cell; one search runs once they are in.
    QTimer *m_rerun = nullptr;
};
