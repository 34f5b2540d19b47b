/*
 * Tests RuleTable's static helpers on QStandardItemModel. They cover rewriting controller cells
 * after a status or naming change, inserting read rows into the 3072-row table, clearing it, and
 * rewriting a whole table in place. They also cover announcing remark changes, parsing
 * "aliasN=text" remark files, and encoding rows as records. The helpers build small models and the
 * row lists a read gives, and cellState reduces a cell to text, editability and edit-role text so
 * two models can be compared cell by cell.
 */
#include "ruletable.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

namespace {

// Builds one row per status entry, so controller needs at least as many entries as status. All
// other cells are empty items, and the caller owns the returned model.
QStandardItemModel *tableWith(const QStringList &status, const QStringList &controller)
{
    auto *model = new QStandardItemModel(0, RuleTable::ColumnCount);
    for (int r = 0; r < status.size(); ++r) {
        QList<QStandardItem *> items;
        for (int c = 0; c < RuleTable::ColumnCount; ++c)
            items << new QStandardItem();
        items[RuleTable::Status]->setText(status.at(r));
        items[RuleTable::Controller]->setText(controller.at(r));
        model->appendRow(items);
    }
    return model;
}

QStringList usedRow(int row, const QString &dmx)
{
    // Gives ten cells whose first is the one-based SN, row + 1.
    return {QString::number(row + 1), dmx, "Note", "60 / C4", "ALL", "OFF", "5", "OFF", "OFF", "ON"};
}

// Rows 0..3071 as a read gives them: used rows where `used` says so, free slots elsewhere.
QList<QStringList> readRows(const std::function<bool(int)> &used, const QString &dmx)
{
    QList<QStringList> rows;
    for (int r = 0; r < RuleTable::RowCount; ++r)
        rows << (used(r) ? usedRow(r, dmx) : QStringList{QString::number(r + 1)});
    return rows;
}

// What a view or the edit history can tell of a cell: its text, whether it holds one at
// all, and whether it may be edited.
QString cellState(const QStandardItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant value = index.data();
    return QStringLiteral("%1|%2|%3")
        .arg(value.isValid() ? value.toString() : QStringLiteral("<none>"))
        .arg(model.flags(index).testFlag(Qt::ItemIsEditable) ? "editable" : "fixed")
        .arg(index.data(Qt::EditRole).toString());
}

} // namespace

class TestRuleTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sweep_data();
    void sweep();
    void rename_data();
    void rename();
    void insertReadRule();
    void insertFreeSlotsAndBounds();
    void clearKeepsRowsAndSn();
    void rewriteMatchesReinsertion();
    void rewriteRefusesOtherShapes();
    void remarksAnnouncedOnce();
    void parseRemarks_data();
    void parseRemarks();
    void encodeRecordsReadsCells();
};

void TestRuleTable::sweep_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<int>("cnum");
    QTest::addColumn<QString>("expected");
    // For Note and AT, the controller becomes "number / name" in the chosen convention, and a CC
    // keeps only the number.
    QTest::newRow("note gets its name") << "Note" << "60" << 2 << "60 / C4";
    QTest::newRow("aftertouch in C3") << "AT" << "60" << 1 << "60 / C3";
    QTest::newRow("cc loses the name") << "CC" << "60 / C4" << 2 << "60";
    // "1234" is left as it is. "200" has no note name, so it becomes "200 / " with an empty name.
    QTest::newRow("four characters are left") << "Note" << "1234" << 2 << "1234";
    QTest::newRow("named note stays") << "Note" << "61 / C#4" << 2 << "61 / C#4";
    QTest::newRow("number without a name") << "Note" << "200" << 2 << "200 / ";
    // A row with an empty status keeps its controller text unchanged.
    QTest::newRow("empty status untouched") << "" << "60" << 2 << "60";
    QTest::newRow("cc plain stays") << "CC" << "7" << 2 << "7";
}

void TestRuleTable::sweep()
{
    QFETCH(QString, status);
    QFETCH(QString, controller);
    QFETCH(int, cnum);
    QFETCH(QString, expected);
    QScopedPointer<QStandardItemModel> model(tableWith({status}, {controller}));
    RuleTable::sweepControllers(model.data(), cnum);
    QCOMPARE(RuleTable::cellText(model.data(), 0, RuleTable::Controller), expected);
}

void TestRuleTable::rename_data()
{
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("expected");
    // Renames to the cnum 1 convention, so C4 becomes C3 and C#4 becomes C#3.
    QTest::newRow("note") << "60 / C4" << "60 / C3";
    QTest::newRow("sharp") << "61 / C#4" << "61 / C#3";
    QTest::newRow("cc stays") << "60" << "60";
    // Text that is not a number becomes note 0 and is named C-2 in that convention.
    QTest::newRow("not a number") << "xx / C4" << "0 / C-2";
}

