/*
 * Records undoable steps over a rule model and a remark model by snapshotting every cell's text
 * and editability when the outermost step begins, then diffing against a second snapshot when it
 * ends. The differing cells become a CellChangeCommand pushed onto a QUndoStack; undo and redo
 * write one side of those changes back through applyChanges and then run the step's extra actions.
 * Steps nest through a depth counter, and a step can be tied to an owner object and closed or
 * discarded when that owner goes. Row or column changes outside a step, and a reset or emptying
 * inside one, clear the whole stack, because cell diffs cannot describe them.
 */
#include "edithistory.h"

#include "cellrules.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QStandardItemModel>
#include <QUndoCommand>

namespace {

using CellChange = EditHistory::CellChange;

// Writes one side of a step's changes; cells that already hold it are left alone, so only
// real changes reach the model's listeners.
void applyChanges(QStandardItemModel *model, const QList<CellChange> &changes, bool forward)
{
    // The model is held by QPointer, so a deleted model arrives here as null and nothing is
    // written.
    if (!model)
        return;
    for (const CellChange &change : changes) {
        // Cells beyond the model's current size are skipped; the model is never grown to fit a
        // change.
        if (change.row >= model->rowCount() || change.column >= model->columnCount())
            continue;
        // Forward (redo) writes the after side, otherwise (undo or discard) the before side.
        const QString &text = forward ? change.after : change.before;
        const bool editable = forward ? change.editableAfter : change.editableBefore;
        QStandardItem *item = model->item(change.row, change.column);
        // A missing item reads as empty and editable in a snapshot, so that target needs no item;
        // any other target gets one created.
        if (!item) {
            if (text.isEmpty() && editable)
                continue;
            item = new QStandardItem();
            model->setItem(change.row, change.column, item);
        }
        if (item->text() != text)
            item->setText(text);
        if (item->isEditable() != editable)
            item->setEditable(editable);
    }
}

// One recorded step: both models' cell changes plus the outside actions registered while the step
// was open.
class CellChangeCommand : public QUndoCommand
{
public:
    CellChangeCommand(const QString &text, QStandardItemModel *rules, QList<CellChange> ruleChanges,
                      QStandardItemModel *remarks, QList<CellChange> remarkChanges,
                      QList<std::function<void()>> undoActions, QList<std::function<void()>> redoActions)
        : QUndoCommand(text), m_rules(rules), m_remarks(remarks), m_ruleChanges(std::move(ruleChanges)),
          m_remarkChanges(std::move(remarkChanges)), m_undoActions(std::move(undoActions)),
          m_redoActions(std::move(redoActions))
    {
    }

    void undo() override
    {
        applyChanges(m_rules, m_ruleChanges, false);
        applyChanges(m_remarks, m_remarkChanges, false);
        // Undo actions run last to first, after the cells are back, mirroring redo's first-to-last
        // order.
        for (auto it = m_undoActions.crbegin(); it != m_undoActions.crend(); ++it)
            (*it)();
    }

    void redo() override
    {
        // The step was done by the user before it was recorded.
        if (m_done) {
            // QUndoStack::push calls redo() at once; this flag turns that first call into a no-op,
            // because the models already hold the after state. Every later redo writes.
            m_done = false;
            return;
        }
        applyChanges(m_rules, m_ruleChanges, true);
        applyChanges(m_remarks, m_remarkChanges, true);
        for (const auto &action : m_redoActions)
            action();
    }

private:
    QPointer<QStandardItemModel> m_rules;
    QPointer<QStandardItemModel> m_remarks;
    QList<CellChange> m_ruleChanges;
    QList<CellChange> m_remarkChanges;
    QList<std::function<void()>> m_undoActions;
    QList<std::function<void()>> m_redoActions;
    bool m_done = true;
};

} // namespace

EditHistory::EditHistory(QStandardItemModel *rules, QStandardItemModel *remarks, QObject *parent)
    : QObject(parent), m_rules(rules), m_remarks(remarks)
{
    m_stack.setUndoLimit(UndoLimit);
    // Availability goes through updateAvailability, which also folds in whether a step is open,
    // instead of being forwarded as the stack reports it.
    connect(&m_stack, &QUndoStack::canUndoChanged, this, &EditHistory::updateAvailability);
    connect(&m_stack, &QUndoStack::canRedoChanged, this, &EditHistory::updateAvailability);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &EditHistory::cleanChanged);
    connect(&m_stack, &QUndoStack::undoTextChanged, this, &EditHistory::undoTextChanged);
    connect(&m_stack, &QUndoStack::redoTextChanged, this, &EditHistory::redoTextChanged);

    // A table loaded from outside the editor (a read, a new table, a project file) replaces
    // the rows wholesale: the steps recorded before no longer describe it.
    for (QStandardItemModel *model : {rules, remarks}) {
        if (!model)
            continue;
        // Moves and column changes count as non-reset changes; only modelReset passes true.
        auto changed = [this, model] { onStructureChanged(model, false); };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::columnsInserted, this, changed);
        connect(model, &QAbstractItemModel::columnsRemoved, this, changed);
        connect(model, &QAbstractItemModel::columnsMoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] { onStructureChanged(model, true); });
    }
}

