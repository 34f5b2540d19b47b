// Paints the rule table's cells and creates their editors.
#pragma once

#include "cellrules.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class RuleCheck;

class CombinedDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CombinedDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // What a cell's tooltip says: why its row will not be stored (SN cell of an incomplete
    // rule), or its whole text when the cell cuts it; empty otherwise.
    QString toolTipFor(const QModelIndex &index, const QStyleOptionViewItem &option) const;
    static const QString IncompleteRuleTip;

    // A drop-down of the column's items for every rule column, a line editor for SN;
    // each editor carries the model index it edits in its property "index".
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Typed values are written as their column stores them; a value the column cannot hold
    // writes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A typing editor shows the cell's text as it stands, on the item of that text if any.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    // Columns whose editor takes typed values (numbers, note names) beside its list.
    static bool takesTypedValues(int column);

    // Where the SN markers come from once the window checks the table; without it the
    // delegate marks incomplete rows by itself. Not owned.
    const RuleCheck *check = nullptr;
    // Rows painted with the highlight of find matches; none when unset.
    std::function<bool(int row)> isHighlighted;
    // Cells painted as differing from the box; none when unset.
    std::function<bool(int row, int column)> isDifferent;
    // The row armed for MIDI learn, marked until it learns; none when unset.
    std::function<bool(int row)> isLearning;
    // Rows a MIDI message matched a moment ago, lit briefly; none when unset.
    std::function<bool(int row)> isFlashing;

    int cnum = 2;
    // The text a Status editor reported last, in any row; it picks the Controller default.
    QString statusText;

Q_SIGNALS:
    // A typed value was refused in its editor, which stays open; `reason` is the hint shown.
    void typedValueRefused(const QString &reason);

public Q_SLOTS:
    void change_cnum(int value);
    // A value was picked: an empty row is completed from the row above or the defaults.
    void onTextChanged(int);
    // A Status editor changed: the row's Controller takes the form of the new status.
    void onstaChanged(const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The typed text of an editor checked for its cell; nothing for a list-only editor.
    std::optional<CellRules::Verdict> typedVerdict(const QWidget *editor, const QModelIndex &index) const;
    void fillEmptyRow(const QModelIndex &index);
    static bool isIncompleteRow(const QModelIndex &index);
    void paintMarker(QPainter *painter, const QRect &rect, int row) const;
    static void paintLearningFrame(QPainter *painter, const QRect &rect, int column);
    QString markerTip(int row) const;
};
