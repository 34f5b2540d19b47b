/*
 * Searches the rule and remark tables for the main window. A RuleFind query runs over every row's
 * cell texts and remark, the matching rows are kept in m_matches, the label shows a count or the
 * query's error, and the rule view's current row steps through the matches. attach must come
 * first: until then refresh finds nothing, and goToSn, showRow and applyHiding return at once.
 * Model changes restart a zero-interval single-shot timer, so a burst of cell edits gives one
 * search once control is back in the event loop. The "Hide empty rows" box hides rows in both
 * views together, and closing the bar unchecks it and empties the matches.
 */
#include "findbar.h"

#include "rowcycle.h"
#include "rulefind.h"
#include "ruletable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    queryField = new QLineEdit(this);
    queryField->setObjectName(QStringLiteral("findField"));
    queryField->setPlaceholderText(QStringLiteral("DMX channel, alias, Note 60, C4, CC 7, AT or remark text"));
    queryField->setClearButtonEnabled(true);
    layout->addWidget(queryField, 3);
    auto *previous = new QToolButton(this);
    previous->setText(QStringLiteral("Previous"));
    previous->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    auto *next = new QToolButton(this);
    next->setText(QStringLiteral("Next"));
    next->setToolTip(QStringLiteral("Next match (F3, Enter)"));
    layout->addWidget(previous);
    layout->addWidget(next);
    statusLabel = new QLabel(this);
    statusLabel->setMinimumWidth(160);
    layout->addWidget(statusLabel, 1);
    hideEmptyBox = new QCheckBox(QStringLiteral("Hide empty rows"), this);
    layout->addWidget(hideEmptyBox);
    layout->addWidget(new QLabel(QStringLiteral("Go to SN:"), this));
    snField = new QLineEdit(this);
    snField->setObjectName(QStringLiteral("snField"));
    snField->setMaximumWidth(70);
    layout->addWidget(snField);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close the find bar (Esc)"));
    layout->addWidget(close);

    // Zero interval: the search waits only until the current edits have been processed.
    m_rerun = new QTimer(this);
    m_rerun->setSingleShot(true);
    m_rerun->setInterval(0);
    connect(m_rerun, &QTimer::timeout, this, &FindBar::refresh);
    connect(queryField, &QLineEdit::textChanged, this, &FindBar::refresh);
    connect(queryField, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(snField, &QLineEdit::returnPressed, this, &FindBar::goToSn);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(hideEmptyBox, &QCheckBox::toggled, this, &FindBar::applyHiding);
    // The bar starts hidden, so refresh finds nothing until it is opened.
    hide();
}

void FindBar::attach(QStandardItemModel *rules, QStandardItemModel *remarks, QTableView *ruleView,
                     QTableView *remarkView, std::function<QStringList()> aliases, std::function<int()> cnum)
{
    m_rules = rules;
    m_remarks = remarks;
    m_ruleView = ruleView;
    m_remarkView = remarkView;
    m_aliases = std::move(aliases);
    m_cnum = std::move(cnum);
    auto soon = [this] {
        // While closed and not hiding, nothing depends on the tables, so no search is queued;
        // restarting a running timer folds repeated changes into one search.
        if (isVisible() || hideEmptyBox->isChecked())
            m_rerun->start();
    };
    for (QStandardItemModel *model : {rules, remarks}) {
        connect(model, &QStandardItemModel::dataChanged, this, soon);
        connect(model, &QStandardItemModel::rowsInserted, this, soon);
        connect(model, &QStandardItemModel::rowsRemoved, this, soon);
        connect(model, &QStandardItemModel::modelReset, this, soon);
        connect(model, &QStandardItemModel::layoutChanged, this, soon);
    }
}

bool FindBar::isMatch(int row) const
{
    // binary_search relies on m_matches being ascending, as matchingRows must return it.
    return std::binary_search(m_matches.cbegin(), m_matches.cend(), row);
}

void FindBar::openFind()
{
    // Shown before refresh, because refresh only searches a visible bar.
    show();
    queryField->setFocus(Qt::ShortcutFocusReason);
    queryField->selectAll();
    refresh();
}

void FindBar::openGoTo()
{
    show();
    snField->setFocus(Qt::ShortcutFocusReason);
    snField->selectAll();
    refresh();
}

