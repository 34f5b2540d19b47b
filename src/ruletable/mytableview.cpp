/*
 * A QTableView over the rule model that adds spreadsheet-like editing. It supports drag-down and
 * Ctrl+D fill, copy, cut, paste of its own buffer or of tab-separated text from other programs,
 * Delete, and a row menu on the SN column. Each gesture writes inside an EditHistory::Step and so
 * becomes one undo step; an open editor keeps a step until it closes. Row operations read the rule
 * and remark models into TableRow lists, change and renumber that copy, and write it back through
 * TableEdits.
 */
#include "mytableview.h"

#include "aliaseditdialog.h"
#include "edithistory.h"
#include "checkedpaste.h"
#include "ruletable.h"
#include "ruletsv.h"
#include "tableedits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace {

// A fill counts only for a release clearly below the press and not far to its right.
constexpr int FillMinDown = 20;
constexpr int FillMaxRight = 100;

QString textAt(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// writeRows receives both the untouched rows and the changed ones. Renumbering runs even when the
// operation changes nothing, and renumberRows relies on that.
void editRows(QStandardItemModel *rules, QStandardItemModel *remarks,
              const std::function<void(QList<TableEdits::TableRow> &)> &operation)
{
    const QList<TableEdits::TableRow> before = TableEdits::readRows(rules, remarks);
    QList<TableEdits::TableRow> after = before;
    operation(after);
    TableEdits::renumber(after);
    TableEdits::writeRows(rules, remarks, before, after);
}

} // namespace

MyTableView::MyTableView(QWidget *parent) : QTableView(parent)
{
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MyTableView::showContextMenu);
}

QStandardItemModel *MyTableView::ruleModel() const
{
    return qobject_cast<QStandardItemModel *>(model());
}

void MyTableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // Read after the base handling, so the current index is the pressed cell.
    pressPos = event->position().toPoint();
    dragStartRow = currentIndex().row();
}

void MyTableView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // The diagonal cursor shows a fill drag once the pointer has gone further down than the
    // platform's drag distance.
    if ((event->buttons() & Qt::LeftButton)
        && event->position().toPoint().y() - pressPos.y() > QApplication::startDragDistance())
        viewport()->setCursor(Qt::SizeFDiagCursor);
}

void MyTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    viewport()->setCursor(Qt::ArrowCursor);
    // Right-button drags belong to the context menu, not to the fill.
    if (event->button() != Qt::LeftButton || !model())
        return;
    const QPoint moved = event->position().toPoint() - pressPos;
    const QModelIndex index = currentIndex();
    // Example: a press at (50,100) and a release at (80,130) move by (30,30). 30 is above 20 and
    // 30 is within 100, so the drag fills. A release to the left of the press is allowed.
    if (moved.y() <= FillMinDown || moved.x() > FillMaxRight || !index.isValid() || index.column() == RuleTable::SN)
        return;
    dragEndRow = index.row();
    const QModelIndex start = model()->index(dragStartRow, index.column());
    // An empty start cell fills nothing.
    if (!start.data().toString().isEmpty())
        copyDataToNewPosition(start, index);
}

// The span comes from dragStartRow and dragEndRow, so callers set them first, as fillDown does.
// The first argument is not read.
void MyTableView::copyDataToNewPosition(const QModelIndex &, const QModelIndex &index)
{
    QAbstractItemModel *rules = model();
    // The start must lie strictly above the end.
    if (!rules || dragEndRow >= rules->rowCount() || dragStartRow < 0 || dragStartRow >= dragEndRow)
        return;
    const int column = index.column();
    const int columns = rules->columnCount();
    const QStringList aliases = aliasSource ? aliasSource->getUpdatedAliases() : QStringList();
    EditHistory::Step step(editHistory, QStringLiteral("Fill"));
    // A row that holds text in another column gets only the dragged column. An empty row gets
    // every column but column 0 filled from above, so a new rule arrives complete.
    for (int r = dragStartRow + 1; r <= dragEndRow; ++r) {
        bool holdsRule = false;
        for (int j = 1; j < columns && !holdsRule; ++j)
            holdsRule = j != column && !textAt(rules, r, j).isEmpty();
        if (holdsRule) {
            fillCell(r, column, aliases);
        } else {
            for (int j = 1; j < columns; ++j)
                fillCell(r, j, aliases);
        }
    }
}