void TestRuleTable::rename()
{
    QFETCH(QString, controller);
    QFETCH(QString, expected);
    QScopedPointer<QStandardItemModel> model(tableWith({"Note"}, {controller}));
    RuleTable::renameControllers(model.data(), 1);
    QCOMPARE(RuleTable::cellText(model.data(), 0, RuleTable::Controller), expected);
}

void TestRuleTable::insertReadRule()
{
    QStandardItemModel model;
    const QStringList texts = {"1", "1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    // Inserting into an empty model creates all ten columns and sets the headers. The SN cell is
    // read-only and the rule cells are editable.
    RuleTable::insertReadRule(&model, 0, texts);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(RuleTable::rowTexts(&model, 0), texts);
    QVERIFY(!model.item(0, 0)->isEditable());
    QVERIFY(model.item(0, 1)->isEditable());
    QCOMPARE(model.horizontalHeaderItem(9)->text(), QStringLiteral("HUI"));
}

void TestRuleTable::insertFreeSlotsAndBounds()
{
    QStandardItemModel model(0, 10);
    // A free slot fills only the SN cell, leaving the other cells empty.
    RuleTable::insertReadRule(&model, 0, {"1"});
    RuleTable::insertReadRule(&model, 5, {"6"}); // beyond the row count: ignored
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(RuleTable::cellText(&model, 0, 0), QStringLiteral("1"));
    QVERIFY(RuleTable::cellText(&model, 0, 1).isEmpty());
    QVERIFY(!model.item(0, 0)->isEditable());
    // Row 3072 lies past the last table row and is also ignored.
    RuleTable::insertReadRule(&model, 3072, {"3073", "1", "CC", "1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    QCOMPARE(model.rowCount(), 1);
}

void TestRuleTable::clearKeepsRowsAndSn()
{
    QStandardItemModel rules;
    QStandardItemModel remarks;
    // resetRemarks creates remark rows that exist apart from the rule rows, which is why row 5 can
    // be set here.
    RuleTable::resetRemarks(&remarks);
    for (int r = 0; r < 3; ++r)
        RuleTable::insertReadRule(&rules, r, {QString::number(r + 1), "1", "CC", "1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    remarks.item(1)->setText("wash");
    remarks.item(5)->setText("beyond the rules");
    // clearTable keeps every row and its SN, and empties the other cells. It clears remarks only
    // on rows the rule table has, so row 5's remark survives.
    RuleTable::clearTable(&rules, &remarks);
    QCOMPARE(rules.rowCount(), 3);
    QCOMPARE(RuleTable::rowTexts(&rules, 2), (QStringList{"3", "", "", "", "", "", "", "", "", ""}));
    QVERIFY(RuleTable::cellText(&remarks, 1, 0).isEmpty());
    QCOMPARE(RuleTable::cellText(&remarks, 5, 0), QStringLiteral("beyond the rules"));
}

void TestRuleTable::rewriteMatchesReinsertion()
{
    // The table before: every third row used, one SN made editable by a row edit, one
    // cell missing, one free cell holding text.
    QStandardItemModel rules(0, RuleTable::ColumnCount);
    // The starting table has every third row used, each with DMX "7".
    RuleTable::insertReadRules(&rules, readRows([](int r) { return r % 3 == 0; }, "7"));
    rules.item(3, RuleTable::SN)->setEditable(true);
    rules.setItem(1, RuleTable::Fixed, new QStandardItem("stray"));
    delete rules.takeItem(6, RuleTable::Toggle);

    // The new read has every second row used with a different DMX text, so used rows, free rows
    // and cells all change.
    const QList<QStringList> next = readRows([](int r) { return r % 2 == 0; }, "12-Front");
    QStandardItemModel expected(0, RuleTable::ColumnCount);
    RuleTable::insertReadRules(&expected, next);

    // A rewrite must emit exactly one layoutChanged and no dataChanged or rowsRemoved, so attached
    // views refresh through the layout signal alone.
    QSignalSpy layout(&rules, &QAbstractItemModel::layoutChanged);
    QSignalSpy data(&rules, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&rules, &QAbstractItemModel::rowsRemoved);
    QVERIFY(RuleTable::rewriteRules(&rules, next));
    QCOMPARE(layout.count(), 1);
    QCOMPARE(data.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(rules.rowCount(), RuleTable::RowCount);
    // Every cell, including the stray text, the missing item and the editable SN, must end up
    // identical to a fresh insertion of the same rows.
    for (int r = 0; r < RuleTable::RowCount; ++r) {
        for (int c = 0; c < RuleTable::ColumnCount; ++c)
            QCOMPARE(cellState(rules, r, c), cellState(expected, r, c));
    }
    // The headers survive the rewrite.
    QCOMPARE(rules.horizontalHeaderItem(RuleTable::Enable)->text(), QStringLiteral("HUI"));
}

void TestRuleTable::rewriteRefusesOtherShapes()
{
    QStandardItemModel rules(0, RuleTable::ColumnCount);
    const QList<QStringList> full = readRows([](int) { return true; }, "1");
    // An empty table: the rows go in by insertion instead.
    QVERIFY(!RuleTable::rewriteRules(&rules, full));
    // A refused rewrite leaves the model untouched.
    QCOMPARE(rules.rowCount(), 0);

    RuleTable::insertReadRules(&rules, full);
    // A read of only 100 rows is not a whole table and is refused.
    QList<QStringList> shortRead = full.mid(0, 100);
    QVERIFY(!RuleTable::rewriteRules(&rules, shortRead));
    // A record that did not decode leaves its row out: not a whole table.
    QList<QStringList> withGap = readRows([](int) { return true; }, "2");
    withGap[50].clear();
    QVERIFY(!RuleTable::rewriteRules(&rules, withGap));
    // After all three refusals, the table still holds the first insertion's DMX "1".
    QCOMPARE(RuleTable::cellText(&rules, 0, RuleTable::Dmx), QStringLiteral("1"));
}

void TestRuleTable::remarksAnnouncedOnce()
{
    QStandardItemModel remarks;
    RuleTable::resetRemarks(&remarks);
    remarks.item(10)->setText("kept");
    remarks.item(20)->setText("dropped");
    // One empty remark per table row, to be filled in below.
    QStringList next(RuleTable::RowCount);
    next[5] = "new";
    next[10] = "kept";
    next[30] = "also new";
    QSignalSpy data(&remarks, &QAbstractItemModel::dataChanged);
    RuleTable::applyRemarks(&remarks, next);
    QCOMPARE(data.count(), 1);
    // Rows 5 and 30 are new and row 20 is cleared. The single signal spans rows 5 to 30, covering
    // row 20 between them, and row 10 is unchanged.
    QCOMPARE(data.at(0).at(0).toModelIndex().row(), 5);
    QCOMPARE(data.at(0).at(1).toModelIndex().row(), 30);
    for (int r = 0; r < RuleTable::RowCount; ++r)
        QCOMPARE(RuleTable::cellText(&remarks, r, 0), next.at(r));

    // Nothing changed, nothing said.
    RuleTable::applyRemarks(&remarks, next);
    QCOMPARE(data.count(), 1);
}

void TestRuleTable::parseRemarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("remark");
    // Lines without a key, such as the section header, are skipped. An empty value leaves its row
    // empty.
    QTest::newRow("plain") << "[Aliases]\nalias0=Blue wash\nalias1=\n" << true << 0 << "Blue wash";
    QTest::newRow("trimmed") << "alias5 = Strobe\n" << true << 5 << "Strobe";
    QTest::newRow("a remark may hold equals signs") << "alias5=a=b\n" << true << 5 << "a=b";
    // Both key and value are trimmed, and the value keeps any further equals signs.
    QTest::newRow("key ends at the first equals sign") << "alias7 = x = y \n" << true << 7 << "x = y";
    // With no key=value line the text is not usable, and every row stays empty.
    QTest::newRow("line without equals sign") << "alias5 Strobe\n" << false << 5 << "";
    // "05" names no row, but the line still makes the text usable.
    QTest::newRow("leading zero names no row") << "alias05=x\n" << true << 5 << "";
    QTest::newRow("last row") << "alias3071=end\n" << true << 3071 << "end";
    // An index past the last row is dropped, yet the text still counts as usable.
    QTest::newRow("beyond the table") << "alias3072=x\n" << true << 0 << "";
    QTest::newRow("no pairs") << "[Aliases]\n" << false << 0 << "";
}

void TestRuleTable::parseRemarks()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(int, row);
    QFETCH(QString, remark);
    // Starts with the opposite value so the test proves parseRemarks writes the flag.
    bool wasUsable = !usable;
    const QStringList remarks = RuleTable::parseRemarks(text, &wasUsable);
    // The result always has one entry per table row.
    QCOMPARE(remarks.size(), 3072);
    QCOMPARE(wasUsable, usable);
    QCOMPARE(remarks.at(row), remark);
}

void TestRuleTable::encodeRecordsReadsCells()
{
    QStandardItemModel rules;
    // fillEmptyRules gives all 3072 rows.
    RuleTable::fillEmptyRules(&rules);
    QCOMPARE(rules.rowCount(), 3072);
    const QStringList cells = {"2", "1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    // Only row 1's columns 1 to 9 are set, and its SN comes from fillEmptyRules.
    for (int c = 1; c < 10; ++c)
        rules.item(1, c)->setText(cells.at(c));
    const QList<QByteArray> records = RuleTable::encodeRecords(&rules);
    QCOMPARE(records.size(), 3072);
    // An empty row encodes as eight zero bytes, and the filled row is compared as hex against a
    // fixed record.
    QCOMPARE(records.at(0), QByteArray(8, '\0'));
    QCOMPARE(records.at(1).toHex(), QByteArray("903c001c00000000"));
}

QTEST_APPLESS_MAIN(TestRuleTable)
#include "tst_ruletable.moc"
