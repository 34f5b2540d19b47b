/*
 * Gives the remark table a downward copy drag, Delete on the selection and one edit-history step
 * per open editor. A press records the start cell, a move only sets the cursor, and the release
 * decides whether to copy. An editor's step opens in edit and closes in closeEditor. Leaving the
 * first column backwards becomes leftBeforeFirstColumn instead of a move inside this view.
 */
#include "mytableview2.h"

#include "edithistory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

MyTableView2::MyTableView2(QWidget *parent) : QTableView(parent) {}

void MyTableView2::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // Kept in viewport coordinates for the move handler to compare against; startIndex is
    // persistent, so it follows row changes made before the release.
    pressPos = event->position().toPoint();
    startIndex = indexAt(pressPos);
}

void MyTableView2::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // Only a downward move past the drag distance shows the move cursor; the cursor is just
    // feedback, and the release alone decides the copy.
    if ((event->buttons() & Qt::LeftButton)
        && event->position().toPoint().y() - pressPos.y() > QApplication::startDragDistance())
        viewport()->setCursor(Qt::SizeAllCursor);
}

void MyTableView2::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    viewport()->setCursor(Qt::ArrowCursor);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex end = indexAt(event->position().toPoint());
    // Any release on a lower row copies. For example, a press on row 2 and a release on row 5 give
    // rows 3 to 5 the texts of row 2; a release on the same or a higher row does nothing.
    if (startIndex.isValid() && end.isValid() && end.row() > startIndex.row())
        copyDown(startIndex, end.row());
}

void MyTableView2::copyDown(const QModelIndex &start, int endRow)
{
    QAbstractItemModel *remarks = model();
    // Every setData below runs while `step` is alive, so the whole copy makes one step.
    EditHistory::Step step(editHistory, QStringLiteral("Copy remarks down"));
    for (int r = start.row() + 1; r <= endRow; ++r) {
        for (int c = 0; c < remarks->columnCount(); ++c)
            remarks->setData(remarks->index(r, c), remarks->index(start.row(), c).data().toString());
    }
}

void MyTableView2::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Left counts only when no modifier other than Keypad is held, so Shift+Left still extends the
    // selection.
    const bool back = event->key() == Qt::Key_Backtab
                      || (event->key() == Qt::Key_Left && !(event->modifiers() & ~Qt::KeypadModifier));
    if (back && current.isValid() && current.column() == 0) {
        Q_EMIT leftBeforeFirstColumn(current.row());
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Delete || !model()) {
        QTableView::keyPressEvent(event);
        return;
    }
    EditHistory::Step step(editHistory, QStringLiteral("Delete remarks"));
    const QModelIndexList indexes = selectedIndexes();
    for (const QModelIndex &index : indexes)
        model()->setData(index, QString());
    event->accept();
}

bool MyTableView2::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    QWidget *editor = editing ? indexWidget(index) : nullptr;
    // edit can be called again while the same editor is open; openEditor keeps a second step from
    // opening for that editor.
    if (editor && editor != openEditor && editHistory) {
        openEditor = editor;
        editHistory->openStepFor(editor, QStringLiteral("Edit remark"));
    }
    return editing;
}

void MyTableView2::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editHistory)
        editHistory->closeStepFor(editor);
    const QModelIndex current = currentIndex();
    if (hint == QAbstractItemDelegate::EditPreviousItem && current.column() == 0) {
        // Shift+Tab out of a remark goes back to the rule's last cell.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        Q_EMIT leftBeforeFirstColumn(current.row());
        return;
    }
    QTableView::closeEditor(editor, hint);
}