// Each row copies the row above, which this fill may just have written, so the Dmx and Controller
// texts step along row after row. A nullopt from TableEdits leaves the cell as it is.
void MyTableView::fillCell(int row, int column, const QStringList &aliases)
{
    QAbstractItemModel *rules = model();
    const QModelIndex target = rules->index(row, column);
    const QModelIndex above = rules->index(row - 1, column);
    std::optional<QString> text;
    switch (column) {
    case RuleTable::Dmx:
        text = TableEdits::nextDmxText(above.data().toString(), aliases);
        break;
    case RuleTable::Controller:
        text = TableEdits::nextControllerText(above.data().toString(), textAt(rules, row - 1, RuleTable::Status), cnum);
        break;
    default:
        rules->setData(target, above.data(Qt::EditRole));
        return;
    }
    if (text)
        rules->setData(target, *text);
}

void MyTableView::fillDown()
{
    QAbstractItemModel *rules = model();
    if (!rules)
        return;
    // Top and bottom selected row of each column but SN.
    QMap<int, QPair<int, int>> spans;
    // Each column spans from its top to its bottom selected row, and rows in between are filled
    // even when unselected.
    for (const QModelIndex &index : selectedIndexes()) {
        if (index.column() == RuleTable::SN)
            continue;
        auto it = spans.find(index.column());
        if (it == spans.end())
            spans.insert(index.column(), {index.row(), index.row()});
        else
            *it = {qMin(it->first, index.row()), qMax(it->second, index.row())};
    }
    // One step covers every column's fill.
    EditHistory::Step step(editHistory, QStringLiteral("Fill"));
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        const QModelIndex top = rules->index(it->first, it.key());
        // A one-row span or an empty top cell fills nothing.
        if (it->first == it->second || top.data().toString().isEmpty())
            continue;
        dragStartRow = it->first;
        dragEndRow = it->second;
        copyDataToNewPosition(top, rules->index(it->second, it.key()));
    }
}

void MyTableView::cutSelection()
{
    // clearSelectedCells opens a nested "Delete" step that joins this one, so undo shows "Cut".
    EditHistory::Step step(editHistory, QStringLiteral("Cut"));
    copySelection();
    clearSelectedCells();
}

void MyTableView::showRowMenu()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    // The row actions read the selection, so the current cell is selected when it is not.
    if (!selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    // Shown at the row's SN cell, because createContextMenu builds a menu only on the SN column.
    showContextMenu(visualRect(model()->index(current.row(), RuleTable::SN)).center());
}

void MyTableView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Keypad keys carry a modifier of their own; apart from it, no modifier may be held.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::Paste)) {
        pasteSelection();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->key() == Qt::Key_D && event->modifiers() == Qt::ControlModifier) {
        fillDown();
    } else if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        showRowMenu();
    } else if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Right) && plain && current.isValid()
               && current.column() == RuleTable::Enable) {
        // Tab or Right from the Enable column leaves the table for the remark of that row.
        Q_EMIT leftPastLastColumn(current.row());
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain && current.isValid()
               && !isEditing()) {
        // As in spreadsheets: Enter goes down a row.
        moveDown(current);
    } else if (event->key() == Qt::Key_Delete) {
        clearSelectedCells();
    } else {
        QTableView::keyPressEvent(event);
        return;
    }
    // Keys handled here do not reach the base view.
    event->accept();
}

void MyTableView::copySelection()
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QList<TableEdits::CellText> cells;
    cells.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        cells << TableEdits::CellText{index.row(), index.column(), index.data().toString()};
    // The text put on the clipboard is remembered so that paste can tell this view's own copy from
    // another program's.
    clipboardRows = TableEdits::copyBuffer(cells);
    // Spreadsheets take the same cells as tab-separated text.
    m_sharedText = RuleTsv::encode(clipboardRows);
    QGuiApplication::clipboard()->setText(m_sharedText);
}

CheckedPaste::Area MyTableView::pasteArea() const
{
    // A paste starts at the selection's top-left cell, wherever the drag that made it ended.
    const QModelIndexList indexes = selectedIndexes();
    const QModelIndex current = currentIndex();
    // With nothing selected, the area is the current cell alone.
    if (indexes.isEmpty())
        return {current.row(), current.column(), 1, 1};
    int top = indexes.first().row();
    int bottom = top;
    int left = indexes.first().column();
    int right = left;
    for (const QModelIndex &index : indexes) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    // Example: rows 4 to 6 and columns 2 to 3 selected give top 4, left 2, 3 rows and 2 columns.
    return {top, left, bottom - top + 1, right - left + 1};
}

