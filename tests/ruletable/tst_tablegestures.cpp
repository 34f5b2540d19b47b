/*
 * Drives the rule table view and the remark view with real mouse and key events to check editing
 * gestures. These are drag fills that count DMX channels and controllers, private copy and paste,
 * delete, the row menu on the serial column, key moves between the two views, and remark fills.
 * init builds fresh models and views for each test, so every gesture starts from an empty table of
 * fixed size. EditHistory watches both models, and most tests also check that one gesture makes
 * exactly one undo step that undo and redo restore.
 */
#include "aliaseditdialog.h"
#include "edithistory.h"
#include "mytableview.h"
#include "mytableview2.h"
#include "ruletable.h"
#include "tableedits.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {

using RuleTable::cellText;

// A complete rule in editor texts with an empty serial cell. setRow skips column 0, so rows keep
// the serials the model already holds.
const QStringList fullRule = {"", "5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};

// Writes cells from column 1 on and leaves the row's serial untouched.
void setRow(QStandardItemModel *model, int row, const QStringList &cells)
{
    for (int c = 1; c < cells.size(); ++c)
        model->setData(model->index(row, c), cells.at(c));
}

// Drops the serial, so rows compare by their nine rule cells only.
QStringList rowCells(const QStandardItemModel *model, int row)
{
    return RuleTable::rowTexts(model, row).mid(1);
}

// Nine empty strings, which is what rowCells returns for a row without a rule.
QStringList emptyCells()
{
    return QStringList(RuleTable::ColumnCount - 1);
}

} // namespace

class TestTableGestures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fillCountsDmxWithWrapAndAlias();
    void fillCountsNotesOverEmptyRows();
    void fillCountsCcControllers();
    void fillStatusOverRulesAndEmptyRows();
    void fillStopsAtEmptyDmxAbove();
    void releaseRule_data();
    void releaseRule();
    void dragsThatFillNothing_data();
    void dragsThatFillNothing();
    void cursorsFollowTheDrag();
    void copyAndPasteStayPrivate();
    void pasteStopsAtTheTableEdge();
    void pasteChecksEachCellAsOneStep();
    void pasteFillsTheSelectionFromItsTopLeft();
    void deleteEmptiesEditableCells();
    void contextMenuOnlyOnSn();
    void insertRowsAbove();
    void deleteRowsMovingUp();
    void deleteSelectedRows();
    void dismissedMenuRenumbers();
    void menuChoiceThroughPopup();
    void lineEditorReturnEmptiesTheCell();
    void eachGestureIsOneUndoStep_data();
    void eachGestureIsOneUndoStep();
    void fullTableFillIsOneStep();
    void fillDownCountsAsTheDragDoes();
    void keysWalkLikeASpreadsheet();
    void rowMenuKeys_data();
    void rowMenuKeys();
    void remarkCopyDown();
    void remarkDelete();
    void remarkEditIsOneStep();

private:
    QPoint cellCenter(QAbstractItemView *view, int row, int column) const;
    void drag(QAbstractItemView *view, QPoint from, QPoint to) const;
    void dragCells(int fromRow, int toRow, int column);
    void selectRows(int first, int last, int column = RuleTable::SN);
    // Snapshot of both models as TableEdits rows, used to check that undo and redo bring the table
    // back exactly.
    QList<TableEdits::TableRow> table() const { return TableEdits::readRows(rules, remarks); }

    // Created in init and deleted in cleanup, so no state carries over between tests.
    QStandardItemModel *rules = nullptr;
    QStandardItemModel *remarks = nullptr;
    EditHistory *history = nullptr;
    MyTableView *view = nullptr;
    MyTableView2 *remarkView = nullptr;
};

void TestTableGestures::init()
{
    rules = new QStandardItemModel;
    remarks = new QStandardItemModel;
    RuleTable::fillEmptyRules(rules);
    RuleTable::resetRemarks(remarks);
    // The history is created after the models are filled, so the filling is not recorded and
    // count() starts each test at 0.
    history = new EditHistory(rules, remarks);

    view = new MyTableView;
    view->setModel(rules);
    view->setRemarkModel(remarks);
    view->setEditHistory(history);
    // Hidden headers, stretched columns and 30-pixel rows fix the cell geometry that the pixel
    // offsets in releaseRule rely on.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(30);
    view->resize(1000, 600);
    view->show();

    remarkView = new MyTableView2;
    remarkView->setModel(remarks);
    remarkView->setEditHistory(history);
    remarkView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    remarkView->verticalHeader()->setDefaultSectionSize(30);
    remarkView->resize(200, 600);
    remarkView->show();
    // Mouse events need mapped windows, so every test waits until both views are exposed.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(QTest::qWaitForWindowExposed(remarkView));
}

void TestTableGestures::cleanup()
{
    // Views are deleted before the history and the models they point to.
    delete view;
    delete remarkView;
    delete history;
    delete rules;
    delete remarks;
}

QPoint TestTableGestures::cellCenter(QAbstractItemView *v, int row, int column) const
{
    const QModelIndex index = v->model()->index(row, column);
    // Scrolling first makes far rows such as 3071 visible, so visualRect returns a real rectangle
    // to press on.
    v->scrollTo(index);
    return v->visualRect(index).center();
}

