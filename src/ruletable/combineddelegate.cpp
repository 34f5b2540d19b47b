/*
 * Draws and edits the cells of the rule table. paint covers the base painting with one fill, adds
 * the selection and the learn frame, and draws the SN marker. The marker comes from a RuleCheck
 * when one is set, or else from the delegate's own incomplete-row test. createEditor gives a
 * column with no items a line editor; every other column gets a combo box that carries a
 * persistent index in its "index" property. In typing columns, an event filter on the combo's line
 * edit checks Return, Enter and Tab through TypedCell::check and keeps a refused text open.
 * Picking or typing into an empty row fills that row from the row above, and a Status change may
 * rewrite the row's Controller.
 */
#include "combineddelegate.h"

#include "celleditors.h"
#include "cellpainting.h"
#include "nonpopupcomboboxstyle.h"
#include "rulecheck.h"
#include "ruletable.h"
#include "textcontrast.h"
#include "typedcell.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The index an editor edits, if it is a combo box and still points into a model.
QModelIndex editedIndex(QObject *sender)
{
    // The index comes from the "index" property set in createEditor; a persistent index whose row
    // was removed is invalid and gives an empty index.
    const auto *box = qobject_cast<QComboBox *>(sender);
    if (!box)
        return {};
    const QModelIndex index = box->property("index").toModelIndex();
    return index.isValid() && index.model() ? index : QModelIndex();
}

} // namespace

CombinedDelegate::CombinedDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

const QString CombinedDelegate::IncompleteRuleTip = QStringLiteral(
    "This rule is incomplete: it is stored as a free slot, in the box and in files.\n"
    "Fill in every cell of the row, or clear the row.");

void CombinedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base paint runs first, and the fill below covers its background and text within the
    // cell, so the drawing that follows decides the cell's look.
    QStyledItemDelegate::paint(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    // Each predicate is optional; an unset std::function counts as false.
    const bool found = isHighlighted && isHighlighted(index.row());
    const QColor plain = (index.row() % 2) ? QColor(0x4F, 0x4F, 0x4F) : QColor(0xB5, 0xB5, 0xB5);
    const bool different = isDifferent && isDifferent(index.row(), index.column());
    const bool learning = isLearning && isLearning(index.row());
    const bool flashing = isFlashing && isFlashing(index.row());
    // Order of precedence: a cell differing from the box wins over learning, flashing and find
    // matches. A row with none of these gets the dark shade on odd rows (1, 3, ...) and the light
    // one on even rows.
    const QColor fill = different  ? QColor(0xEF, 0x8A, 0x3C)
                        : learning ? QColor(0xEF, 0x9A, 0x9A)
                        : flashing ? QColor(0x7F, 0xD8, 0xF0)
                        : found    ? QColor(0xF2, 0xD5, 0x5C)
                                   : plain;
    painter->fillRect(option.rect, fill);
    // The text colour is picked against the chosen fill, so it follows whichever of the colours
    // above was used.
    painter->setPen(TextContrast::readableOn(fill));
    CellPainting::drawText(painter, option.rect, text);
    // The selection paints over the fill: first the highlight, then the style's item panel drawn
    // as merely enabled, then the text again in a colour picked against the highlight.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, option.palette.highlight());
        QStyleOptionViewItem panel(option);
        panel.state = QStyle::State_Enabled;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
        painter->setPen(TextContrast::readableOn(option.palette.highlight().color()));
        CellPainting::drawText(painter, option.rect, text);
    }
    // The learn frame is drawn after the selection, so it also shows on selected rows.
    if (learning)
        paintLearningFrame(painter, option.rect, index.column());
    if (index.column() == RuleTable::SN) {
        if (check)
            paintMarker(painter, option.rect, index.row());
        else if (isIncompleteRow(index))
            CellPainting::drawIncompleteMarker(painter, option.rect);
    }
    painter->restore();
}

bool CombinedDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // When answerToolTip does not take the event, the base delegate handles it.
    return CellPainting::answerToolTip(event, view, index, [&] { return toolTipFor(index, option); })
           || QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString CombinedDelegate::toolTipFor(const QModelIndex &index, const QStyleOptionViewItem &option) const
{
    // With a checker set, the SN tip lists its markers, and an empty list falls through to the
    // cut-text tip. Without a checker, an incomplete row gets IncompleteRuleTip.
    if (index.column() == RuleTable::SN && check) {
        const QString tip = markerTip(index.row());
        if (!tip.isEmpty())
            return tip;
    } else if (index.column() == RuleTable::SN && isIncompleteRow(index)) {
        return IncompleteRuleTip;
    }
    return CellPainting::cutTextTip(option, index);
}

