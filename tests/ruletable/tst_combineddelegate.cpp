/*
 * Drives the rule table's cell delegate the way the main window sets it up and a user uses it:
 * opening editors, picking list items, typing values, and painting cells and tooltips. Table
 * builds a real model, view and CombinedDelegate. Each test fills rows with setRow, opens an
 * editor with open, openCombo or type, and writes the value back with commit, which emits the
 * delegate's commitData and then closeEditor. Several checks depend on the delegate rewriting
 * other cells of a row while an editor is still open, and on statusText and cnum, which the
 * delegate keeps across edits. HXLItemDelegate, used for remark cells, is painted beside it
 * wherever both must behave alike.
 */
#include "celleditors.h"
#include "combineddelegate.h"
#include "hxlitemdelegate.h"
#include "mytableview.h"
#include "nonpopupcomboboxstyle.h"
#include "ruletable.h"
#include "textcontrast.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTest>

// A rule view with its delegate, as the main window sets them up.
class Table
{
public:
    Table()
    {
        // Every cell gets an item here, which setRow and the tests' model.item(...)->setText calls
        // need, since they dereference the item directly.
        RuleTable::fillEmptyRules(&model);
        view.setModel(&model);
        // The delegate is parented to the view, which deletes it. The view is shown so that edit()
        // can open editors and key clicks reach them.
        delegate = new CombinedDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(900, 400);
        view.show();
    }

    void setRow(int row, const QStringList &cells)
    {
        // Column 0, the SN, is never written, so the first cell of the list passed in is ignored.
        for (int c = 1; c < cells.size(); ++c)
            model.item(row, c)->setText(cells.at(c));
    }
    QString text(int row, int column) const { return RuleTable::cellText(&model, row, column); }
    QStringList row(int r) const { return RuleTable::rowTexts(&model, r); }

    QWidget *open(int row, int column)
    {
        const QModelIndex index = model.index(row, column);
        // edit() opens the delegate's editor on the index. indexWidget then returns that editor,
        // or null if none opened.
        view.edit(index);
        return view.indexWidget(index);
    }
    QComboBox *openCombo(int row, int column) { return qobject_cast<QComboBox *>(open(row, column)); }

    // As the user types on a current cell: the first key opens the editor and starts the
    // value, the others go to the editor's line. Returns that line.
    QLineEdit *type(int row, int column, const QString &text)
    {
        view.setCurrentIndex(model.index(row, column));
        QTest::keyClick(&view, text.at(0).toLatin1());
        auto *combo = qobject_cast<QComboBox *>(view.indexWidget(model.index(row, column)));
        // Null when the first key opened no combo, or the combo has no line edit. The callers
        // QVERIFY the result.
        if (!combo || !combo->lineEdit())
            return nullptr;
        QTest::keyClicks(combo->lineEdit(), text.mid(1));
        return combo->lineEdit();
    }

    // What the user's choice of an item does: it becomes current and is reported activated.
    static void pick(QComboBox *combo, int item)
    {
        // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
        // choice. It is emitted here by hand so that the delegate sees a real pick.
        combo->setCurrentIndex(item);
        Q_EMIT combo->activated(item);
    }
    void commit(QWidget *editor)
    {
        // These are the two signals a finished editor sends. commitData makes the view write the
        // editor's value to the model, and closeEditor makes it remove the editor.
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor);
    }

    QStandardItemModel model;
    MyTableView view;
    CombinedDelegate *delegate = nullptr;
};

class TestCombinedDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editorOfEveryColumn_data();
    void editorOfEveryColumn();
    void editorsHaveTheirOwnListStyle();
    void snEditsAsText();
    void pickInEmptyFirstRowFillsDefaults();
    void pickUnderFullRowCopiesIt();
    void pickInUsedRowChangesOnlyItsCell();
    void statusChangeConvertsController();
    void openingOnCcReportsStatus();
    void conventionFollowsChangeCnum();
    void namedCellsOpenOnTheirNumber_data();
    void namedCellsOpenOnTheirNumber();
    void foreignSendersAreIgnored();
    void longTextShowsItsBeginning_data();
    void longTextShowsItsBeginning();
    void incompleteRowIsMarked_data();
    void incompleteRowIsMarked();
    void cutTextShowsWholeAsToolTip_data();
    void cutTextShowsWholeAsToolTip();
    void textIsLegibleOnEveryRow_data();
    void textIsLegibleOnEveryRow();
    void typedCharactersBuildTheValue_data();
    void typedCharactersBuildTheValue();
    void typedValueTheColumnCannotHoldIsRefusedInPlace();
    void typedValueCompletesAnEmptyRow();
};

