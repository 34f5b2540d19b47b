/*
 * Compares the rules on screen with the records last read from the box and shows the number of
 * differing rules. Previous and next buttons step through the differences. The box records are
 * kept as rows, and every change to the rule model reruns the comparison while the bar is open.
 * The result is coalesced by a zero-delay timer. differs() answers the view's highlighting, and
 * differencesChanged() tells it to repaint.
 */
#include "comparebar.h"

#include "rulechanges.h"
#include "ruletable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

CompareBar::CompareBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    countLabel = new QLabel(this);
    layout->addWidget(countLabel, 1);
    auto *previousButton = new QToolButton(this);
    previousButton->setText(QStringLiteral("Previous Difference"));
    auto *nextButton = new QToolButton(this);
    nextButton->setText(QStringLiteral("Next Difference"));
    auto *closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("Close"));
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(closeButton);
    connect(previousButton, &QToolButton::clicked, this, &CompareBar::previous);
    connect(nextButton, &QToolButton::clicked, this, &CompareBar::next);
    connect(closeButton, &QToolButton::clicked, this, &CompareBar::closeBar);
    m_rerun = new QTimer(this);
    m_rerun->setSingleShot(true);
    // Many rulesChanged signals in one turn of the event loop give one comparison.
    m_rerun->setInterval(0);
    connect(m_rerun, &QTimer::timeout, this, &CompareBar::recompare);
    hide();
}

void CompareBar::attach(QStandardItemModel *rules, RuleChanges *changes, std::function<int()> currentRow,
                        std::function<int()> cnum)
{
    m_rules = rules;
    m_currentRow = std::move(currentRow);
    m_cnum = std::move(cnum);
    connect(changes, &RuleChanges::rulesChanged, this, [this] {
        // A hidden bar skips comparing; showBoxTable compares again when it reopens.
        if (!isHidden())
            m_rerun->start();
    });
}

bool CompareBar::differs(int row, int column) const
{
    // Once the bar is closed nothing is highlighted, even though the last comparison is still
    // stored.
    return !isHidden() && m_compare.differs(row, column);
}

void CompareBar::showBoxTable(const QList<QByteArray> &records)
{
    // Without a cnum callback, 2 is used. The rows are kept so that later recompares run against
    // the same box records.
    m_boxRows = TableCompare::boxRows(records, m_cnum ? m_cnum() : 2);
    show();
    recompare();
}

void CompareBar::boxTableChanged(const QList<QByteArray> &records)
{
    // A closed bar ignores the new records, so its stored rows stay as they were until the next
    // showBoxTable.
    if (!isHidden())
        showBoxTable(records);
}

void CompareBar::recompare()
{
    if (!m_rules)
        return;
    QList<QStringList> screen;
    screen.reserve(m_rules->rowCount());
    // The screen side is rebuilt from the whole model on every run.
    for (int r = 0; r < m_rules->rowCount(); ++r)
        screen << RuleTable::rowTexts(m_rules, r);
    m_compare.compare(screen, m_boxRows, m_cnum ? m_cnum() : 2);
    const int n = m_compare.count();
    // For example, 3 differing rules give "3 rules differ from the box (remarks are not
    // compared).".
    countLabel->setText(n == 0 ? QStringLiteral("The box holds the same rules as the screen.")
                    : n == 1 ? QStringLiteral("1 rule differs from the box (remarks are not compared).")
                             : QStringLiteral("%1 rules differ from the box (remarks are not compared).").arg(n));
    Q_EMIT differencesChanged();
}

void CompareBar::next()
{
    step(true);
}

void CompareBar::previous()
{
    step(false);
}

void CompareBar::closeBar()
{
    hide();
    // Views are told to drop their highlights, since differs() now returns false.
    Q_EMIT differencesChanged();
}

void CompareBar::step(bool forward)
{
    // Without a current-row callback, the search starts from -1. A negative result means there is
    // nowhere to go, and no row is requested.
    const int row = m_compare.step(m_currentRow ? m_currentRow() : -1, forward);
    if (row >= 0)
        Q_EMIT rowRequested(row);
}