// The QPointer lets a history destroyed while the guard lives be skipped in the destructor, as a
// null history is.
EditHistory::Step::Step(EditHistory *history, const QString &text) : m_history(history)
{
    if (m_history)
        m_history->beginStep(text);
}

EditHistory::Step::~Step()
{
    if (m_history)
        m_history->endStep();
}

void EditHistory::beginStep(const QString &text)
{
    // Only the outermost begin snapshots; nested begins just deepen, and their text is ignored. A
    // Cut opens "Cut", then clearSelectedCells opens "Delete" at depth 2, and the step keeps the
    // name "Cut".
    if (m_depth++ > 0)
        return;
    m_stepText = text;
    m_stepBroken = false;
    m_undoActions.clear();
    m_redoActions.clear();
    m_rulesBefore = snapshot(m_rules);
    m_remarksBefore = snapshot(m_remarks);
    // canUndo and canRedo turn false while a step is open, so this may emit.
    updateAvailability();
}

void EditHistory::endStep()
{
    finishStep(true);
}

void EditHistory::finishStep(bool keep)
{
    // An end at depth 0 is ignored, and inner ends only decrement.
    if (m_depth == 0 || --m_depth > 0)
        return;
    const Snapshot rulesAfter = snapshot(m_rules);
    const Snapshot remarksAfter = snapshot(m_remarks);
    // diff pairs cells by flat position, which is valid only when both models kept their row and
    // column counts.
    const bool sameShape = rulesAfter.rows == m_rulesBefore.rows && rulesAfter.columns == m_rulesBefore.columns
                           && remarksAfter.rows == m_remarksBefore.rows
                           && remarksAfter.columns == m_remarksBefore.columns;
    if (m_stepBroken || !sameShape) {
        // Rows came or went in a way cell texts cannot restore.
        clear();
    } else {
        QList<CellChange> ruleChanges = diff(m_rulesBefore, rulesAfter);
        QList<CellChange> remarkChanges = diff(m_remarksBefore, remarksAfter);
        // A discard writes the before side back with m_restoring set, so listeners do not take the
        // writes for user edits. It then runs the undo actions last to first, and nothing is
        // pushed.
        if (!keep) {
            const QScopedValueRollback<bool> restoring(m_restoring, true);
            applyChanges(m_rules, ruleChanges, false);
            applyChanges(m_remarks, remarkChanges, false);
            for (auto it = m_undoActions.crbegin(); it != m_undoActions.crend(); ++it)
                (*it)();
        } else if (!ruleChanges.isEmpty() || !remarkChanges.isEmpty()) {
            const QString text = describe(m_stepText, ruleChanges, remarkChanges);
            m_stack.push(new CellChangeCommand(text, m_rules, std::move(ruleChanges), m_remarks,
                                               std::move(remarkChanges), m_undoActions, m_redoActions));
        }
    }
    // Resetting the snapshots frees their cell lists until the next step begins.
    m_rulesBefore = {};
    m_remarksBefore = {};
    m_undoActions.clear();
    m_redoActions.clear();
    // Depth is 0 again, so undo and redo may become available.
    updateAvailability();
}

void EditHistory::openStepFor(QObject *owner, const QString &text)
{
    // An owner that already has a step gets no second one.
    if (!owner || m_owners.contains(owner))
        return;
    beginStep(text);
    // The connection is kept so that releaseOwner can cut it. Destruction of the owner closes its
    // step and keeps its changes.
    m_owners.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { closeStepFor(owner); }));
}

void EditHistory::closeStepFor(QObject *owner)
{
    // Only an owner holding a step ends one, so a close for an unknown owner cannot end someone
    // else's step.
    if (releaseOwner(owner))
        finishStep(true);
}

void EditHistory::discardStepFor(QObject *owner)
{
    if (releaseOwner(owner))
        finishStep(false);
}

bool EditHistory::releaseOwner(QObject *owner)
{
    const auto it = m_owners.constFind(owner);
    if (it == m_owners.constEnd())
        return false;
    // Disconnected first, so that the owner's later destruction does not end another step.
    disconnect(it.value());
    m_owners.erase(it);
    return true;
}

void EditHistory::setStepActions(const std::function<void()> &undo, const std::function<void()> &redo)
{
    // Actions given outside a step are dropped.
    if (!inStep())
        return;
    m_undoActions << undo;
    m_redoActions << redo;
}

bool EditHistory::canUndo() const
{
    // Blocked while a step is open, so no undo can land between a step's two snapshots.
    return !inStep() && m_stack.canUndo();
}

bool EditHistory::canRedo() const
{
    return !inStep() && m_stack.canRedo();
}

void EditHistory::clear()
{
    m_stack.clear();
}