namespace {

// Paints one cell onto a 120x30 image on a black ground. selected adds State_Selected, so the cell
// is drawn as part of the selection.
QImage paintCell(QStyledItemDelegate *delegate, QWidget *view, const QModelIndex &index, bool selected = false)
{
    QImage image(120, 30, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = image.rect();
    option.widget = view;
    if (selected)
        option.state |= QStyle::State_Selected;
    delegate->paint(&painter, option, index);
    return image;
}

// A 30-pixel-high option of the given width for asking tooltips; the width decides whether the
// text is cut.
QStyleOptionViewItem optionOf(QWidget *view, int width)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = QRect(0, 0, width, 30);
    option.widget = view;
    return option;
}

} // namespace

void TestCombinedDelegate::incompleteRowIsMarked_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("marked");
    // The SN cell is empty because setRow never writes it.
    const QStringList full = {"", "5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    QStringList noStatus = full;
    noStatus[RuleTable::Status] = QString();
    // Only DMX is set, which makes an incomplete rule, unlike a fully empty row, which is a free
    // slot.
    QStringList onlyDmx(10);
    onlyDmx[RuleTable::Dmx] = "5";
    QTest::newRow("a whole rule") << full << false;
    QTest::newRow("a free slot") << QStringList(10) << false;
    QTest::newRow("Status missing") << noStatus << true;
    QTest::newRow("only a channel") << onlyDmx << true;
}

// A row that will be stored as a free slot says so where the eye goes: its SN cell.
void TestCombinedDelegate::incompleteRowIsMarked()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, marked);
    Table table;
    table.setRow(4, cells);
    const QModelIndex sn = table.model.index(4, RuleTable::SN);
    QCOMPARE(RuleTable::isIncompleteRule(table.row(4)), marked);
    // The SN cell's tooltip is IncompleteRuleTip on a marked row and empty otherwise.
    const QString tip = table.delegate->toolTipFor(sn, optionOf(&table.view, 120));
    QCOMPARE(tip, marked ? CombinedDelegate::IncompleteRuleTip : QString());

    // The marker is painted in a colour no row has.
    const QImage image = paintCell(table.delegate, &table.view, sn);
    // The whole painted SN cell is scanned for the exact marker colour, which must appear only on
    // marked rows.
    bool amber = false;
    for (int y = 0; y < image.height() && !amber; ++y)
        for (int x = 0; x < image.width() && !amber; ++x)
            amber = image.pixelColor(x, y) == QColor(0xFF, 0xC1, 0x07);
    QCOMPARE(amber, marked);
}

void TestCombinedDelegate::cutTextShowsWholeAsToolTip_data()
{
    QTest::addColumn<bool>("remark");
    QTest::newRow("rule cell") << false;
    QTest::newRow("remark cell") << true;
}

void TestCombinedDelegate::cutTextShowsWholeAsToolTip()
{
    QFETCH(bool, remark);
    Table table;
    // A standalone remark delegate is asked about the same model index as the rule delegate, so
    // both are held to the same rule.
    HXLItemDelegate remarkDelegate;
    const QModelIndex cell = table.model.index(3, RuleTable::Dmx);
    const auto tip = [&](const QString &text) {
        table.model.item(3, RuleTable::Dmx)->setText(text);
        // At 85 pixels wide the long text is cut, and the tooltip gives it whole. "4-Front" fits,
        // so it gets no tooltip.
        const QStyleOptionViewItem option = optionOf(&table.view, 85);
        return remark ? remarkDelegate.toolTipFor(cell, option) : table.delegate->toolTipFor(cell, option);
    };
    const QString longText = QStringLiteral("4-Front wash stage left, the second truss from the back");
    QCOMPARE(tip(longText), longText);
    QCOMPARE(tip(QStringLiteral("4-Front")), QString());
}