bool CombinedDelegate::isIncompleteRow(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    QStringList cells;
    // Reads the display text of every column of the row, SN included, and lets RuleTable judge the
    // whole row.
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(index.row(), c).data().toString();
    return RuleTable::isIncompleteRule(cells);
}

QWidget *CombinedDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    // Persistent, so an editor left open while rows move still edits its own cell.
    const QVariant where = QVariant::fromValue(QPersistentModelIndex(index));
    // An empty item list means a plain line editor; a column with items gets a combo box.
    const QStringList items = CellEditors::items(index.column());
    if (items.isEmpty()) {
        auto *line = new QLineEdit(parent);
        line->setProperty("index", where);
        return line;
    }

    auto *combo = new QComboBox(parent);
    // The style is parented to the combo, so it is deleted along with the editor.
    auto *style = new NonPopupComboBoxStyle;
    style->setParent(combo);
    combo->setStyle(style);
    combo->setProperty("index", where);
    combo->addItems(items);
    if (takesTypedValues(index.column())) {
        // Typed characters build the value; the list stays for the mouse. Without a
        // completer nothing is added to what the user typed.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        // The filter is this delegate; eventFilter tells these line edits apart by their combo-box
        // parent.
        combo->lineEdit()->installEventFilter(const_cast<CombinedDelegate *>(this));
    }
    // The cell's exact text, when an item reads it, is chosen afterwards by setEditorData.
    const int start = CellEditors::startItem(index.column(), index.data().toString());
    if (start >= 0)
        combo->setCurrentIndex(start);
    // activated fires only on a user's pick, not on the setCurrentIndex above, so opening an
    // editor does not fill the row.
    connect(combo, &QComboBox::activated, this, &CombinedDelegate::onTextChanged);
    if (index.column() == RuleTable::Status)
        connect(combo, &QComboBox::currentTextChanged, this, &CombinedDelegate::onstaChanged);
    return combo;
}

bool CombinedDelegate::takesTypedValues(int column)
{
    switch (column) {
    case RuleTable::Dmx:
    case RuleTable::Controller:
    case RuleTable::Channel:
    case RuleTable::Fixed:
    case RuleTable::FadeIn:
    case RuleTable::FadeOut:
        return true;
    default:
        return false;
    }
}

std::optional<CellRules::Verdict> CombinedDelegate::typedVerdict(const QWidget *editor, const QModelIndex &index) const
{
    const auto *combo = qobject_cast<const QComboBox *>(editor);
    // Only editable combos, made so by takesTypedValues, give a verdict; line editors and
    // list-only combos return nothing and get the base handling.
    if (!combo || !combo->isEditable() || !index.isValid())
        return std::nullopt;
    // The Status is read from the model's cell in this row, not from any open Status editor.
    const QString status = index.sibling(index.row(), RuleTable::Status).data().toString();
    return TypedCell::check(index.column(), combo->currentText(), status, cnum);
}

void CombinedDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !combo->isEditable()) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // An exact match selects its item first; setEditText then puts back the exact stored text, so
    // an alias or name with no item is still shown as stored.
    const int item = combo->findText(text, Qt::MatchExactly);
    if (item >= 0)
        combo->setCurrentIndex(item);
    combo->setEditText(text);
    // Typing replaces the value shown, as in a spreadsheet cell.
    combo->lineEdit()->selectAll();
}

void CombinedDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const std::optional<CellRules::Verdict> verdict = typedVerdict(editor, index);
    if (!verdict) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An editor closed on the cell's own text leaves the cell as it is (an alias, a name).
    const QString current = index.data(Qt::EditRole).toString();
    // The cast holds because a verdict exists only for a QComboBox.
    if (static_cast<QComboBox *>(editor)->currentText() == current)
        return;
    // A refused value, or one whose table form equals the stored text, writes nothing, and the
    // cell keeps its text.
    if (verdict->accepted && verdict->text != current)
        model->setData(index, verdict->text, Qt::EditRole);
}

bool CombinedDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *line = qobject_cast<QLineEdit *>(object);
    // Only a line edit whose parent is a combo box is handled here; any other object goes to the
    // base filter.
    auto *combo = line ? qobject_cast<QComboBox *>(line->parentWidget()) : nullptr;
    if (!combo)
        return QStyledItemDelegate::eventFilter(object, event);
    // The editor's own events (focus, commit on Enter) reach the base filter through the combo.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Only keys that commit or leave the editor are checked; every other key passes through to
    // typing.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    const QModelIndex index = editedIndex(combo);
    const std::optional<CellRules::Verdict> verdict = typedVerdict(combo, index);
    if (!verdict)
        return false;
    // Returning true swallows the key, so the refused text is never committed.
    if (!verdict->accepted) {
        // Refused in place: the editor stays open with the text, and nothing is written.
        QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), verdict->reason, line);
        Q_EMIT typedValueRefused(verdict->reason);
        return true;
    }
    // An accepted value is rewritten into its table form in the editor before the key passes on,
    // so the commit that follows reads that form.
    if (line->text() != verdict->text)
        line->setText(verdict->text);
    // A typed value completes an empty row as a picked one does.
    if (!verdict->text.isEmpty())
        fillEmptyRow(index);
    return false;
}