void EditHistory::undo()
{
    // m_restoring stays true while the command writes the models, and the rollback restores the
    // previous value on return.
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    if (canUndo())
        m_stack.undo();
}

void EditHistory::redo()
{
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    if (canRedo())
        m_stack.redo();
}

// Cells are stored row by row in flat lists, at index r * columns + c. A null model gives a 0 by 0
// snapshot.
EditHistory::Snapshot EditHistory::snapshot(const QStandardItemModel *model)
{
    Snapshot shot;
    if (!model)
        return shot;
    shot.rows = model->rowCount();
    shot.columns = model->columnCount();
    // The product is taken in qsizetype so that large row and column counts do not overflow int.
    const qsizetype cells = qsizetype(shot.rows) * shot.columns;
    shot.texts.reserve(cells);
    shot.editable.reserve(cells);
    for (int r = 0; r < shot.rows; ++r) {
        for (int c = 0; c < shot.columns; ++c) {
            const QStandardItem *item = model->item(r, c);
            shot.texts << (item ? item->text() : QString());
            shot.editable << (!item || item->isEditable());
        }
    }
    return shot;
}

// Precondition: both snapshots have the same shape. With 8 columns, i = 19 gives row 2, column 3.
// With 0 columns the lists are empty and nothing is divided.
QList<EditHistory::CellChange> EditHistory::diff(const Snapshot &before, const Snapshot &after)
{
    QList<CellChange> changes;
    for (qsizetype i = 0; i < after.texts.size(); ++i) {
        const QString &was = before.texts.at(i);
        const QString &now = after.texts.at(i);
        const bool editableWas = before.editable.at(i);
        const bool editableNow = after.editable.at(i);
        if (was != now || editableWas != editableNow)
            changes << CellChange{int(i / after.columns), int(i % after.columns), was, now, editableWas, editableNow};
    }
    return changes;
}

void EditHistory::onStructureChanged(const QStandardItemModel *model, bool reset)
{
    // Outside a step, any row or column change is taken as a load, and every step is forgotten.
    if (!inStep()) {
        clear();
        return;
    }
    // Inside a step only a model emptied or reset is a load; other moves are judged by the
    // step's shape when it ends.
    if (reset || model->rowCount() == 0) {
        // Marks the step so that finishStep clears again when it ends instead of diffing.
        m_stepBroken = true;
        clear();
    }
}

// Examples: "Paste" with 9 changed cells gives "Paste of 9 cells". "Fill" changing cells in rows
// 3, 4 and 5 gives "Fill of 3 rows". Names in neither list, such as "Renumber" or "Learn SN 12",
// come back unchanged.
QString EditHistory::describe(const QString &text, const QList<CellChange> &ruleChanges,
                              const QList<CellChange> &remarkChanges)
{
    static const QStringList rowSteps{QStringLiteral("Fill"), QStringLiteral("Insert rows"),
                                      QStringLiteral("Delete rows"), QStringLiteral("Clear rows"),
                                      QStringLiteral("Copy remarks down")};
    static const QStringList cellSteps{QStringLiteral("Edit"), QStringLiteral("Edit remark"),
                                       QStringLiteral("Paste"), QStringLiteral("Cut"),
                                       QStringLiteral("Delete"), QStringLiteral("Delete remarks"), QStringLiteral("Import CSV")};
    const qsizetype cells = ruleChanges.size() + remarkChanges.size();
    // "Fill" is a row step but names a single cell here, because a one-cell result is checked
    // before the row count.
    if (cells == 1 && (cellSteps.contains(text) || text == QStringLiteral("Fill"))) {
        // With exactly one change, exactly one list is non-empty.
        const CellChange &cell = ruleChanges.isEmpty() ? remarkChanges.first() : ruleChanges.first();
        const QString column = ruleChanges.isEmpty() ? QStringLiteral("Remark")
                                                     : CellRules::columnTitles().value(cell.column);
        return QStringLiteral("%1 of SN %2 %3").arg(text).arg(cell.row + 1).arg(column);
    }
    if (rowSteps.contains(text)) {
        // A row changed in both models counts once.
        QSet<int> rows;
        for (const QList<CellChange> *changes : {&ruleChanges, &remarkChanges}) {
            for (const CellChange &cell : *changes)
                rows.insert(cell.row);
        }
        return QStringLiteral("%1 of %2 %3").arg(text).arg(rows.size()).arg(rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    }
    if (cellSteps.contains(text))
        return QStringLiteral("%1 of %2 cells").arg(text).arg(cells);
    return text;
}

void EditHistory::updateAvailability()
{

    // Signals fire only when the result differs from the cached value.
    const bool undo = canUndo();
    const bool redo = canRedo();
    if (undo != m_canUndo) {
        m_canUndo = undo;
        Q_EMIT canUndoChanged(undo);
    }
    if (redo != m_canRedo) {
        m_canRedo = redo;
        Q_EMIT canRedoChanged(redo);
    }
}