void TestCombinedDelegate::textIsLegibleOnEveryRow_data()
{
    QTest::addColumn<QColor>("background");
    // The light row colour, the dark row colour and the palette's highlight; each must get text of
    // at least 4.5:1.
    QTest::newRow("light rows") << QColor(0xB5, 0xB5, 0xB5);
    QTest::newRow("dark rows") << QColor(0x4F, 0x4F, 0x4F);
    QTest::newRow("selection") << QApplication::palette().highlight().color();
}

// The row colours stay; the text colour is chosen per row to reach a contrast of 4.5:1.
void TestCombinedDelegate::textIsLegibleOnEveryRow()
{
    QFETCH(QColor, background);
    // Two fixed points of the ratio. White on the light rows is only about 2.05, so those rows
    // need dark text, and white on black gives the 21:1 maximum.
    QVERIFY(qAbs(TextContrast::ratio(Qt::white, QColor(0xB5, 0xB5, 0xB5)) - 2.05) < 0.01);
    QVERIFY(qAbs(TextContrast::ratio(Qt::white, Qt::black) - 21.0) < 0.01);
    const QColor text = TextContrast::readableOn(background);
    QVERIFY2(TextContrast::ratio(text, background) >= 4.5, qPrintable(background.name()));

    // What the delegates paint: the darkest and lightest pixels of a cell with text.
    Table table;
    HXLItemDelegate remarkDelegate;
    // Both delegates paint "888" in rows 0 and 1, which differ in ground colour. The ground is
    // sampled at pixel (1,1), and some pixel must be exactly the text colour readableOn picks for
    // that ground.
    for (QStyledItemDelegate *delegate : {static_cast<QStyledItemDelegate *>(table.delegate),
                                          static_cast<QStyledItemDelegate *>(&remarkDelegate)}) {
        for (int row : {0, 1}) {
            table.model.item(row, RuleTable::Dmx)->setText(QStringLiteral("888"));
            const QImage image = paintCell(delegate, &table.view, table.model.index(row, RuleTable::Dmx));
            const QColor fill = image.pixelColor(1, 1);
            bool found = false;
            for (int y = 0; y < image.height() && !found; ++y)
                for (int x = 0; x < image.width() && !found; ++x)
                    found = image.pixelColor(x, y) == TextContrast::readableOn(fill);
            QVERIFY2(found, qPrintable(QStringLiteral("row %1 on %2").arg(row).arg(fill.name())));
            QVERIFY(TextContrast::ratio(TextContrast::readableOn(fill), fill) >= 4.5);
        }
    }
}

void TestCombinedDelegate::editorOfEveryColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("current");
    // One empty-cell row per editable column from Dmx to Enable. Each combo must list
    // CellEditors::items for its column and start on item 0.
    for (int c = RuleTable::Dmx; c <= RuleTable::Enable; ++c)
        QTest::addRow("column %d, empty cell", c) << c << QString() << 0;
    QTest::newRow("Channel opens on its text") << int(RuleTable::Channel) << "16" << 16;
    QTest::newRow("Enable opens on its text") << int(RuleTable::Enable) << "OFF" << 1;
    // "100" is not in the Fade In list, so the combo stays on its first item.
    QTest::newRow("Fade In past the list keeps the first") << int(RuleTable::FadeIn) << "100" << 0;
}

void TestCombinedDelegate::editorOfEveryColumn()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(int, current);
    Table table;
    table.model.item(3, column)->setText(cell);
    QComboBox *combo = table.openCombo(3, column);
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, CellEditors::items(column));
    QCOMPARE(combo->currentIndex(), current);
    // The editor must carry its model index in its "index" property.
    QCOMPARE(combo->property("index").toModelIndex(), table.model.index(3, column));
}