void FindBar::closeBar()
{
    // Hiding first makes refresh empty the matches; unchecking the box fires applyHiding through
    // toggled, which shows every row again.
    hide();
    hideEmptyBox->setChecked(false);
    refresh();
    if (m_ruleView)
        m_ruleView->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    step(true);
}

void FindBar::findPrevious()
{
    step(false);
}

void FindBar::refresh()
{
    QList<int> found;
    m_error.clear();
    // A search needs a visible bar, attached tables and a query that is not blank; otherwise the
    // matches become empty.
    if (isVisible() && m_rules && !queryField->text().trimmed().isEmpty()) {
        // Without a supplier the naming convention 2 is used.
        const RuleFind query(queryField->text(), m_aliases ? m_aliases() : QStringList(), m_cnum ? m_cnum() : 2);
        m_error = query.error();
        QList<QStringList> rows;
        QStringList remarks;
        rows.reserve(m_rules->rowCount());
        remarks.reserve(m_rules->rowCount());
        for (int r = 0; r < m_rules->rowCount(); ++r) {
            rows << RuleTable::rowTexts(m_rules, r);
            const QStandardItem *remark = m_remarks ? m_remarks->item(r, 0) : nullptr;
            // Remarks are paired with rules by row index; a row with no remark item counts as
            // empty text.
            remarks << (remark ? remark->text() : QString());
        }
        found = query.matchingRows(rows, remarks);
    }
    // The count and hiding are always redone, but matchesChanged is only emitted when the set of
    // rows differs.
    const bool changed = found != m_matches;
    m_matches = found;
    showCount();
    applyHiding();
    if (changed)
        Q_EMIT matchesChanged();
}

void FindBar::goToSn()
{
    if (!m_rules)
        return;
    const int row = RuleFind::rowOfSn(snField->text(), m_rules->rowCount());
    // A negative row means no row has that SN; the message stays and the selection does not move.
    if (row < 0) {
        statusLabel->setText(QStringLiteral("No row has SN \"%1\"").arg(snField->text().trimmed()));
        return;
    }
    // Puts back the normal count text a failed jump may have left.
    showCount();
    showRow(row);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::step(bool forward)
{
    // Opening first runs the search, so a step from a closed bar has matches to move through.
    if (!isVisible())
        openFind();
    const int current = m_ruleView ? m_ruleView->currentIndex().row() : -1;
    const int row = RowCycle::step(m_matches, current, forward);
    // A negative result leaves the current row where it is.
    if (row >= 0)
        showRow(row);
}

void FindBar::showRow(int row)
{
    if (!m_ruleView)
        return;
    // A row hidden as empty is shown again rather than jumped to out of sight.
    if (m_ruleView->isRowHidden(row)) {
        m_ruleView->setRowHidden(row, false);
        if (m_remarkView)
            m_remarkView->setRowHidden(row, false);
    }
    // The SN cell is selected; the remark view is scrolled to the same row index, since its rows
    // line up with the rules.
    const QModelIndex index = m_rules->index(row, RuleTable::SN);
    m_ruleView->setCurrentIndex(index);
    m_ruleView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    if (m_remarkView)
        m_remarkView->scrollTo(m_remarkView->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void FindBar::applyHiding()
{
    if (!m_rules || !m_ruleView)
        return;
    const bool hiding = hideEmptyBox->isChecked();
    for (int r = 0; r < m_rules->rowCount(); ++r) {
        bool hide = false;
        if (hiding) {
            const QStandardItem *remark = m_remarks ? m_remarks->item(r, 0) : nullptr;
            hide = !RuleFind::holdsContent(RuleTable::rowTexts(m_rules, r), remark ? remark->text() : QString());
        }
        // Rows change only when their state differs; with the box unchecked every row ends up
        // shown.
        if (m_ruleView->isRowHidden(r) != hide)
            m_ruleView->setRowHidden(r, hide);
        if (m_remarkView && m_remarkView->isRowHidden(r) != hide)
            m_remarkView->setRowHidden(r, hide);
    }
}

void FindBar::showCount()
{
    // Precedence: a query error, then a blank query (label cleared), then no match, then the
    // count.
    if (!m_error.isEmpty())
        statusLabel->setText(m_error);
    else if (queryField->text().trimmed().isEmpty())
        statusLabel->clear();
    else if (m_matches.isEmpty())
        statusLabel->setText(QStringLiteral("No matching rule"));
    else
        statusLabel->setText(QStringLiteral("%1 matching rows").arg(m_matches.size()));
}
