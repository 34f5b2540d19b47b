/*
 * Checks that RuleChanges, watching a QStandardItemModel, emits rulesChanged exactly once per
 * model change, with the range as firstRow, lastRow, firstColumn and lastColumn. Cell edits report
 * their exact block. Row inserts and removals report from the first touched row to
 * RuleChanges::ToEnd across all columns, and sorting and clearing report the whole table. Each
 * change is a stored std::function, so one data table can carry any kind of edit.
 */
#include "rulechanges.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

using Change = std::function<void(QStandardItemModel &)>;
// QTest::addColumn and QFETCH can hold only registered metatypes, so the std::function alias must
// be declared here.
Q_DECLARE_METATYPE(Change)

class TestRuleChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneNoticePerChange_data();
    void oneNoticePerChange();
};

void TestRuleChanges::oneNoticePerChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<int>>("notice"); // firstRow, lastRow, firstColumn, lastColumn
    const int end = RuleChanges::ToEnd;
    QTest::newRow("cell") << Change([](QStandardItemModel &m) { m.setData(m.index(3, 2), "CC"); })
                          << QList<int>{3, 3, 2, 2};
    QTest::newRow("block of cells")
        << Change([](QStandardItemModel &m) { Q_EMIT m.dataChanged(m.index(2, 1), m.index(5, 9)); })
        << QList<int>{2, 5, 1, 9};
    QTest::newRow("rows inserted") << Change([](QStandardItemModel &m) { m.insertRows(4, 2); })
                                   << QList<int>{4, end, 0, end};
    QTest::newRow("rows removed") << Change([](QStandardItemModel &m) { m.removeRows(6, 3); })
                                  << QList<int>{6, end, 0, end};
    QTest::newRow("sorted") << Change([](QStandardItemModel &m) { m.sort(1, Qt::DescendingOrder); })
                            << QList<int>{0, end, 0, end};
    QTest::newRow("cleared") << Change([](QStandardItemModel &m) { m.clear(); }) << QList<int>{0, end, 0, end};
}

void TestRuleChanges::oneNoticePerChange()
{
    QFETCH(Change, change);
    QFETCH(QList<int>, notice);
    QStandardItemModel model(10, 10);
    for (int r = 0; r < 10; ++r)
        model.setData(model.index(r, 1), r);
    RuleChanges changes(&model);
    QSignalSpy spy(&changes, &RuleChanges::rulesChanged);
    // clear resets the model and sort changes its layout; either way the spy must see exactly one
    // notice.
    change(model);
    QCOMPARE(spy.size(), 1);
    const QList<QVariant> args = spy.first();
    QCOMPARE((QList<int>{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt()}), notice);
}

QTEST_APPLESS_MAIN(TestRuleChanges)
#include "tst_rulechanges.moc"