void MyTableView::pasteSelection()
{
    QAbstractItemModel *rules = model();
    if (!rules || !currentIndex().isValid())
        return;
    // Text another program put on the clipboard since our own copy is pasted as such.
    const QString shared = QGuiApplication::clipboard()->text();
    // Clipboard text other than what this view last copied is parsed as tab-separated text.
    if (!shared.isEmpty() && shared != m_sharedText) {
        pasteText(shared, currentIndex());
        return;
    }
    if (clipboardRows.isEmpty())
        return;
    const CheckedPaste::Result paste =
        CheckedPaste::place(clipboardRows, pasteArea(), rules->rowCount(), rules->columnCount(), cnum);
    writePaste(paste.cells, paste.refused);
}

void MyTableView::pasteText(const QString &text, const QModelIndex &current)
{
    QAbstractItemModel *rules = model();
    CheckedPaste::Area area = pasteArea();
    // Outside the selection, the paste starts at the given cell alone.
    if (current != currentIndex() || !selectionModel()->isSelected(current))
        area = {current.row(), current.column(), 1, 1};
    const RuleTsv::Paste paste = RuleTsv::paste(text, area, rules->rowCount(), rules->columnCount(), cnum);
    // Any error writes no cell at all.
    if (!paste.error.isEmpty()) {
        Q_EMIT pasteRefused(QStringLiteral("Nothing was pasted: %1").arg(paste.error));
        return;
    }
    writePaste(paste.cells, paste.refused);
}

void MyTableView::writePaste(const QList<TableEdits::CellText> &cells, const QList<CheckedPaste::Refusal> &refused)
{
    QAbstractItemModel *rules = model();
    // A step is opened only when something is written; refusals are reported either way.
    if (!cells.isEmpty()) {
        EditHistory::Step step(editHistory, QStringLiteral("Paste"));
        for (const TableEdits::CellText &cell : cells)
            rules->setData(rules->index(cell.row, cell.column), cell.text);
    }
    if (!refused.isEmpty())
        Q_EMIT pasteRefused(CheckedPaste::report(cells.size(), refused));
}

void MyTableView::clearSelectedCells()
{
    QAbstractItemModel *rules = model();
    if (!rules)
        return;
    EditHistory::Step step(editHistory, QStringLiteral("Delete"));
    const QModelIndexList indexes = selectedIndexes();
    for (const QModelIndex &index : indexes) {
        // Only editable cells are cleared.
        if (index.flags() & Qt::ItemIsEditable)
            rules->setData(index, QString());
    }
}

bool MyTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A key that opens an editor reaches it at once and may pick a value, and a pick fills
    // an empty row: the step must already be open then, so that the fill and the pick are
    // one step, taken back whole by Esc or by undo.
    // Snapshots cost a few milliseconds: none for requests that cannot open an editor,
    // such as every move of the current cell.
    const bool mayOpen = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    // The opening step ends when this function returns, but the editor's step nests inside it.
    // Depth stays above 0, and the history keeps this outer snapshot as the step's start, so
    // writes made by the opening key belong to the editor's step.
    EditHistory::Step opening(mayOpen && !isEditing() ? editHistory : nullptr, QStringLiteral("Edit"));
    const bool opened = QTableView::edit(index, trigger, event);
    QWidget *editor = opened ? indexWidget(index) : nullptr;
    // No editor, or one already tracked, needs no new step.
    if (!editor || editor == openEditor)
        return opened;
    openEditor = editor;
    // The editor's commit, and whatever the delegate writes while it is open, is one step.
    if (editHistory)
        editHistory->openStepFor(editor, QStringLiteral("Edit"));
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const QPersistentModelIndex cell(index);
        connect(line, &QLineEdit::returnPressed, this, [this, cell] {
            if (cell.isValid())
                model()->setData(cell, QString());
        });
    }
    return opened;
}

bool MyTableView::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void MyTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor has committed by now; a following edit (Tab) opens its own step. Esc
    // commits nothing, so it takes back what the editor's picks wrote around the cell.
    if (editHistory) {
        // RevertModelCache (Esc) takes back the step; every other hint keeps it.
        if (hint == QAbstractItemDelegate::RevertModelCache)
            editHistory->discardStepFor(editor);
        else
            editHistory->closeStepFor(editor);
    }
    const QModelIndex current = currentIndex();
    // EditNextItem from the Enable column closes without moving, then hands off to the remark.
    if (hint == QAbstractItemDelegate::EditNextItem && current.column() == RuleTable::Enable) {
        // Tab out of the last rule cell goes on to the remark, not to the next row.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        Q_EMIT leftPastLastColumn(current.row());
        return;
    }
    QTableView::closeEditor(editor, hint);
    // An editor closed by Enter has committed: go down a row, as in spreadsheets.
    if (hint == QAbstractItemDelegate::SubmitModelCache && current.isValid())
        moveDown(current);
}

