/*
 * Tests EditHistory, which watches a rules model and a remarks model. It turns the cell changes
 * made while a step is open into one undo entry, named from the step and how many cells or rows it
 * touched. Steps open through the scoped Step object, beginStep/endStep, or openStepFor an owner
 * object, and nested steps fold into the outermost. Changes outside any step, steps with no net
 * change and steps that empty the model are not kept. Undo and redo write back only cells that
 * differ, run any actions attached to the step and move the clean state, while whole-table loads
 * clear the history.
 */
#include "edithistory.h"
#include "ruletable.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// Lets CellChange be held in a QVariant so lists of it can serve as test data columns.
Q_DECLARE_METATYPE(EditHistory::CellChange)

namespace {

using RuleTable::cellText;

// Writes through setData, as an editor would, so the model emits dataChanged for the cell.
void setCell(QStandardItemModel *model, int row, int column, const QString &text)
{
    model->setData(model->index(row, column), text);
}

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stepUndoesAndRedoesItsCells();
    void undoneCellsEmitDataChanged();
    void unchangedStepRecordsNothing();
    void nestedStepsJoinTheOuterOne();
    void editabilityGoesBack();
    void changesOutsideStepsAreNotSteps();
    void undoSkipsCellsAlreadyBack();
    void loadsClearTheHistory_data();
    void loadsClearTheHistory();
    void rowsMovedInsideStepAreCells();
    void stepEmptyingTheModelIsDropped();
    void ownerStepEndsWithItsOwner();
    void cleanState();
    void undoWaitsForOpenStep();
    void stepActionsFollowUndoAndRedo();
    void undoLimitKeepsNewest();

private:
    // Created afresh in init for each test, so no history or cell carries over between tests.
    QStandardItemModel *rules = nullptr;
    QStandardItemModel *remarks = nullptr;
    EditHistory *history = nullptr;
    void stepsNameWhatTheyDid_data();
    void stepsNameWhatTheyDid();
};

// The models are filled before the history exists, so each test starts from a full, empty table
// with no steps.
void TestEditHistory::init()
{
    rules = new QStandardItemModel;
    remarks = new QStandardItemModel;
    RuleTable::fillEmptyRules(rules);
    RuleTable::resetRemarks(remarks);
    history = new EditHistory(rules, remarks);
}

void TestEditHistory::cleanup()
{
    // The history is deleted while the models it was built on still exist.
    delete history;
    delete rules;
    delete remarks;
}

void TestEditHistory::stepUndoesAndRedoesItsCells()
{
    // Set outside a step, so "9" is the value undo must return to, not a step of its own.
    setCell(rules, 4, RuleTable::Dmx, QStringLiteral("9"));
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 4, RuleTable::Dmx, QStringLiteral("10"));
        setCell(rules, 3071, RuleTable::Enable, QStringLiteral("ON"));
        setCell(remarks, 7, 0, QStringLiteral("spot"));
    }
    // Three cells across both models make one entry, named "Paste of 3 cells".
    QCOMPARE(history->count(), 1);
    QCOMPARE(history->undoText(), QStringLiteral("Paste of 3 cells"));
    QVERIFY(history->canUndo());
    QVERIFY(!history->canRedo());

    history->undo();
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("9"));
    // Undo restores cells in both models, the remark included.
    QCOMPARE(cellText(rules, 3071, RuleTable::Enable), QString());
    QCOMPARE(cellText(remarks, 7, 0), QString());
    QVERIFY(history->canRedo());

    history->redo();
    QCOMPARE(cellText(rules, 4, RuleTable::Dmx), QStringLiteral("10"));
    QCOMPARE(cellText(rules, 3071, RuleTable::Enable), QStringLiteral("ON"));
    QCOMPARE(cellText(remarks, 7, 0), QStringLiteral("spot"));
}