void TestCombinedDelegate::editorsHaveTheirOwnListStyle()
{
    Table table;
    const QModelIndex dmx = table.model.index(0, RuleTable::Dmx);
    const QModelIndex status = table.model.index(1, RuleTable::Status);
    // Persistent editors let two combos exist at once. That way the test can check that each combo
    // gets a style object of its own, parented to it.
    table.view.openPersistentEditor(dmx);
    table.view.openPersistentEditor(status);
    auto *first = qobject_cast<QComboBox *>(table.view.indexWidget(dmx));
    auto *second = qobject_cast<QComboBox *>(table.view.indexWidget(status));
    QVERIFY(first && second);
    auto *style = qobject_cast<NonPopupComboBoxStyle *>(first->style());
    QVERIFY(style);
    QCOMPARE(style->parent(), first);
    QVERIFY(second->style() != first->style());
    QCOMPARE(second->style()->parent(), second);

    QStyleOptionComboBox option;
    option.initFrom(first);
    // SH_ComboBox_Popup at 0 makes the list drop down below the box instead of popping up over it.
    // The hint and the metric checked next must match the application style.
    QCOMPARE(first->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, first), 0);
    // Everything else is the application style's.
    QCOMPARE(style->styleHint(QStyle::SH_ComboBox_ListMouseTracking, &option, first),
             QApplication::style()->styleHint(QStyle::SH_ComboBox_ListMouseTracking, &option, first));
    QCOMPARE(style->pixelMetric(QStyle::PM_ComboBoxFrameWidth),
             QApplication::style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth));

    // The editor owns its style.
    QPointer<QStyle> owned(style);
    // Closing the editor deletes it later, not at once. QTRY_VERIFY waits for that deferred
    // deletion, after which the style owned by the combo must be gone too.
    table.view.closePersistentEditor(dmx);
    QTRY_VERIFY(owned.isNull());
}

void TestCombinedDelegate::snEditsAsText()
{
    Table table;
    // Rows inserted by the table gestures carry an editable SN.
    table.model.setItem(4, 0, new QStandardItem("5"));
    // The SN column opens a QLineEdit rather than a combo, holding the cell's text and tagged with
    // its index. Committing "9" writes that text back.
    auto *line = qobject_cast<QLineEdit *>(table.open(4, RuleTable::SN));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("5"));
    QCOMPARE(line->property("index").toModelIndex(), table.model.index(4, 0));
    line->setText("9");
    table.commit(line);
    QCOMPARE(table.text(4, 0), QStringLiteral("9"));
}