void MyTableView::moveDown(const QModelIndex &from)
{
    // On the last row, the index below is invalid and the current cell stays.
    const QModelIndex below = model()->index(from.row() + 1, from.column());
    if (below.isValid())
        setCurrentIndex(below);
}

bool MyTableView::selectedRowSpan(int *first, int *last) const
{
    // The span runs from the row of the first listed selected index to that of the last; it is
    // false when nothing is selected or the last lies above the first.
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return false;
    *first = indexes.first().row();
    *last = indexes.last().row();
    return *last >= *first;
}

QMenu *MyTableView::createContextMenu(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    // A click outside the SN column gets no menu.
    if (!index.isValid() || index.column() != RuleTable::SN)
        return nullptr;
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Insert rows above")), &QAction::triggered, this,
            &MyTableView::insertRowsAbove);
    connect(menu->addAction(QStringLiteral("Delete the current rows and move the next row up")),
            &QAction::triggered, this, &MyTableView::deleteRowsMovingUp);
    connect(menu->addAction(QStringLiteral("Delete selected rows")), &QAction::triggered, this,
            &MyTableView::deleteSelectedRows);
    return menu;
}

void MyTableView::showContextMenu(const QPoint &pos)
{
    const std::unique_ptr<QMenu> menu(createContextMenu(pos));
    // exec returns null when the menu closes without a choice, and the rows are then renumbered.
    if (menu && !menu->exec(viewport()->mapToGlobal(pos)))
        renumberRows();
}

void MyTableView::insertRowsAbove()
{
    QStandardItemModel *rules = ruleModel();
    if (!rules)
        return;
    EditHistory::Step step(editHistory, QStringLiteral("Insert rows"));
    int first = 0;
    int last = 0;
    const bool rows = selectedRowSpan(&first, &last);
    // The emulator shifts its fixtures' rules only when rows really move.
    if (rows)
        Q_EMIT send_startrow(last, last - first + 1);
    // editRows runs even with no selection, so the rows are still renumbered.
    editRows(rules, remarkModel, [&](QList<TableEdits::TableRow> &table) {
        if (rows)
            TableEdits::insertRowsAbove(table, first, last - first + 1, rules->columnCount());
    });
}

void MyTableView::deleteRowsMovingUp()
{
    QStandardItemModel *rules = ruleModel();
    if (!rules)
        return;
    EditHistory::Step step(editHistory, QStringLiteral("Delete rows"));
    int first = 0;
    int last = 0;
    const bool rows = selectedRowSpan(&first, &last);
    if (rows)
        Q_EMIT send_start_ad_strow(first, last);
    editRows(rules, remarkModel, [&](QList<TableEdits::TableRow> &table) {
        if (rows)
            TableEdits::deleteRowsMovingUp(table, first, last);
    });
}

void MyTableView::deleteSelectedRows()
{
    QStandardItemModel *rules = ruleModel();
    if (!rules)
        return;
    EditHistory::Step step(editHistory, QStringLiteral("Clear rows"));
    int first = 0;
    int last = 0;
    const bool rows = selectedRowSpan(&first, &last);
    editRows(rules, remarkModel, [&](QList<TableEdits::TableRow> &table) {
        if (rows)
            TableEdits::clearRows(table, first, last);
    });
}

void MyTableView::renumberRows()
{
    QStandardItemModel *rules = ruleModel();
    if (!rules)
        return;
    // Recorded only when renumbering changes a cell. "Renumber" is in neither of describe's lists,
    // so it is shown as it stands.
    EditHistory::Step step(editHistory, QStringLiteral("Renumber"));
    editRows(rules, remarkModel, [](QList<TableEdits::TableRow> &) {});
}

void MyTableView::forgetRows()
{
    // Cleared first, so that listeners hear of the lost current cell and selection; reset()
    // alone would drop them unannounced.
    if (selectionModel())
        selectionModel()->clear();
    // Called after the selection is cleared, so the view drops its rows without losing an
    // announced state.
    reset();
}
