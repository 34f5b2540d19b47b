// The rule table view: spreadsheet gestures over the rule model (drag-fill, private copy
// and paste, Delete, the SN context menu), each gesture one step of the edit history.
#pragma once

#include "checkedpaste.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class EditHistory;
class QMenu;
class QStandardItemModel;
class AliasEditDialog;

class MyTableView : public QTableView
{
    Q_OBJECT
public:
    explicit MyTableView(QWidget *parent = nullptr);

    void setRemarkModel(QStandardItemModel *model) { remarkModel = model; }
    void setEditHistory(EditHistory *history) { editHistory = history; }

    using QTableView::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

    void copyDataToNewPosition(const QModelIndex &, const QModelIndex &index);
    void copySelection();
    void pasteSelection();
    // Ctrl+D: each selected column filled down from its top selected row to its bottom one,
    // as the fill drag does it; one step.
    void fillDown();
    // Copy, then empty the copied cells; one step.
    void cutSelection();
    // Shift+F10 and the Menu key: the SN menu of the current row, at its SN cell.
    void showRowMenu();
    // Tab-separated text from another program, each cell checked by its column's rules.
    void pasteText(const QString &text, const QModelIndex &current);

    // The SN column's menu for a right click at `pos` (viewport coordinates), its actions
    // wired to the row operations; none off the SN column. The caller owns it.
    QMenu *createContextMenu(const QPoint &pos);
    void insertRowsAbove();
    void deleteRowsMovingUp();
    void deleteSelectedRows();
    void renumberRows();
    // After the model's rows were rewritten in place: what their removal would have done
    // here (no current cell, no selection, editors closed); the scroll position stays.
    void forgetRows();

    int cnum = 2;
    // Whose alias list the DMX fill writes; not owned.
    AliasEditDialog *aliasSource = nullptr;
    QPoint pressPos;
    int dragStartRow = -1;
    int dragEndRow = -1;
    QList<QStringList> clipboardRows;

private:
    QString m_sharedText;  // what our last copy put on the system clipboard

public:

Q_SIGNALS:
    // `row` is the last of the `count` rows inserted above the selection.
    void send_startrow(int row, int count = 1);
    void send_start_ad_strow(int startRow, int endRow);
    // Cells of pasted text the table refused, said for the user.
    void pasteRefused(const QString &text);
    // Tab or Right on the Enable cell: the keyboard goes on to the remark of `row`.
    void leftPastLastColumn(int row);

public Q_SLOTS:
    void showContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QStandardItemModel *ruleModel() const;
    bool selectedRowSpan(int *first, int *last) const;
    void fillCell(int row, int column, const QStringList &aliases);
    void clearSelectedCells();
    // The selection's bounding cells, else the current cell.
    CheckedPaste::Area pasteArea() const;
    // Writes checked cells as one step and names the refused ones to the user.
    void writePaste(const QList<TableEdits::CellText> &cells, const QList<CheckedPaste::Refusal> &refused);
    void moveDown(const QModelIndex &from);

    QStandardItemModel *remarkModel = nullptr;
    bool isEditing() const;
    EditHistory *editHistory = nullptr;
    QPointer<QWidget> openEditor;
};