void TestCombinedDelegate::pickInEmptyFirstRowFillsDefaults()
{
    Table table;
    QComboBox *combo = table.openCombo(0, RuleTable::Dmx);
    QVERIFY(combo);
    // Item 4 is picked in an empty first row, which has no rule above to copy. The other cells
    // take defaults: Note with "0 / C-1", channel ALL, the middle cells OFF and Enable ON. The
    // picked DMX reaches the model only on commit.
    Table::pick(combo, 4);
    QCOMPARE(table.row(0), (QStringList{"1", "", "Note", "0 / C-1", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
    table.commit(combo);
    QCOMPARE(table.text(0, RuleTable::Dmx), QStringLiteral("5"));
}

void TestCombinedDelegate::pickUnderFullRowCopiesIt()
{
    Table table;
    const QStringList full = {"8", "12-Front", "AT", "60 / C4", "5", "200", "10", "20", "ON", "OFF"};
    table.setRow(7, full);
    QComboBox *combo = table.openCombo(8, RuleTable::Channel);
    QVERIFY(combo);
    // Picking item 3 under a full row copies every other cell of row 7. Channel itself stays empty
    // until commit writes "3".
    Table::pick(combo, 3);
    QCOMPARE(table.row(8), (QStringList{"9", "12-Front", "AT", "60 / C4", "", "200", "10", "20", "ON", "OFF"}));
    table.commit(combo);
    QCOMPARE(table.text(8, RuleTable::Channel), QStringLiteral("3"));
}

void TestCombinedDelegate::pickInUsedRowChangesOnlyItsCell()
{
    Table table;
    // Row 1 already has Enable set to OFF, so picking item 9 writes DMX "10" and copies nothing
    // from row 0.
    table.setRow(0, {"1", "4", "CC", "7", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    table.model.item(1, RuleTable::Enable)->setText("OFF");
    QComboBox *combo = table.openCombo(1, RuleTable::Dmx);
    QVERIFY(combo);
    Table::pick(combo, 9);
    table.commit(combo);
    QCOMPARE(table.row(1), (QStringList{"2", "10", "", "", "", "", "", "", "", "OFF"}));
}

void TestCombinedDelegate::statusChangeConvertsController()
{
    Table table;
    table.setRow(2, {"3", "1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    QComboBox *status = table.openCombo(2, RuleTable::Status);
    QVERIFY(status);
    QCOMPARE(status->currentText(), QStringLiteral("Note"));
    QCOMPARE(table.text(2, RuleTable::Controller), QStringLiteral("60 / C4")); // opening on Note changes nothing
    // Status items run Note, AT, CC. Moving to CC rewrites Controller at once to the plain 60 and
    // moving back to Note restores "60 / C4", while Status itself changes only on commit.
    // statusText follows the combo's current text.
    status->setCurrentIndex(2);
    QCOMPARE(table.text(2, RuleTable::Controller), QStringLiteral("60"));
    QCOMPARE(table.text(2, RuleTable::Status), QStringLiteral("Note")); // until the editor commits
    QCOMPARE(table.delegate->statusText, QStringLiteral("CC"));
    status->setCurrentIndex(0);
    QCOMPARE(table.text(2, RuleTable::Controller), QStringLiteral("60 / C4"));
    status->setCurrentIndex(1);
    table.commit(status);
    QCOMPARE(table.text(2, RuleTable::Status), QStringLiteral("AT"));
    QCOMPARE(table.text(2, RuleTable::Controller), QStringLiteral("60 / C4"));
    QCOMPARE(table.delegate->statusText, QStringLiteral("AT"));
}

void TestCombinedDelegate::openingOnCcReportsStatus()
{
    Table table;
    table.setRow(0, {"1", "1", "CC", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    QComboBox *status = table.openCombo(0, RuleTable::Status);
    QVERIFY(status);
    // Merely opening Status on a CC row whose controller is in note form rewrites it to the plain
    // number.
    QCOMPARE(table.text(0, RuleTable::Controller), QStringLiteral("60"));
    table.commit(status);
    QCOMPARE(table.delegate->statusText, QStringLiteral("CC"));

    // The last Status seen anywhere picks the Controller default of a row filled later.
    table.setRow(0, QStringList(10));
    QComboBox *fixed = table.openCombo(0, RuleTable::Fixed);
    QVERIFY(fixed);
    // Status still defaults to Note. Only the Controller's plain form follows the CC remembered
    // from the last Status editor.
    Table::pick(fixed, 1);
    QCOMPARE(table.text(0, RuleTable::Controller), QStringLiteral("0"));
    QCOMPARE(table.text(0, RuleTable::Status), QStringLiteral("Note"));
}

void TestCombinedDelegate::conventionFollowsChangeCnum()
{
    Table table;
    // change_cnum(3) names notes one octave higher than the default, so 60 shows as C5 and 0 as
    // C0.
    table.delegate->change_cnum(3);
    QCOMPARE(table.delegate->cnum, 3);
    table.setRow(0, {"1", "1", "CC", "60", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    QComboBox *status = table.openCombo(0, RuleTable::Status);
    QVERIFY(status);
    status->setCurrentIndex(0);
    QCOMPARE(table.text(0, RuleTable::Controller), QStringLiteral("60 / C5"));
    table.commit(status);

    QComboBox *dmx = table.openCombo(1, RuleTable::Dmx);
    QVERIFY(dmx);
    // Row 0 is now a rule, so row 1 copies its controller. After both rows are emptied, the same
    // pick takes the default, now named under cnum 3.
    Table::pick(dmx, 0);
    QCOMPARE(table.text(1, RuleTable::Controller), QStringLiteral("60 / C5")); // copied from above
    table.setRow(1, QStringList(10));
    table.setRow(0, QStringList(10));
    Table::pick(dmx, 0);
    QCOMPARE(table.text(1, RuleTable::Controller), QStringLiteral("0 / C0"));
}

void TestCombinedDelegate::namedCellsOpenOnTheirNumber_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("committed");
    // An editor closed without typing leaves the cell's text as it was.
    QTest::newRow("DMX with alias") << int(RuleTable::Dmx) << "12-Spot" << 11 << "12-Spot";
    QTest::newRow("DMX alias with digits") << int(RuleTable::Dmx) << "7-Par 64" << 6 << "7-Par 64";
    QTest::newRow("DMX plain") << int(RuleTable::Dmx) << "300" << 299 << "300";
    QTest::newRow("Controller note form") << int(RuleTable::Controller) << "60 / C4" << 60 << "60 / C4";
    QTest::newRow("Controller plain") << int(RuleTable::Controller) << "127" << 127 << "127";
}

void TestCombinedDelegate::namedCellsOpenOnTheirNumber()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(int, current);
    QFETCH(QString, committed);
    Table table;
    table.model.item(5, column)->setText(cell);
    QComboBox *combo = table.openCombo(5, column);
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), current);
    // Committing without a change keeps the alias or note form rather than the list item's text.
    table.commit(combo);
    QCOMPARE(table.text(5, column), committed);
}

void TestCombinedDelegate::foreignSendersAreIgnored()
{
    Table table;
    QComboBox stray;
    stray.addItems({"Note", "CC"});
    // The slots are wired to a combo the delegate did not create, and are also called directly
    // with no sender. Neither may change statusText or any cell of row 0.
    QObject::connect(&stray, &QComboBox::activated, table.delegate, &CombinedDelegate::onTextChanged);
    QObject::connect(&stray, &QComboBox::currentTextChanged, table.delegate, &CombinedDelegate::onstaChanged);
    Table::pick(&stray, 1);
    table.delegate->onTextChanged(0);
    table.delegate->onstaChanged("CC");
    QVERIFY(table.delegate->statusText.isEmpty());
    for (int c = 1; c < RuleTable::ColumnCount; ++c)
        QVERIFY(table.text(0, c).isEmpty());
}

void TestCombinedDelegate::longTextShowsItsBeginning_data()
{
    QTest::addColumn<bool>("remark");
    QTest::addColumn<bool>("selected");
    QTest::newRow("rule cell") << false << false;
    QTest::newRow("selected rule cell") << false << true;
    QTest::newRow("remark cell") << true << false;
}

void TestCombinedDelegate::longTextShowsItsBeginning()
{
    QFETCH(bool, remark);
    QFETCH(bool, selected);
    Table table;
    HXLItemDelegate remarkDelegate;
    // The same painting is checked for the rule delegate, for a selected rule cell and for the
    // remark delegate.
    QStyledItemDelegate *delegate = remark ? static_cast<QStyledItemDelegate *>(&remarkDelegate) : table.delegate;
    const QModelIndex cell = table.model.index(3, RuleTable::Dmx);
    // A cell as narrow as a rule column at the window's smallest width.
    const auto paint = [&](const QString &text) {
        table.model.item(3, RuleTable::Dmx)->setText(text);
        QImage image(85, 30, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(&table.view);
        option.rect = image.rect();
        option.widget = &table.view;
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate->paint(&painter, option, cell);
        return image;
    };
    // Too long for the cell, the channel number and the alias's first words stay in sight,
    // so two texts differing only at their end look the same...
    QCOMPARE(paint(QStringLiteral("4-Front wash stage left")), paint(QStringLiteral("4-Front wash stage right")));
    // A cut text still draws something, so the equality above is not between two blank cells.
    QVERIFY(paint(QStringLiteral("4-Front wash stage left")) != paint(QString()));
    // ...while texts that fit are drawn whole.
    QVERIFY(paint(QStringLiteral("4-Front")) != paint(QStringLiteral("5-Front")));
}

void TestCombinedDelegate::typedCharactersBuildTheValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    using namespace RuleTable;
    // Typing replaces the cell rather than appending to it: "12" then a typed 5 gives 5, and an
    // alias is replaced by the typed number.
    QTest::newRow("DMX 12, type 5") << int(Dmx) << "Note" << "12" << "5" << "5";
    QTest::newRow("DMX 1, type 1") << int(Dmx) << "Note" << "1" << "1" << "1";
    QTest::newRow("DMX 12, type 300") << int(Dmx) << "Note" << "12" << "300" << "300";
    QTest::newRow("DMX alias, type 12") << int(Dmx) << "Note" << "7-Front" << "12" << "12";
    QTest::newRow("CC 70, type 7") << int(Controller) << "CC" << "70" << "7" << "7";
    // A note name typed in either case, sharp or flat, is stored in the column's "number / name"
    // form. Under AT a typed 60 becomes "60 / C4".
    QTest::newRow("Note, type c#4") << int(Controller) << "Note" << "60 / C4" << "c#4" << "61 / C#4";
    QTest::newRow("Note, type Db4") << int(Controller) << "Note" << "60 / C4" << "Db4" << "61 / C#4";
    QTest::newRow("AT, type 60") << int(Controller) << "AT" << "0 / C-1" << "60" << "60 / C4";
    QTest::newRow("Channel ALL, type 12") << int(Channel) << "Note" << "ALL" << "12" << "12";
    QTest::newRow("Fixed OFF, type 200") << int(Fixed) << "Note" << "OFF" << "200" << "200";
    QTest::newRow("Fade In 5, type off") << int(FadeIn) << "Note" << "5" << "off" << "OFF";
}

void TestCombinedDelegate::typedCharactersBuildTheValue()
{
    QFETCH(int, column);
    QFETCH(QString, status);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Table t;
    // The row is a complete rule with the given status, so Controller is checked under that
    // status.
    t.setRow(3, {"4", "12", status, "60", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    t.model.item(3, column)->setText(before);
    QLineEdit *line = t.type(3, column, typed);
    QVERIFY(line);
    // Return commits the value. The editor closes asynchronously, so QTRY_VERIFY waits for it to
    // go before the cell is read.
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(!t.view.indexWidget(t.model.index(3, column)));
    QCOMPARE(t.text(3, column), after);
}

void TestCombinedDelegate::typedValueTheColumnCannotHoldIsRefusedInPlace()
{
    Table t;
    t.setRow(3, {"4", "12", "CC", "70", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    const QStringList row = t.row(3);
    // typedValueRefused carries the reason, which for Fixed names the forms it accepts.
    QSignalSpy refused(t.delegate, &CombinedDelegate::typedValueRefused);
    QLineEdit *line = t.type(3, RuleTable::Fixed, "300");
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.first().first().toString().contains("OFF, 1 .. 255"));
    // The editor stays with the text; nothing is written, also when it closes.
    auto *combo = qobject_cast<QComboBox *>(t.view.indexWidget(t.model.index(3, RuleTable::Fixed)));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("300"));
    // Tab tries again to leave the editor and is refused again, emitting a second signal. The
    // forced commit afterwards must still leave the row exactly as before.
    QTest::keyClick(line, Qt::Key_Tab);
    QCOMPARE(refused.count(), 2);
    t.commit(combo);
    QCOMPARE(t.row(3), row);
}

void TestCombinedDelegate::typedValueCompletesAnEmptyRow()
{
    Table t;
    t.setRow(0, {"1", "5", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"});
    // Typing "d4" into row 1's empty Controller fills the rest of the row from row 0, as a pick
    // would. D4 is stored as 62, two above C4's 60.
    QLineEdit *line = t.type(1, RuleTable::Controller, "d4");
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(!t.view.indexWidget(t.model.index(1, RuleTable::Controller)));
    QCOMPARE(t.row(1), (QStringList{"2", "5", "Note", "62 / D4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"}));
}

// QTEST_MAIN creates the QApplication that the view, editors and palette lookups need.
QTEST_MAIN(TestCombinedDelegate)
#include "tst_combineddelegate.moc"