void TestEditHistory::undoneCellsEmitDataChanged()
{
    {
        EditHistory::Step step(history, QStringLiteral("Fill"));
        setCell(rules, 1, RuleTable::Status, QStringLiteral("CC"));
        setCell(rules, 2, RuleTable::Status, QStringLiteral("CC"));
    }
    // The spy starts after the step, so only the undo's own signals are counted: one per restored
    // cell, each for a single index.
    QSignalSpy changed(rules, &QAbstractItemModel::dataChanged);
    history->undo();
    QCOMPARE(changed.size(), 2);
    QSet<int> rows;
    for (const QList<QVariant> &args : changed) {
        const QModelIndex index = args.at(0).toModelIndex();
        QCOMPARE(index.column(), int(RuleTable::Status));
        rows << index.row();
    }
    QCOMPARE(rows, (QSet<int>{1, 2}));
}

void TestEditHistory::unchangedStepRecordsNothing()
{
    setCell(rules, 0, RuleTable::Dmx, QStringLiteral("1"));
    {
        EditHistory::Step step(history, QStringLiteral("Delete"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("2"));
        // The cell ends the step with the value it started with, so the step has no net change and
        // nothing is recorded; the history stays clean.
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("1"));
    }
    QCOMPARE(history->count(), 0);
    QVERIFY(history->isClean());
}

void TestEditHistory::nestedStepsJoinTheOuterOne()
{
    {
        EditHistory::Step outer(history, QStringLiteral("Edit"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("5"));
        {
            EditHistory::Step inner(history, QStringLiteral("Paste"));
            setCell(rules, 1, RuleTable::Dmx, QStringLiteral("6"));
        }
        // The inner step closes without adding an entry. Its cell joins the outer step, which
        // keeps the outer name and counts all three cells.
        QCOMPARE(history->count(), 0);
        setCell(rules, 2, RuleTable::Dmx, QStringLiteral("7"));
    }
    QCOMPARE(history->count(), 1);
    QCOMPARE(history->undoText(), QStringLiteral("Edit of 3 cells"));
    history->undo();
    for (int r = 0; r < 3; ++r)
        QCOMPARE(cellText(rules, r, RuleTable::Dmx), QString());
}

void TestEditHistory::editabilityGoesBack()
{
    // The SN column starts read-only; a change to the editable flag inside a step is recorded and
    // undone like a text change.
    QVERIFY(!rules->item(10, RuleTable::SN)->isEditable());
    {
        EditHistory::Step step(history, QStringLiteral("Insert rows"));
        rules->item(10, RuleTable::SN)->setEditable(true);
    }
    QCOMPARE(history->count(), 1);
    history->undo();
    QVERIFY(!rules->item(10, RuleTable::SN)->isEditable());
    history->redo();
    QVERIFY(rules->item(10, RuleTable::SN)->isEditable());
}

void TestEditHistory::changesOutsideStepsAreNotSteps()
{
    setCell(rules, 0, RuleTable::Status, QStringLiteral("Note"));
    setCell(rules, 0, RuleTable::Controller, QStringLiteral("60"));
    // sweepControllers rewrites the controller cell outside a step, and such automatic rewrites
    // must not become undo entries.
    RuleTable::sweepControllers(rules, 2);
    QCOMPARE(cellText(rules, 0, RuleTable::Controller), QStringLiteral("60 / C4"));
    QCOMPARE(history->count(), 0);
    QVERIFY(!history->canUndo());
}

void TestEditHistory::undoSkipsCellsAlreadyBack()
{
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("3"));
        setCell(rules, 1, RuleTable::Dmx, QStringLiteral("4"));
    }
    // Row 1 already holds its pre-step value, so undo writes only row 0 and the spy sees one
    // signal.
    setCell(rules, 1, RuleTable::Dmx, QString()); // changed back outside any step
    QSignalSpy changed(rules, &QAbstractItemModel::dataChanged);
    history->undo();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(cellText(rules, 0, RuleTable::Dmx), QString());
}

void TestEditHistory::loadsClearTheHistory_data()
{
    QTest::addColumn<QString>("load");
    QTest::newRow("read empties the rules") << "read";
    QTest::newRow("new table") << "new";
    QTest::newRow("remarks reset") << "remarks";
    QTest::newRow("rows inserted from outside") << "insert";
}