void TestTableGestures::drag(QAbstractItemView *v, QPoint from, QPoint to) const
{
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, from);
    // The midpoint move lets the view see the drag in progress before the pointer reaches its
    // target.
    QTest::mouseMove(v->viewport(), (from + to) / 2);
    QTest::mouseMove(v->viewport(), to);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, to);
}

void TestTableGestures::dragCells(int fromRow, int toRow, int column)
{
    drag(view, cellCenter(view, fromRow, column), cellCenter(view, toRow, column));
}

void TestTableGestures::selectRows(int first, int last, int column)
{
    // Selects through the selection model, with no mouse involved. The default column is the
    // serial column that the row menu acts on.
    view->selectionModel()->select(QItemSelection(rules->index(first, column), rules->index(last, column)),
                                   QItemSelectionModel::ClearAndSelect);
}

void TestTableGestures::fillCountsDmxWithWrapAndAlias()
{
    AliasEditDialog aliases;
    aliases.aliases = {QString(), QStringLiteral("Spot")};
    // The view reads channel aliases through aliasSource, and with this list channel 2 shows as
    // "2-Spot".
    view->aliasSource = &aliases;
    rules->setData(rules->index(2, RuleTable::Dmx), QStringLiteral("1023"));
    dragCells(2, 5, RuleTable::Dmx);
    QCOMPARE(view->dragStartRow, 2);
    QCOMPARE(view->dragEndRow, 5);
    // DMX counts up from 1023 and wraps past 1024 to 1, so rows 3, 4 and 5 get 1024, 1 and 2.
    QCOMPARE(cellText(rules, 3, RuleTable::Dmx), QStringLiteral("1024"));
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("1"));
    QCOMPARE(cellText(rules, 5, RuleTable::Dmx), QStringLiteral("2-Spot"));
    // The rows were empty, so they took the whole row above: here nothing but the channel.
    QCOMPARE(cellText(rules, 5, RuleTable::Controller), QString());
    QCOMPARE(cellText(rules, 5, RuleTable::Status), QString());
    QCOMPARE(cellText(rules, 6, RuleTable::Dmx), QString());
}