void CombinedDelegate::change_cnum(int value)
{
    cnum = value;
}

void CombinedDelegate::onTextChanged(int)
{
    const QModelIndex index = editedIndex(sender());
    if (index.isValid())
        fillEmptyRow(index);
}

void CombinedDelegate::fillEmptyRow(const QModelIndex &index)
{
    // The model is only reachable as const through the index, so it is cast to be written.
    auto *model = const_cast<QAbstractItemModel *>(index.model());
    const int row = index.row();
    const int columns = model->columnCount();
    QStringList cells;
    QStringList above;
    for (int c = 0; c < columns; ++c) {
        cells << model->index(row, c).data().toString();
        // Row 0 has no row above, so rowFill gets one empty text per column.
        above << (row > 0 ? model->index(row - 1, c).data().toString() : QString());
    }
    // Only a row that CellEditors judges empty is filled; a row with any value keeps all its
    // cells.
    if (!CellEditors::isEmptyRow(cells))
        return;
    // rowFill chooses the texts from the row above, the edited column, the last reported Status
    // text and cnum; each entry it returns is written to its column with setData.
    const QMap<int, QString> fill = CellEditors::rowFill(above, index.column(), columns, statusText, cnum);
    for (auto it = fill.cbegin(); it != fill.cend(); ++it)
        model->setData(model->index(row, it.key()), it.value(), Qt::EditRole);
}

void CombinedDelegate::onstaChanged(const QString &text)
{
    const QModelIndex index = editedIndex(sender());
    if (!index.isValid())
        return;
    // statusText is a single value shared by every row, and fillEmptyRow later passes it to
    // rowFill.
    statusText = text;
    if (index.column() != RuleTable::Status)
        return;
    auto *model = const_cast<QAbstractItemModel *>(index.model());
    const QModelIndex controller = model->index(index.row(), RuleTable::Controller);
    // A returned text is written to the row's Controller cell; no text leaves that cell as it is.
    const auto written = CellEditors::controllerAfterStatus(text, controller.data().toString(), cnum);
    if (written)
        model->setData(controller, *written, Qt::EditRole);
}

// A red frame around the whole row: the cells' top and bottom edges, the row's two ends.
void CombinedDelegate::paintLearningFrame(QPainter *painter, const QRect &rect, int column)
{
    painter->save();
    painter->setPen(QPen(QColor(0xC6, 0x28, 0x28), 2));
    // The rectangle is inset by one pixel so the 2-pixel pen stays inside the cell; only the SN
    // and Enable cells draw the frame's two ends.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    painter->drawLine(inner.topLeft(), inner.topRight());
    painter->drawLine(inner.bottomLeft(), inner.bottomRight());
    if (column == RuleTable::SN)
        painter->drawLine(inner.topLeft(), inner.bottomLeft());
    if (column == RuleTable::Enable)
        painter->drawLine(inner.topRight(), inner.bottomRight());
    painter->restore();
}

void CombinedDelegate::paintMarker(QPainter *painter, const QRect &rect, int row) const
{
    // Only the row's strongest kind is drawn; markerTip lists every marker.
    const std::optional<RuleCheck::Kind> kind = check->strongest(row);
    if (!kind)
        return;
    switch (*kind) {
    case RuleCheck::Conflict:
        CellPainting::drawRowMarker(painter, rect, QColor(0xE5, 0x39, 0x35), QStringLiteral("!"));
        break;
    case RuleCheck::Note:
        CellPainting::drawRowMarker(painter, rect, QColor(0x64, 0xB5, 0xF6), QStringLiteral("i"));
        break;
    case RuleCheck::Incomplete:
        CellPainting::drawIncompleteMarker(painter, rect);
        break;
    case RuleCheck::Invalid:
        CellPainting::drawRowMarker(painter, rect, QColor(0xAB, 0x47, 0xBC), QStringLiteral("?"));
        break;
    }
}

QString CombinedDelegate::markerTip(int row) const
{
    QStringList lines;
    bool incomplete = false;
    for (const RuleCheck::Marker &marker : check->markers(row)) {
        lines << marker.text;
        incomplete = incomplete || marker.kind == RuleCheck::Incomplete;
    }
    // The incomplete-rule explanation is added once after the marker texts, however many
    // Incomplete markers the row has.
    if (incomplete)
        lines << IncompleteRuleTip;
    return lines.join(QLatin1Char('\n'));
}
