/*
 * Keeps a RuleCheck in step with the rule model. RuleChanges reports edited row ranges, which
 * collect in a pending set. A zero-delay single-shot timer turns a burst of cell edits into one
 * flush. flush() then runs either a full check or a row-by-row update, refreshes the summary and
 * the list, and emits its signals. Alongside, m_used records which rows are complete, and m_inUse
 * counts them. attach() must come first, because until then flush() does nothing.
 */
#include "checkpanel.h"

#include "rulechanges.h"
#include "ruletexts.h"
#include "ruletable.h"

#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Past this many edited rows one full check is quicker than row by row.
constexpr int FullCheckThreshold = 64;

// Tooltip text for a finding; a value outside the four kinds gives an empty string.
QString kindTitle(RuleCheck::Kind kind)
{
    switch (kind) {
    case RuleCheck::Conflict: return QStringLiteral("Conflict");
    case RuleCheck::Note: return QStringLiteral("Note");
    case RuleCheck::Incomplete: return QStringLiteral("Incomplete");
    case RuleCheck::Invalid: return QStringLiteral("Invalid");
    }
    return {};
}

} // namespace

CheckPanel::CheckPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    // The tables keep the height; the panel takes what its list needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    summaryLabel = new QLabel(this);
    summaryLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(summaryLabel);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("checkList"));
    // With the panel's Maximum size policy, this cap keeps the panel from ever growing past about
    // this height plus the label.
    list->setMaximumHeight(120);
    layout->addWidget(list);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Fires on the next turn of the event loop. Starting it again while it waits only reschedules
    // it, so many edits in one turn give one flush.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CheckPanel::flush);
    connect(list, &QListWidget::itemActivated, this, &CheckPanel::onActivated);
    connect(list, &QListWidget::itemClicked, this, &CheckPanel::onActivated);
    hide();
}

void CheckPanel::attach(QStandardItemModel *rules, RuleChanges *changes)
{
    m_rules = rules;
    connect(changes, &RuleChanges::rulesChanged, this, [this](int firstRow, int lastRow) {
        // Rows that came or went shift every finding after them.
        if (RuleChanges::isStructural(lastRow))
            m_pendingAll = true;
        // Every row of the range is queued before the threshold test. For example, 100 edited rows
        // fill the set and then switch to a full check, which clears the set.
        for (int r = firstRow; r <= lastRow && !m_pendingAll; ++r)
            m_pendingRows.insert(r);
        if (m_pendingRows.size() > FullCheckThreshold)
            m_pendingAll = true;
        m_timer->start();
    });
    // Checks at once, so the summary and rulesInUse() match the model before any edit arrives.
    checkAll();
}

QString CheckPanel::summary() const
{
    const int conflicts = m_check.count(RuleCheck::Conflict);
    const int notes = m_check.count(RuleCheck::Note);
    const int incomplete = m_check.count(RuleCheck::Incomplete);
    const int invalid = m_check.count(RuleCheck::Invalid);
    // For example, with 1 conflict, 2 notes and nothing invalid this gives "1 conflict, 2 notes, 0
    // incomplete"; the invalid count appears only when it is above zero.
    return QStringLiteral("%1 conflict%2, %3 note%4, %5 incomplete")
               .arg(conflicts)
               .arg(conflicts == 1 ? QString() : QStringLiteral("s"))
               .arg(notes)
               .arg(notes == 1 ? QString() : QStringLiteral("s"))
               .arg(incomplete)
           + (invalid > 0 ? QStringLiteral(", %1 invalid").arg(invalid) : QString());
}

void CheckPanel::flush()
{
    // Stops a queued run, so a direct call, as from showEvent, is not followed by a second check.
    m_timer->stop();
    if (!m_rules)
        return;
    if (m_pendingAll) {
        checkAll();
        Q_EMIT checked();
    } else {
        bool changed = false;
        for (int r : std::as_const(m_pendingRows)) {
            // Rows queued beyond the current end of the model are skipped.
            if (r >= m_rules->rowCount())
                continue;
            const QStringList cells = RuleTable::rowTexts(m_rules, r);
            noteUse(r, cells);
            // The call comes before the || so updateRow runs for every row, even once changed is
            // already true.
            changed = !m_check.updateRow(r, cells).isEmpty() || changed;
        }
        m_pendingRows.clear();
        Q_EMIT checked();
        // checked() still went out, since the count of rules in use may have moved even when no
        // finding did.
        if (!changed)
            return;
    }
    summaryLabel->setText(summary());
    // A hidden list is not rebuilt; showEvent rebuilds it on showing.
    if (isVisible())
        refreshList();
    Q_EMIT markersChanged();
}

void CheckPanel::showEvent(QShowEvent *event)
{
    flush();
    refreshList();
    QWidget::showEvent(event);
}

void CheckPanel::checkAll()
{
    m_pendingAll = false;
    m_pendingRows.clear();
    QList<QStringList> rows;
    rows.reserve(m_rules->rowCount());
    // The usage record starts over, and noteUse counts the complete rows afresh.
    m_used.assign(m_rules->rowCount(), false);
    m_inUse = 0;
    for (int r = 0; r < m_rules->rowCount(); ++r) {
        rows << RuleTable::rowTexts(m_rules, r);
        noteUse(r, rows.constLast());
    }
    m_check.setRows(rows);
    summaryLabel->setText(summary());
}

void CheckPanel::noteUse(int row, const QStringList &cells)
{
    // Rows past the record are added as not in use, so their first note can count them.
    if (row >= int(m_used.size()))
        m_used.resize(row + 1, false);
    const bool used = RuleTexts::isComplete(cells);
    // The counter moves only when a row changes state. A row that becomes complete adds 1, staying
    // complete adds nothing, and losing a cell subtracts 1.
    if (m_used[row] != used) {
        m_used[row] = used;
        m_inUse += used ? 1 : -1;
    }
}

void CheckPanel::refreshList()
{
    list->clear();
    for (const RuleCheck::Entry &entry : m_check.entries()) {
        // The entry's text already says what kind of finding it is.
        auto *item = new QListWidgetItem(QStringLiteral("SN %1  %2").arg(entry.row + 1).arg(entry.text), list);
        item->setToolTip(kindTitle(entry.kind));
        item->setData(Qt::UserRole, entry.row);
    }
    if (list->count() == 0)
        new QListWidgetItem(QStringLiteral("No findings"), list);
}

void CheckPanel::onActivated(QListWidgetItem *item)
{
    const QVariant row = item->data(Qt::UserRole);
    if (row.isValid())
        Q_EMIT rowRequested(row.toInt());
}
