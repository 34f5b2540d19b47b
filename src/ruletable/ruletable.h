// Operations on the rule and remark models that every part of the editor shares.
#pragma once

#include <QList>
#include <QStringList>

class QStandardItemModel;

namespace RuleTable {

constexpr int RowCount = 3072;
constexpr int ColumnCount = 10;
enum Column { SN = 0, Dmx, Status, Controller, Channel, Fixed, FadeIn, FadeOut, Toggle, Enable };

// The model's own header labels (the view hides them; the window shows title labels).
QStringList headerLabels();

// A cell's display text; empty for a missing item.
QString cellText(const QStandardItemModel *model, int row, int column);
QStringList rowTexts(const QStandardItemModel *model, int row);

// Inserts a row decoded from the box: ten texts for a used slot, only the SN for a free
// one. The SN cell is never editable.
void insertReadRule(QStandardItemModel *model, int row, const QStringList &texts);
// The same for decoded rows 0, 1, ... in turn (entry r is row r's texts; an empty entry is
// skipped), as one insertion: the model announces the rows once, with their cells filled
// by the time anyone looks, instead of once a row.
void insertReadRules(QStandardItemModel *model, const QList<QStringList> &rows);

// Writes decoded rows 0..3071 (as insertReadRules takes them) into a model that already
// has 3072 rules, reusing its cells, so that the table ends as removing its rows and
// inserting these would leave it. Announced as one layout change. False, and nothing
// done, where the model or the rows have another shape.
bool rewriteRules(QStandardItemModel *model, const QList<QStringList> &rows);

// Gives the remark model its 3072 rows, all empty.
void resetRemarks(QStandardItemModel *remarks);

// Empties cells 1..9 of every rule row and as many remarks; rows and SN cells stay.
void clearTable(QStandardItemModel *rules, QStandardItemModel *remarks);

// Fills the rule model with 3072 empty rules, as a read of an all-free box would.
void fillEmptyRules(QStandardItemModel *rules);

// Remarks of a project's remark text, indexed by row (3072 entries, empty where none).
// `usable` tells whether the text held any "aliasN=text" pair at all.
QStringList parseRemarks(const QString &text, bool *usable = nullptr);
// Changed remarks are announced as one dataChanged over the rows from the first to the last.
void applyRemarks(QStandardItemModel *remarks, const QStringList &rowRemarks);

// One tick of the controller sweep: the Controller text follows its row's Status.
void sweepControllers(QStandardItemModel *rules, int cnum);
// The same for rows first..last only (clamped to the table).
void sweepControllers(QStandardItemModel *rules, int cnum, int first, int last);

// Renames every Controller text in the note form after a change of convention.
void renameControllers(QStandardItemModel *rules, int cnum);

// The 3072 records of the table, free slots for incomplete rows.
// A row with some rule cells filled but not all that a rule needs: it is stored as a free
// slot, in the box and in files.
bool isIncompleteRule(const QStringList &cells);

QList<QByteArray> encodeRecords(const QStandardItemModel *rules);

} // namespace RuleTable