void TestEditHistory::loadsClearTheHistory()
{
    QFETCH(QString, load);
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("3"));
    }
    QVERIFY(!history->isClean());
    // Each load must emit cleanChanged and canUndoChanged exactly once, the latter with false, as
    // the one-step history is dropped.
    QSignalSpy clean(history, &EditHistory::cleanChanged);
    QSignalSpy canUndo(history, &EditHistory::canUndoChanged);
    if (load == QLatin1String("read"))
        rules->removeRows(0, rules->rowCount());
    else if (load == QLatin1String("new"))
        RuleTable::fillEmptyRules(rules);
    else if (load == QLatin1String("remarks"))
        RuleTable::resetRemarks(remarks);
    else
        RuleTable::insertReadRule(rules, 3072, {QStringLiteral("3073")});
    QCOMPARE(history->count(), 0);
    QVERIFY(history->isClean());
    QCOMPARE(clean.size(), 1);
    QCOMPARE(canUndo.size(), 1);
    QCOMPARE(canUndo.first().first().toBool(), false);
}

void TestEditHistory::rowsMovedInsideStepAreCells()
{
    setCell(rules, 5, RuleTable::Dmx, QStringLiteral("6"));
    {
        EditHistory::Step step(history, QStringLiteral("Insert rows"));
        // The insert shifts row 5's value to row 6, and removing the extra last row keeps the row
        // count. Inside a step this is recorded as cell changes, so undo puts the value, the SN
        // text and the SN read-only flag back on row 5.
        rules->insertRow(5);
        rules->removeRow(RuleTable::RowCount);
    }
    QCOMPARE(history->count(), 1);
    QCOMPARE(cellText(rules, 6, RuleTable::Dmx), QStringLiteral("6"));
    history->undo();
    QCOMPARE(cellText(rules, 5, RuleTable::Dmx), QStringLiteral("6"));
    QCOMPARE(cellText(rules, 6, RuleTable::Dmx), QString());
    QCOMPARE(cellText(rules, 5, RuleTable::SN), QStringLiteral("6"));
    QVERIFY(!rules->item(5, RuleTable::SN)->isEditable());
}

void TestEditHistory::stepEmptyingTheModelIsDropped()
{
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("3"));
    }
    {
        // An editor is open while a read replaces the table.
        EditHistory::Step step(history, QStringLiteral("Edit"));
        // Emptying the model while a step is open discards that step and the earlier one, leaving
        // a clean, empty history even though the refilled table is then edited.
        rules->removeRows(0, rules->rowCount());
        RuleTable::fillEmptyRules(rules);
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("4"));
    }
    QCOMPARE(history->count(), 0);
    QVERIFY(history->isClean());

    {
        EditHistory::Step step(history, QStringLiteral("Odd"));
        // Removing a single row inside a step is not kept either.
        rules->removeRow(100);
    }
    QCOMPARE(history->count(), 0);
}

void TestEditHistory::ownerStepEndsWithItsOwner()
{
    auto *editor = new QObject;
    // Opening twice for the same owner still yields one entry, and deleting the owner closes the
    // step without an explicit close.
    history->openStepFor(editor, QStringLiteral("Edit"));
    history->openStepFor(editor, QStringLiteral("Edit again"));
    QVERIFY(history->inStep());
    setCell(rules, 0, RuleTable::Dmx, QStringLiteral("5"));
    delete editor;
    QVERIFY(!history->inStep());
    QCOMPARE(history->count(), 1);

    QObject second;
    history->openStepFor(&second, QStringLiteral("Edit"));
    setCell(rules, 1, RuleTable::Dmx, QStringLiteral("6"));
    // A second close for an owner whose step is already closed does nothing.
    history->closeStepFor(&second);
    history->closeStepFor(&second);
    QVERIFY(!history->inStep());
    QCOMPARE(history->count(), 2);
}

void TestEditHistory::cleanState()
{
    QVERIFY(history->isClean());
    QSignalSpy clean(history, &EditHistory::cleanChanged);
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("3"));
    }
    QVERIFY(!history->isClean());
    // setClean marks the current position; undo leaves it and redo returns to it, so the spy sees
    // four changes: dirty, clean, dirty, clean.
    history->setClean();
    QVERIFY(history->isClean());
    history->undo();
    QVERIFY(!history->isClean());
    history->redo();
    QVERIFY(history->isClean());
    QCOMPARE(clean.size(), 4);
    QCOMPARE(clean.last().first().toBool(), true);
}