void TestTableGestures::fillCountsNotesOverEmptyRows()
{
    QStringList rule = fullRule;
    rule[RuleTable::Controller] = QStringLiteral("126 / F#9");
    setRow(rules, 2, rule);
    // The controller counts 126 and 127, then wraps to 0 and 1. The empty rows also take the
    // rule's other cells, with DMX counted from 5 up to 8 at row 5.
    dragCells(2, 5, RuleTable::Controller);
    QCOMPARE(cellText(rules, 3, RuleTable::Controller), QStringLiteral("127 / G9"));
    QCOMPARE(cellText(rules, 4, RuleTable::Controller), QStringLiteral("0 / C-1"));
    QCOMPARE(cellText(rules, 5, RuleTable::Controller), QStringLiteral("1 / C#-1"));
    QCOMPARE(rowCells(rules, 5), (QStringList{"8", "Note", "1 / C#-1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));

    // With cnum 1 the same note numbers are named an octave lower, so note 2 reads "D-2".
    view->cnum = 1;
    dragCells(5, 6, RuleTable::Controller);
    QCOMPARE(cellText(rules, 6, RuleTable::Controller), QStringLiteral("2 / D-2"));
}

void TestTableGestures::fillCountsCcControllers()
{
    QStringList rule = fullRule;
    rule[RuleTable::Status] = QStringLiteral("CC");
    rule[RuleTable::Controller] = QStringLiteral("127");
    setRow(rules, 2, rule);
    // CC controllers wrap after 127 like notes but carry no name, while DMX counts 5, 6, 7.
    dragCells(2, 4, RuleTable::Controller);
    QCOMPARE(cellText(rules, 3, RuleTable::Controller), QStringLiteral("0"));
    QCOMPARE(cellText(rules, 4, RuleTable::Controller), QStringLiteral("1"));
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("7"));
}

void TestTableGestures::fillStatusOverRulesAndEmptyRows()
{
    QStringList cc = fullRule;
    cc[RuleTable::Status] = QStringLiteral("CC");
    cc[RuleTable::Controller] = QStringLiteral("10");
    setRow(rules, 2, cc);
    QStringList note = fullRule;
    note[RuleTable::Dmx] = QStringLiteral("40");
    setRow(rules, 3, note);
    setRow(rules, 4, note);

    // Dragging Status from row 2 to row 6 carries "CC" over the rules in rows 3 and 4 and into the
    // empty rows 5 and 6.
    dragCells(2, 6, RuleTable::Status);
    // Rows holding rules change only in the dragged column...
    QCOMPARE(rowCells(rules, 3), (QStringList{"40", "CC", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(rowCells(rules, 4), rowCells(rules, 3));
    // ...empty rows take the whole row above, counting DMX and Controller.
    QCOMPARE(rowCells(rules, 5), (QStringList{"41", "CC", "1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(rowCells(rules, 6), (QStringList{"42", "CC", "2", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
}

void TestTableGestures::fillStopsAtEmptyDmxAbove()
{
    // A rule without a channel: the rows below get its other cells, and no channel.
    QStringList rule = fullRule;
    rule[RuleTable::Dmx].clear();
    setRow(rules, 2, rule);
    // The drag runs in the Enable column, yet the empty row below still takes the whole rule, with
    // its controller counted from 60 to 61.
    dragCells(2, 3, RuleTable::Enable);
    QCOMPARE(cellText(rules, 3, RuleTable::Dmx), QString());
    QCOMPARE(cellText(rules, 3, RuleTable::Status), QStringLiteral("Note"));
    QCOMPARE(cellText(rules, 3, RuleTable::Controller), QStringLiteral("61 / C#4"));
}

void TestTableGestures::releaseRule_data()
{
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("fills");
    // The limits from these rows: a release 21 pixels down fills and 20 does not. Sideways, 100
    // pixels right still fills and 101 does not, while 300 pixels left fills.
    QTest::newRow("21 down counts") << 21 << 0 << true;
    QTest::newRow("20 down does not") << 20 << 0 << false;
    QTest::newRow("100 right counts") << 25 << 100 << true;
    QTest::newRow("101 right does not") << 25 << 101 << false;
    QTest::newRow("far left counts") << 25 << -300 << true;
}

void TestTableGestures::releaseRule()
{
    QFETCH(int, down);
    QFETCH(int, right);
    QFETCH(bool, fills);
    setRow(rules, 2, fullRule);
    const QRect cell = view->visualRect(rules->index(2, RuleTable::Channel));
    // Pressed at the foot of row 2, so even 20 pixels down lands in row 3.
    const QPoint press(cell.center().x(), cell.bottom() - 2);
    const QPoint release = press + QPoint(right, down);
    QCOMPARE(view->indexAt(release).row(), 3);
    drag(view, press, release);
    QCOMPARE(rowCells(rules, 3) != emptyCells(), fills);
    // A drag that fills makes one undo step, and one that does not leaves the history empty.
    QCOMPARE(history->count(), fills ? 1 : 0);
}

void TestTableGestures::dragsThatFillNothing_data()
{
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<int>("emptyStart");
    // A drag that starts or ends in the serial column, or starts on an empty cell, writes nothing
    // and records no step.
    QTest::newRow("starts in SN") << 0 << 0 << 0;
    QTest::newRow("ends in SN") << 2 << 0 << 0;
    QTest::newRow("starts on an empty cell") << 5 << 5 << 1;
}

void TestTableGestures::dragsThatFillNothing()
{
    QFETCH(int, fromColumn);
    QFETCH(int, toColumn);
    QFETCH(int, emptyStart);
    QStringList rule = fullRule;
    if (emptyStart)
        rule[fromColumn].clear();
    setRow(rules, 2, rule);
    drag(view, cellCenter(view, 2, fromColumn), cellCenter(view, 5, toColumn));
    for (int r = 3; r <= 5; ++r)
        QCOMPARE(rowCells(rules, r), emptyCells());
    QCOMPARE(history->count(), 0);
}

void TestTableGestures::cursorsFollowTheDrag()
{
    const QPoint from = cellCenter(view, 2, 3);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // Moving exactly the platform's start-drag distance does not yet show the fill cursor, 40
    // pixels does, and the release restores the arrow.
    QTest::mouseMove(view->viewport(), from + QPoint(0, QApplication::startDragDistance()));
    QVERIFY(view->viewport()->cursor().shape() != Qt::SizeFDiagCursor);
    QTest::mouseMove(view->viewport(), from + QPoint(0, 40));
    QCOMPARE(view->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(0, 40));
    QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestTableGestures::copyAndPasteStayPrivate()
{
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    setRow(rules, 2, fullRule);
    QStringList second = fullRule;
    second[RuleTable::Dmx] = QStringLiteral("6");
    second[RuleTable::Status] = QStringLiteral("AT");
    setRow(rules, 3, second);
    view->selectionModel()->select(QItemSelection(rules->index(2, 1), rules->index(3, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    view->setFocus();
    QTest::keySequence(view, QKeySequence::Copy);
    // The private buffer holds the selected block as rows of texts, here two rows of DMX, Status
    // and Controller.
    QCOMPARE(view->clipboardRows, (QList<QStringList>{{"5", "Note", "60 / C4"}, {"6", "AT", "60 / C4"}}));
    // Spreadsheets get the cells as tab-separated text; our own paste stays private.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5\tNote\t60 / C4\n6\tAT\t60 / C4\n"));

    // The current cell is the top-left of the paste, so the block lands in rows 10 and 11, columns
    // 1 to 3. Cells past it, such as Channel, stay empty.
    view->selectionModel()->setCurrentIndex(rules->index(10, RuleTable::Dmx), QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
    QCOMPARE(rowCells(rules, 10).mid(0, 3), (QStringList{"5", "Note", "60 / C4"}));
    QCOMPARE(rowCells(rules, 11).mid(0, 3), (QStringList{"6", "AT", "60 / C4"}));
    QCOMPARE(cellText(rules, 11, RuleTable::Channel), QString());
    // The whole paste is a single undo step.
    QCOMPARE(history->count(), 1);

    // Copying with nothing selected keeps the buffer.
    view->selectionModel()->clearSelection();
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(view->clipboardRows.size(), 2);
}

void TestTableGestures::pasteStopsAtTheTableEdge()
{
    view->clipboardRows = {{"ON", "OFF", "ON"}, {"OFF", "ON", "OFF"}};
    // No other program's text on the clipboard: the private buffer is pasted.
    QApplication::clipboard()->clear();
    // A two-row, three-column block pasted at the last row's column 8 keeps only what fits: row
    // 3071 gets its Toggle and Enable cells. The table grows neither rows nor columns.
    view->selectionModel()->setCurrentIndex(rules->index(3071, 8), QItemSelectionModel::ClearAndSelect);
    view->setFocus();
    QTest::keySequence(view, QKeySequence::Paste);
    QCOMPARE(cellText(rules, 3071, 8), QStringLiteral("ON"));
    QCOMPARE(cellText(rules, 3071, 9), QStringLiteral("OFF"));
    QCOMPARE(rules->rowCount(), RuleTable::RowCount);
    QCOMPARE(rules->columnCount(), RuleTable::ColumnCount);
}

void TestTableGestures::pasteChecksEachCellAsOneStep()
{
    QApplication::clipboard()->clear();
    setRow(rules, 2, fullRule);
    setRow(rules, 5, fullRule);
    view->setFocus();
    view->selectionModel()->setCurrentIndex(rules->index(2, RuleTable::Dmx), QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Copy);
    // A single current cell copies as a one-cell block.
    QCOMPARE(view->clipboardRows, QList<QStringList>{{"5"}});
    // Each refused cell is reported through pasteRefused with text naming the serial and column,
    // so row 5 appears as "SN 6".
    QSignalSpy refused(view, &MyTableView::pasteRefused);
    // A DMX value onto Status and Enable of a complete rule: both refused, the rule stays.
    view->selectionModel()->setCurrentIndex(rules->index(5, RuleTable::Status), QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
    view->selectionModel()->setCurrentIndex(rules->index(5, RuleTable::Enable), QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
    QCOMPARE(rowCells(rules, 5), fullRule.mid(1));
    QCOMPARE(refused.count(), 2);
    QVERIFY2(refused.first().first().toString().contains("SN 6, Status: "), qPrintable(refused.first().first().toString()));
    QVERIFY(refused.last().first().toString().contains("SN 6, Enable: "));
    // Refused cells leave no undo step.
    QCOMPARE(history->count(), 0);

    // A mixed block writes what its columns hold, as one step, and names the rest.
    view->clipboardRows = {{"7", "40", "CC"}};
    view->selectionModel()->setCurrentIndex(rules->index(5, RuleTable::Dmx), QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
    // "7" fits DMX and is written, while "40" for Status and "CC" for Controller are refused and
    // named together in one further signal.
    QCOMPARE(cellText(rules, 5, RuleTable::Dmx), QStringLiteral("7"));
    QCOMPARE(cellText(rules, 5, RuleTable::Status), QStringLiteral("Note"));
    QCOMPARE(history->count(), 1);
    QCOMPARE(refused.count(), 3);
    QVERIFY(refused.last().first().toString().contains("SN 6, Status: "));
    QVERIFY(refused.last().first().toString().contains("SN 6, Controller: "));
}

void TestTableGestures::pasteFillsTheSelectionFromItsTopLeft()
{
    QApplication::clipboard()->clear();
    view->clipboardRows = {{"7"}, {"8"}};
    view->setFocus();
    // Selected downwards from row 10 to row 13: the current cell ends at the last one.
    view->selectionModel()->setCurrentIndex(rules->index(10, RuleTable::Dmx), QItemSelectionModel::ClearAndSelect);
    // The selection is set again after the current index moves, so the paste starts at the
    // selection's top-left, row 10, not at the current cell in row 13. The two buffered rows
    // repeat to fill the four rows.
    view->selectionModel()->setCurrentIndex(rules->index(13, RuleTable::Dmx), QItemSelectionModel::Select);
    view->selectionModel()->select(QItemSelection(rules->index(10, RuleTable::Dmx), rules->index(13, RuleTable::Dmx)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
    QStringList dmx;
    for (int r = 9; r <= 15; ++r)
        dmx << cellText(rules, r, RuleTable::Dmx);
    QCOMPARE(dmx, (QStringList{"", "7", "8", "7", "8", "", ""}));
    QCOMPARE(history->count(), 1);
}

void TestTableGestures::deleteEmptiesEditableCells()
{
    setRow(rules, 2, fullRule);
    setRow(rules, 3, fullRule);
    // Only serial cells made editable are cleared, so row 2 keeps serial "3" because its item is
    // not editable.
    rules->item(3, RuleTable::SN)->setEditable(true);
    view->selectionModel()->select(QItemSelection(rules->index(2, 0), rules->index(3, 4)),
                                   QItemSelectionModel::ClearAndSelect);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(cellText(rules, 2, RuleTable::SN), QStringLiteral("3"));
    QCOMPARE(cellText(rules, 3, RuleTable::SN), QString());
    // The selection covers columns 0 to 4, so Fixed in column 5 keeps "OFF".
    QCOMPARE(rowCells(rules, 2).mid(0, 4), QStringList(4));
    QCOMPARE(cellText(rules, 2, RuleTable::Fixed), QStringLiteral("OFF"));
    QCOMPARE(history->count(), 1);
}

void TestTableGestures::contextMenuOnlyOnSn()
{
    // The test owns the returned menu. Off the serial column the call returns null.
    std::unique_ptr<QMenu> menu(view->createContextMenu(cellCenter(view, 4, RuleTable::SN)));
    QVERIFY(menu);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"Insert rows above", "Delete the current rows and move the next row up",
                                 "Delete selected rows"}));
    for (int column = 1; column < RuleTable::ColumnCount; ++column)
        QVERIFY(!view->createContextMenu(cellCenter(view, 4, column)));
    // With the custom policy the view emits customContextMenuRequested instead of receiving a
    // contextMenuEvent.
    QVERIFY(view->contextMenuPolicy() == Qt::CustomContextMenu);
}

void TestTableGestures::insertRowsAbove()
{
    // Rules and remarks in rows 9 to 11 and in the last two rows show where rows move and which
    // ones fall off.
    for (int r : {9, 10, 11, 3070, 3071}) {
        QStringList rule = fullRule;
        rule[RuleTable::Dmx] = QString::number(r + 1);
        setRow(rules, r, rule);
        remarks->setData(remarks->index(r, 0), QStringLiteral("remark %1").arg(r + 1));
    }
    selectRows(10, 11);
    QSignalSpy startRow(view, &MyTableView::send_startrow);
    std::unique_ptr<QMenu> menu(view->createContextMenu(cellCenter(view, 10, RuleTable::SN)));
    menu->actions().at(0)->trigger();

    QCOMPARE(startRow.size(), 1);
    // send_startrow carries the serial of the first inserted row (row 10, serial 11) and the
    // number of rows inserted, 2.
    QCOMPARE(startRow.first().first().toInt(), 11);
    QCOMPARE(startRow.first().at(1).toInt(), 2);
    QCOMPARE(rules->rowCount(), RuleTable::RowCount);
    QCOMPARE(remarks->rowCount(), RuleTable::RowCount);
    QCOMPARE(rowCells(rules, 10), emptyCells());
    QCOMPARE(rowCells(rules, 11), emptyCells());
    QCOMPARE(cellText(remarks, 10, 0), QString());
    QCOMPARE(cellText(rules, 10, RuleTable::SN), QStringLiteral("11"));
    // Inserted rows get editable serial cells and moved rules keep non-editable ones. Serials stay
    // tied to positions, so row 12 reads 13 though it holds the rule from row 10.
    QVERIFY(rules->item(10, RuleTable::SN)->isEditable());
    QCOMPARE(cellText(rules, 12, RuleTable::Dmx), QStringLiteral("11"));
    QCOMPARE(cellText(remarks, 12, 0), QStringLiteral("remark 11"));
    QCOMPARE(cellText(rules, 12, RuleTable::SN), QStringLiteral("13"));
    QVERIFY(!rules->item(12, RuleTable::SN)->isEditable());
    QCOMPARE(cellText(rules, 9, RuleTable::Dmx), QStringLiteral("10"));
    // The bottom two rules fall off; the rules above them move down.
    QCOMPARE(cellText(rules, 3071, RuleTable::Dmx), QString());
    QCOMPARE(cellText(rules, 3071, RuleTable::SN), QStringLiteral("3072"));
    QCOMPARE(cellText(remarks, 3071, 0), QString());
    QCOMPARE(history->count(), 1);
}

void TestTableGestures::deleteRowsMovingUp()
{
    for (int r = 9; r < RuleTable::RowCount; ++r) {
        QStringList rule = fullRule;
        // r % 1024 + 1 keeps DMX within 1..1024. Row 3071, for example, gets 1023 + 1 = 1024.
        rule[RuleTable::Dmx] = QString::number(r % 1024 + 1);
        setRow(rules, r, rule);
        remarks->setData(remarks->index(r, 0), QStringLiteral("remark %1").arg(r + 1));
    }
    selectRows(10, 11);
    QSignalSpy moved(view, &MyTableView::send_start_ad_strow);
    std::unique_ptr<QMenu> menu(view->createContextMenu(cellCenter(view, 10, RuleTable::SN)));
    menu->actions().at(1)->trigger();

    QCOMPARE(moved.size(), 1);
    // send_start_ad_strow carries the first and last selected row indexes, 10 and 11, not serials.
    QCOMPARE(moved.first(), (QList<QVariant>{10, 11}));
    QCOMPARE(cellText(rules, 9, RuleTable::Dmx), QStringLiteral("10"));
    QCOMPARE(cellText(rules, 10, RuleTable::Dmx), QStringLiteral("13"));
    QCOMPARE(cellText(remarks, 10, 0), QStringLiteral("remark 13"));
    QCOMPARE(cellText(rules, 10, RuleTable::SN), QStringLiteral("11"));
    // Everything below moves up two rows, so the rule from row 3071 now sits at 3069. The last two
    // rows are left empty, and row 3071 is still numbered 3072.
    QCOMPARE(cellText(rules, 3069, RuleTable::Dmx), QString::number(3071 % 1024 + 1));
    QCOMPARE(rowCells(rules, 3070), emptyCells());
    QCOMPARE(rowCells(rules, 3071), emptyCells());
    QCOMPARE(cellText(remarks, 3071, 0), QString());
    QCOMPARE(cellText(rules, 3071, RuleTable::SN), QStringLiteral("3072"));
}

void TestTableGestures::deleteSelectedRows()
{
    for (int r : {9, 10, 11, 12}) {
        setRow(rules, r, fullRule);
        remarks->setData(remarks->index(r, 0), QStringLiteral("keep"));
    }
    // The rows are selected in the DMX column, yet the menu opened on the serial column empties
    // both. No row moves and neither row signal fires.
    selectRows(10, 11, RuleTable::Dmx);
    QSignalSpy startRow(view, &MyTableView::send_startrow);
    QSignalSpy moved(view, &MyTableView::send_start_ad_strow);
    std::unique_ptr<QMenu> menu(view->createContextMenu(cellCenter(view, 10, RuleTable::SN)));
    menu->actions().at(2)->trigger();
    QCOMPARE(rowCells(rules, 10), emptyCells());
    QCOMPARE(rowCells(rules, 11), emptyCells());
    QCOMPARE(cellText(remarks, 11, 0), QString());
    QCOMPARE(rowCells(rules, 12), fullRule.mid(1));
    QCOMPARE(cellText(remarks, 12, 0), QStringLiteral("keep"));
    QCOMPARE(startRow.size() + moved.size(), 0);
}

void TestTableGestures::dismissedMenuRenumbers()
{
    rules->setData(rules->index(5, RuleTable::SN), QStringLiteral("x"));
    rules->setData(rules->index(3071, RuleTable::SN), QStringLiteral("y"));
    // A zero timer fires inside the menu's own event loop and closes the popup without a choice
    // being made.
    QTimer::singleShot(0, this, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    view->showContextMenu(cellCenter(view, 5, RuleTable::SN));
    // Even a dismissed menu renumbers serials, as one undo step, while row 3071 keeps the "y" it
    // was given.
    QCOMPARE(cellText(rules, 5, RuleTable::SN), QStringLiteral("6"));
    QCOMPARE(cellText(rules, 3071, RuleTable::SN), QStringLiteral("y"));
    QCOMPARE(history->count(), 1);

    // Off the SN column no menu opens and nothing is renumbered.
    rules->setData(rules->index(5, RuleTable::SN), QStringLiteral("x"));
    view->showContextMenu(cellCenter(view, 5, RuleTable::Dmx));
    QCOMPARE(cellText(rules, 5, RuleTable::SN), QStringLiteral("x"));
}

void TestTableGestures::menuChoiceThroughPopup()
{
    setRow(rules, 4, fullRule);
    selectRows(4, 4);
    bool shown = false;
    // The timer picks the third action, delete selected rows, and confirms it with Return. shown
    // proves the popup really opened.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    view->showContextMenu(cellCenter(view, 4, RuleTable::SN));
    QVERIFY(shown);
    QCOMPARE(rowCells(rules, 4), emptyCells());
}

void TestTableGestures::lineEditorReturnEmptiesTheCell()
{
    rules->item(4, RuleTable::SN)->setEditable(true);
    const QModelIndex sn = rules->index(4, RuleTable::SN);
    view->setCurrentIndex(sn);
    view->edit(sn);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(sn));
    QVERIFY(editor);
    // Opening an editor starts an undo step that stays open until the editor closes.
    QVERIFY(history->inStep());
    QSignalSpy changed(rules, &QAbstractItemModel::dataChanged);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("42"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return empties the cell, which empties the open editor too; its text is committed after.
    QTRY_VERIFY(!history->inStep());
    QCOMPARE(cellText(rules, 4, RuleTable::SN), QString());
    // The commit writes the editor's now-empty text, which changes nothing further, so dataChanged
    // fires once and the typed "42" never reaches the model.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toModelIndex(), sn);
    QCOMPARE(history->count(), 1);
    // Undo brings back the serial the row had before editing.
    history->undo();
    QCOMPARE(cellText(rules, 4, RuleTable::SN), QStringLiteral("5"));
}

void TestTableGestures::eachGestureIsOneUndoStep_data()
{
    QTest::addColumn<QString>("gesture");
    // Each name selects one gesture below, and the three menu gestures map to actions 0, 1 and 2.
    for (const char *gesture : {"fill", "filldown", "cut", "paste", "delete", "insert", "moveup", "clearrows", "edit"})
        QTest::newRow(gesture) << QString::fromLatin1(gesture);
}

void TestTableGestures::eachGestureIsOneUndoStep()
{
    QFETCH(QString, gesture);
    // Six rules with remarks give every gesture something to change.
    for (int r = 0; r < 6; ++r) {
        QStringList rule = fullRule;
        rule[RuleTable::Dmx] = QString::number(r + 1);
        setRow(rules, r, rule);
        remarks->setData(remarks->index(r, 0), QStringLiteral("remark %1").arg(r));
    }
    const QList<TableEdits::TableRow> before = table();
    view->setFocus();
    if (gesture == QLatin1String("fill")) {
        dragCells(1, 8, RuleTable::Status);
    } else if (gesture == QLatin1String("filldown")) {
        view->selectionModel()->select(QItemSelection(rules->index(1, RuleTable::Dmx), rules->index(8, RuleTable::Status)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    } else if (gesture == QLatin1String("cut")) {
        view->selectionModel()->select(QItemSelection(rules->index(1, 1), rules->index(2, 3)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(view, QKeySequence::Cut);
    } else if (gesture == QLatin1String("paste")) {
        view->clipboardRows = {{"7", "CC"}, {"8", "AT"}};
        view->setCurrentIndex(rules->index(5, RuleTable::Dmx));
        QTest::keySequence(view, QKeySequence::Paste);
    } else if (gesture == QLatin1String("delete")) {
        view->selectionModel()->select(QItemSelection(rules->index(1, 1), rules->index(3, 9)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_Delete);
    } else if (gesture == QLatin1String("edit")) {
        const QModelIndex cell = rules->index(2, RuleTable::Fixed);
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("200"));
        QTest::keyClick(editor, Qt::Key_Tab);
        // QTRY waits for the deferred close of the Fixed editor after Tab commits it.
        QTRY_VERIFY(!view->indexWidget(cell));
        // Tab moved on into the next cell's editor: its own step, still open.
        QVERIFY(history->inStep());
        view->setFocus();
        // Moving the current cell elsewhere closes the second editor and ends its step, and the
        // count check below shows only one step remains.
        view->setCurrentIndex(rules->index(9, 9));
        QTRY_VERIFY(!history->inStep());
    } else {
        selectRows(1, 2);
        const int action = gesture == QLatin1String("insert") ? 0 : gesture == QLatin1String("moveup") ? 1 : 2;
        std::unique_ptr<QMenu> menu(view->createContextMenu(cellCenter(view, 1, RuleTable::SN)));
        menu->actions().at(action)->trigger();
    }
    const QList<TableEdits::TableRow> after = table();
    // after != before proves the gesture changed something, so a single step cannot pass by doing
    // nothing.
    QVERIFY(after != before);
    QCOMPARE(history->count(), 1);
    QVERIFY(history->canUndo());

    history->undo();
    QVERIFY(table() == before);
    history->redo();
    QVERIFY(table() == after);
}

void TestTableGestures::fullTableFillIsOneStep()
{
    setRow(rules, 0, fullRule);
    // Setting the drag rows directly and calling copyDataToNewPosition fills all 3072 rows without
    // scrolling a mouse drag across the table.
    view->dragStartRow = 0;
    view->dragEndRow = RuleTable::RowCount - 1;
    view->copyDataToNewPosition(rules->index(0, 1), rules->index(RuleTable::RowCount - 1, 1));
    // 5 + 3071 channels on, wrapping at 1024; 60 + 3071 notes on, wrapping at 127.
    QCOMPARE(cellText(rules, 3071, RuleTable::Dmx), QStringLiteral("4"));
    // Notes: 60 + 3071 = 3131, less 24 × 128, gives 59, named B3.
    QCOMPARE(cellText(rules, 3071, RuleTable::Controller), QStringLiteral("59 / B3"));
    QCOMPARE(history->count(), 1);
    history->undo();
    // One undo removes the whole fill and leaves only row 0.
    for (int r = 1; r < RuleTable::RowCount; ++r)
        QCOMPARE(rowCells(rules, r), emptyCells());
    QCOMPARE(rowCells(rules, 0), fullRule.mid(1));
}

void TestTableGestures::fillDownCountsAsTheDragDoes()
{
    setRow(rules, 2, fullRule);
    QStringList held = fullRule;
    held[RuleTable::Dmx] = QStringLiteral("40");
    setRow(rules, 4, held);
    // Rows 2..5 of DMX Channels and Controller; row 4 holds a rule, so only those cells change there.
    view->setFocus();
    // Ctrl+D fills from the selection's top row as a drag from row 2 to row 5 would, so empty row
    // 3 takes the full rule with DMX 6 and note 61.
    view->selectionModel()->select(QItemSelection(rules->index(2, RuleTable::Dmx), rules->index(5, RuleTable::Controller)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(rowCells(rules, 3), (QStringList{"6", "Note", "61 / C#4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("7"));
    QCOMPARE(cellText(rules, 4, RuleTable::Controller), QStringLiteral("62 / D4"));
    QCOMPARE(cellText(rules, 5, RuleTable::Dmx), QStringLiteral("8"));
    QCOMPARE(history->count(), 1);
    // The undo text counts the rows below the source row, here 3 through 5.
    QCOMPARE(history->undoText(), QStringLiteral("Fill of 3 rows"));
    history->undo();
    QCOMPARE(rowCells(rules, 3), emptyCells());
    // Undo also restores the DMX of the rule that was held in row 4.
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("40"));

    // A selection starting on an empty cell fills nothing.
    view->selectionModel()->select(QItemSelection(rules->index(7, RuleTable::Dmx), rules->index(9, RuleTable::Dmx)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    // The count stays 1, so the empty-start selection added no step.
    QCOMPARE(history->count(), 1);
}

void TestTableGestures::keysWalkLikeASpreadsheet()
{
    QSignalSpy toRemark(view, &MyTableView::leftPastLastColumn);
    QSignalSpy toRules(remarkView, &MyTableView2::leftBeforeFirstColumn);
    view->setFocus();
    view->setCurrentIndex(rules->index(4, RuleTable::Enable));
    // Tab on Enable, the last rule column, emits leftPastLastColumn with the row instead of
    // wrapping, and Right does the same.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(toRemark.count(), 1);
    QCOMPARE(toRemark.last().at(0).toInt(), 4);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(toRemark.count(), 2);
    // Elsewhere Tab stays in the rule cells.
    view->setCurrentIndex(rules->index(4, RuleTable::Toggle));
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(view->currentIndex(), rules->index(4, RuleTable::Enable));
    QCOMPARE(toRemark.count(), 2);

    remarkView->setFocus();
    remarkView->setCurrentIndex(remarks->index(7, 0));
    // Backtab from the remark column signals the rule view with row 7.
    QTest::keyClick(remarkView, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(toRules.count(), 1);
    QCOMPARE(toRules.last().at(0).toInt(), 7);

    // Enter goes down a row, also after committing an editor.
    view->setFocus();
    view->setCurrentIndex(rules->index(2, RuleTable::Fixed));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->currentIndex(), rules->index(3, RuleTable::Fixed));
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(rules->index(3, RuleTable::Fixed)));
    QVERIFY(editor);
    editor->setText(QStringLiteral("100"));
    // Return commits the editor and still moves down a row once the deferred close has run.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view->indexWidget(rules->index(3, RuleTable::Fixed)));
    QCOMPARE(view->currentIndex(), rules->index(4, RuleTable::Fixed));
}

void TestTableGestures::rowMenuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestTableGestures::rowMenuKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    view->setFocus();
    // The current cell is in Controller, yet either key opens the row menu with its three actions.
    view->setCurrentIndex(rules->index(6, RuleTable::Controller));
    QStringList shown;
    QTimer::singleShot(0, this, [&shown] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                shown << action->text();
            menu->close();
        }
    });
    // Key and modifiers are cast back from the ints stored in the data table.
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown.value(0), QStringLiteral("Insert rows above"));
    QCOMPARE(shown.size(), 3);
}

void TestTableGestures::remarkCopyDown()
{
    remarks->setData(remarks->index(5, 0), QStringLiteral("wash"));
    remarks->setData(remarks->index(9, 0), QStringLiteral("keep"));
    const QPoint from = cellCenter(remarkView, 5, 0);
    const QPoint to = cellCenter(remarkView, 8, 0);
    // A remark drag copies the pressed remark into each row down to the release row and shows the
    // move cursor meanwhile. Row 9 below it keeps its own text.
    QTest::mousePress(remarkView->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(remarkView->viewport(), to);
    QCOMPARE(remarkView->viewport()->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseRelease(remarkView->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(remarkView->viewport()->cursor().shape(), Qt::ArrowCursor);
    for (int r = 6; r <= 8; ++r)
        QCOMPARE(cellText(remarks, r, 0), QStringLiteral("wash"));
    QCOMPARE(cellText(remarks, 9, 0), QStringLiteral("keep"));
    QCOMPARE(history->count(), 1);
    // Undo empties the copied rows and leaves the source remark.
    history->undo();
    for (int r = 6; r <= 8; ++r)
        QCOMPARE(cellText(remarks, r, 0), QString());
    QCOMPARE(cellText(remarks, 5, 0), QStringLiteral("wash"));
    history->redo();
    QCOMPARE(cellText(remarks, 8, 0), QStringLiteral("wash"));

    // Upwards nothing is copied.
    drag(remarkView, cellCenter(remarkView, 5, 0), cellCenter(remarkView, 2, 0));
    QCOMPARE(cellText(remarks, 2, 0), QString());
}

void TestTableGestures::remarkDelete()
{
    for (int r : {3, 4, 5})
        remarks->setData(remarks->index(r, 0), QStringLiteral("r%1").arg(r));
    // Delete empties only the selected remarks, as one step.
    remarkView->selectionModel()->select(QItemSelection(remarks->index(3, 0), remarks->index(4, 0)),
                                         QItemSelectionModel::ClearAndSelect);
    remarkView->setFocus();
    QTest::keyClick(remarkView, Qt::Key_Delete);
    QCOMPARE(cellText(remarks, 3, 0), QString());
    QCOMPARE(cellText(remarks, 4, 0), QString());
    QCOMPARE(cellText(remarks, 5, 0), QStringLiteral("r5"));
    QCOMPARE(history->count(), 1);
    history->undo();
    QCOMPARE(cellText(remarks, 3, 0), QStringLiteral("r3"));
}

void TestTableGestures::remarkEditIsOneStep()
{
    const QModelIndex cell = remarks->index(7, 0);
    remarkView->setCurrentIndex(cell);
    remarkView->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(remarkView->indexWidget(cell));
    QVERIFY(editor);
    // Opening the remark editor starts a step, and Return ends it with the typed text in place.
    QVERIFY(history->inStep());
    QTest::keyClicks(editor, QStringLiteral("strobe"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!history->inStep());
    QCOMPARE(cellText(remarks, 7, 0), QStringLiteral("strobe"));
    QCOMPARE(history->count(), 1);
    history->undo();
    QCOMPARE(cellText(remarks, 7, 0), QString());
    history->redo();
    QCOMPARE(cellText(remarks, 7, 0), QStringLiteral("strobe"));
}

// QTEST_MAIN creates a QApplication, which the widgets, the clipboard and the popup menus need.
QTEST_MAIN(TestTableGestures)
#include "tst_tablegestures.moc"
