#include "ruletable.h"

#include "notenames.h"
#include "ruletexts.h"

#include <QStandardItemModel>

#include <algorithm>
#include <array>

namespace {

QStandardItem *readOnlyItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Makes a table's cells: a cell holding the same text as the one above it is a copy of
// that one, sharing its data until either is edited, so the texts a column repeats are not
// built anew in each cell. (No hash of the texts: hashing them costs more than it saves.)
class CellMaker
{
public:
    CellMaker() { m_readOnly.setEditable(false); }

    QStandardItem *editable(int column, const QString &text)
    {
        Above &above = m_above[column];
        if (above.item && above.text == text)
            return above.item->clone();
        above = {new QStandardItem(text), text};
        return above.item;
    }
    // As readOnlyItem(): texts such as the SN differ from row to row.
    QStandardItem *readOnly(const QString &text)
    {
        QStandardItem *item = m_readOnly.clone();
        item->setText(text);
        return item;
    }

private:
    struct Above
    {
        QStandardItem *item = nullptr;
        QString text;
    };
    std::array<Above, RuleTable::ColumnCount> m_above;
    QStandardItem m_readOnly;
};

void setText(QStandardItemModel *model, int row, int column, const QString &text)
{
    if (QStandardItem *item = model->item(row, column))
        item->setText(text);
    else
        model->setItem(row, column, new QStandardItem(text));
}

// The cell's display text as stored, without copying the variant's string out; null for a
// cell that holds none (as an item made without text).
const QString *storedText(const QVariant &value)
{
    return value.userType() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

// Gives an existing or missing cell the text a freshly made item would have, touching the
// item only where it differs. Signals are the caller's business.
void writeCell(QStandardItemModel *model, int row, int column, const QString &text, bool editable)
{
    QStandardItem *item = model->item(row, column);
    if (!item) {
        item = new QStandardItem(text);
        item->setEditable(editable);
        model->setItem(row, column, item);
        return;
    }
    const QVariant current = item->data(Qt::DisplayRole);
    const QString *stored = storedText(current);
    // Texts read from a table are mostly shared ones: the same data is the same text.
    const bool same = stored && stored->size() == text.size()
                      && (stored->constData() == text.constData() || *stored == text);
    if (!same)
        item->setData(text, Qt::DisplayRole);
    // Only the SN cell is ever made editable or read-only.
    if (column == RuleTable::SN && item->isEditable() != editable)
        item->setEditable(editable);
}

// The cell of a free slot: as if no item were there (no text at all, editable).
void emptyCell(QStandardItemModel *model, int row, int column)
{
    QStandardItem *item = model->item(row, column);
    if (!item)
        return;
    if (item->data(Qt::DisplayRole).isValid())
        item->setData(QVariant(), Qt::DisplayRole);
}

// Digits only, without a leading zero (but "0" itself): a number as QString::number writes it.
bool isPlainDecimal(QStringView digits)
{
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Once: each setting announces every header anew.
void setHeaderLabels(QStandardItemModel *model)
{
    const QStringList labels = RuleTable::headerLabels();
    for (int c = 0; c < labels.size(); ++c) {
        const QStandardItem *header = model->horizontalHeaderItem(c);
        if (!header || header->text() != labels.at(c)) {
            model->setHorizontalHeaderLabels(labels);
            return;
        }
    }
}

} // namespace

namespace RuleTable {

QStringList headerLabels()
{
    return {QStringLiteral("SN"), QStringLiteral("DMX"), QStringLiteral("Sta"),
            QStringLiteral("Ctl"), QStringLiteral("CH"), QStringLiteral("Fix"),
            QStringLiteral("Fade"), QStringLiteral("Toggle"), QStringLiteral("Enable"),
            QStringLiteral("HUI")};
}

QString cellText(const QStandardItemModel *model, int row, int column)
{
    const QStandardItem *item = model->item(row, column);
    return item ? item->text() : QString();
}

QStringList rowTexts(const QStandardItemModel *model, int row)
{
    QStringList texts;
    texts.reserve(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        texts << cellText(model, row, c);
    return texts;
}

void insertReadRule(QStandardItemModel *model, int row, const QStringList &texts)
{
    if (texts.isEmpty() || row < 0)
        return;
    if (texts.size() == 1) {
        if (model->rowCount() >= row)
            model->insertRow(row, readOnlyItem(texts.first()));
        return;
    }
    if (model->columnCount() < ColumnCount)
        model->setColumnCount(ColumnCount);
    if (row >= RowCount)
        return;
    QList<QStandardItem *> items;
    items.reserve(ColumnCount);
    items << readOnlyItem(texts.first());
    for (int c = 1; c < ColumnCount; ++c)
        items << new QStandardItem(texts.value(c));
    model->insertRow(qMin(row, model->rowCount()), items);
    setHeaderLabels(model);
}

void insertReadRules(QStandardItemModel *model, const QList<QStringList> &rows)
{
    // Where each row would land, inserted one by one as insertReadRule does: at the end.
    QList<QList<QStandardItem *>> cells;
    CellMaker maker;
    const int start = model->rowCount();
    bool wide = false;
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &texts = rows.at(row);
        const int end = start + int(cells.size());
        if (texts.isEmpty() || (texts.size() == 1 && end < row) || (texts.size() > 1 && row >= RowCount))
            continue;
        QList<QStandardItem *> items;
        items.reserve(texts.size() == 1 ? 1 : ColumnCount);
        items << maker.readOnly(texts.first());
        if (texts.size() > 1) {
            wide = true;
            for (int c = 1; c < ColumnCount; ++c)
                items << maker.editable(c, texts.value(c));
        }
        cells << items;
    }
    if (wide && model->columnCount() < ColumnCount)
        model->setColumnCount(ColumnCount);
    if (cells.isEmpty())
        return;
    model->insertRows(start, int(cells.size()));
    {
        // The rows were announced; their cells go in unannounced, as the items of a row
        // inserted whole do.
        const QSignalBlocker quiet(model);
        for (int r = 0; r < cells.size(); ++r) {
            for (int c = 0; c < cells.at(r).size(); ++c)
                model->setItem(start + r, c, cells.at(r).at(c));
        }
    }
    if (wide)
        setHeaderLabels(model);
}

bool rewriteRules(QStandardItemModel *model, const QList<QStringList> &rows)
{
    if (model->rowCount() != RowCount || model->columnCount() != ColumnCount || rows.size() != RowCount
        || std::any_of(rows.cbegin(), rows.cend(), [](const QStringList &texts) { return texts.isEmpty(); }))
        return false;
    // Every row may have changed: a layout change tells listeners and views so in one go,
    // where a cell-by-cell change would reach each of them 30,720 times.
    Q_EMIT model->layoutAboutToBeChanged();
    {
        const QSignalBlocker quiet(model);
        for (int r = 0; r < RowCount; ++r) {
            const QStringList &texts = rows.at(r);
            writeCell(model, r, SN, texts.first(), false);
            const bool used = texts.size() > 1;
            for (int c = 1; c < ColumnCount; ++c) {
                if (used)
                    writeCell(model, r, c, texts.value(c), true);
                else
                    emptyCell(model, r, c);
            }
        }
    }
    Q_EMIT model->layoutChanged();
    setHeaderLabels(model);
    return true;
}

void resetRemarks(QStandardItemModel *remarks)
{
    remarks->clear();
    // Made first and put in as one column: the model announces one insertion instead of a
    // change of every cell.
    QList<QStandardItem *> cells;
    cells.reserve(RowCount);
    for (int r = 0; r < RowCount; ++r)
        cells << new QStandardItem(QString());
    remarks->appendColumn(cells);
}

void clearTable(QStandardItemModel *rules, QStandardItemModel *remarks)
{
    const int rows = rules->rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 1; c < rules->columnCount(); ++c) {
            if (QStandardItem *item = rules->item(r, c))
                item->setText(QString());
        }
    }
    for (int r = 0; r < qMin(rows, remarks->rowCount()); ++r)
        setText(remarks, r, 0, QString());
}

void fillEmptyRules(QStandardItemModel *rules)
{
    rules->removeRows(0, rules->rowCount());
    rules->setColumnCount(ColumnCount);
    for (int r = 0; r < RowCount; ++r) {
        QList<QStandardItem *> items;
        items.reserve(ColumnCount);
        items << readOnlyItem(QString::number(r + 1));
        for (int c = 1; c < ColumnCount; ++c)
            items << new QStandardItem();
        rules->appendRow(items);
    }
    rules->setHorizontalHeaderLabels(headerLabels());
}

QStringList parseRemarks(const QString &text, bool *usable)
{
    QStringList rowRemarks(RowCount);
    bool any = false;
    // Views into the text: only the remarks kept are copied out of it.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("alias")))
            continue;
        // Only the first "=" ends the key: a remark may hold "=" itself.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        any = true;
        // Keys are "alias" and the row in plain decimal: anything else matches no row.
        const QStringView digits = line.left(equals).trimmed().mid(5);
        bool ok = false;
        const int row = digits.toInt(&ok);
        // A remark is written on one line with its CRs as spaces: read it as it will be
        // written back.
        if (ok && row >= 0 && row < RowCount && isPlainDecimal(digits))
            rowRemarks[row] = line.mid(equals + 1).trimmed().toString().replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    if (usable)
        *usable = any;
    return rowRemarks;
}

void applyRemarks(QStandardItemModel *remarks, const QStringList &rowRemarks)
{
    if (remarks->rowCount() < RowCount)
        remarks->setRowCount(RowCount);
    // Written unannounced and announced once, over the rows that changed: a signal per
    // remark cost more than the remarks themselves.
    int first = -1;
    int last = -1;
    {
        const QSignalBlocker quiet(remarks);
        for (int r = 0; r < RowCount; ++r) {
            const QString text = rowRemarks.value(r);
            const QStandardItem *item = remarks->item(r, 0);
            if (item) {
                const QVariant current = item->data(Qt::DisplayRole);
                const QString *stored = storedText(current);
                if (stored && *stored == text)
                    continue;
            }
            setText(remarks, r, 0, text);
            if (first < 0)
                first = r;
            last = r;
        }
    }
    if (first >= 0)
        Q_EMIT remarks->dataChanged(remarks->index(first, 0), remarks->index(last, 0),
                                    {Qt::DisplayRole, Qt::EditRole});
}

void sweepControllers(QStandardItemModel *rules, int cnum)
{
    sweepControllers(rules, cnum, 0, rules->rowCount() - 1);
}

void sweepControllers(QStandardItemModel *rules, int cnum, int first, int last)
{
    const int end = qMin(last, rules->rowCount() - 1);
    for (int r = qMax(first, 0); r <= end; ++r) {
        QStandardItem *controller = rules->item(r, Controller);
        const QStandardItem *status = rules->item(r, Status);
        if (!controller || !status)
            continue;
        const QString c = controller->text();
        const QString s = status->text();
        if (c.isEmpty() || s.isEmpty())
            continue;
        const bool cc = s == QLatin1String("CC");
        if (!cc && c.size() <= 3) {
            controller->setText(c + QStringLiteral(" / ") + NoteNames::name(NoteNames::toNumber(c), cnum));
        } else if (cc && c.size() > 4) {
            const QStringList parts = c.split(QStringLiteral(" / "), Qt::SkipEmptyParts);
            if (!parts.isEmpty())
                controller->setText(parts.first());
        }
    }
}

void renameControllers(QStandardItemModel *rules, int cnum)
{
    const int rows = rules->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStandardItem *controller = rules->item(r, Controller);
        if (!controller)
            continue;
        const QString t = controller->text();
        if (t.size() <= 4)
            continue;
        const QString renamed = NoteNames::controllerText(NoteNames::controllerNumber(t), cnum);
        if (renamed != t)
            controller->setText(renamed);
    }
}

bool isIncompleteRule(const QStringList &cells)
{
    bool any = false;
    for (int c = Dmx; c < cells.size() && !any; ++c)
        any = !cells.at(c).isEmpty();
    return any && !RuleTexts::isComplete(cells);
}

QList<QByteArray> encodeRecords(const QStandardItemModel *rules)
{
    QList<QByteArray> records;
    records.reserve(RowCount);
    for (int r = 0; r < RowCount; ++r)
        records << RuleTexts::encode(rowTexts(rules, r));
    return records;
}

} // namespace RuleTable