void TestEditHistory::undoWaitsForOpenStep()
{
    {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QStringLiteral("3"));
    }
    QSignalSpy canUndo(history, &EditHistory::canUndoChanged);
    // While a step is open, canUndo is false and emits once, and undo leaves the last entry in
    // place.
    history->beginStep(QStringLiteral("Edit"));
    QVERIFY(!history->canUndo());
    QCOMPARE(canUndo.size(), 1);
    history->undo();
    QCOMPARE(cellText(rules, 0, RuleTable::Dmx), QStringLiteral("3"));
    history->endStep();
    QVERIFY(history->canUndo());
    QCOMPARE(canUndo.size(), 2);
    history->endStep(); // unbalanced: ignored
    QVERIFY(!history->inStep());
}

void TestEditHistory::stepActionsFollowUndoAndRedo()
{
    QStringList log;
    {
        EditHistory::Step step(history, QStringLiteral("Note names"));
        // Actions attached to a step with no cell change are dropped along with the step.
        history->setStepActions([&] { log << "undo"; }, [&] { log << "redo"; });
    }
    QCOMPARE(history->count(), 0); // no cell changed: nothing to keep
    {
        EditHistory::Step step(history, QStringLiteral("Note names"));
        history->setStepActions([&] { log << QStringLiteral("undo to ") + cellText(rules, 0, RuleTable::Controller); },
                                [&] { log << "redo"; });
        setCell(rules, 0, RuleTable::Controller, QStringLiteral("60 / C3"));
    }
    // The actions run only on undo and redo, not when the step closes. The undo action logs an
    // empty controller, so it runs after the cell has been restored.
    QVERIFY(log.isEmpty());
    history->undo();
    history->redo();
    QCOMPARE(log, (QStringList{"undo to ", "redo"}));
}

void TestEditHistory::undoLimitKeepsNewest()
{
    // One step more than the limit drops the oldest, so undoing everything gets back only to "1",
    // the value the first step wrote.
    for (int i = 0; i <= EditHistory::UndoLimit; ++i) {
        EditHistory::Step step(history, QStringLiteral("Paste"));
        setCell(rules, 0, RuleTable::Dmx, QString::number(i + 1));
    }
    QCOMPARE(history->count(), EditHistory::UndoLimit);
    while (history->canUndo())
        history->undo();
    QCOMPARE(cellText(rules, 0, RuleTable::Dmx), QStringLiteral("1"));
}

void TestEditHistory::stepsNameWhatTheyDid_data()
{
    using Change = EditHistory::CellChange;
    QTest::addColumn<QString>("step");
    QTest::addColumn<QList<Change>>("rules");
    QTest::addColumn<QList<Change>>("remarks");
    QTest::addColumn<QString>("shown");
    const QList<Change> none;
    QList<Change> block;
    for (int r = 3; r < 6; ++r) {
        for (int c = 1; c < 4; ++c)
            block << Change{r, c, QString(), QStringLiteral("x")};
    }
    QTest::newRow("one rule cell") << "Edit" << QList<Change>{{11, 1, "5", "6"}} << none << "Edit of SN 12 DMX Channels";
    QTest::newRow("one remark") << "Edit remark" << none << QList<Change>{{0, 0, "", "wash"}} << "Edit remark of SN 1 Remark";
    QTest::newRow("paste of a block") << "Paste" << block << none << "Paste of 9 cells";
    QTest::newRow("fill counts rows") << "Fill" << block << none << "Fill of 3 rows";
    QTest::newRow("rows with remarks") << "Clear rows" << block << QList<Change>{{6, 0, "a", ""}} << "Clear rows of 4 rows";
    QTest::newRow("other steps keep their name") << "Note names" << block << none << "Note names";
}

void TestEditHistory::stepsNameWhatTheyDid()
{
    QFETCH(QString, step);
    QFETCH(QList<EditHistory::CellChange>, rules);
    QFETCH(QList<EditHistory::CellChange>, remarks);
    QFETCH(QString, shown);
    QCOMPARE(EditHistory::describe(step, rules, remarks), shown);
}

// The models need no application object, so none is created.
QTEST_APPLESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
