// Undo and redo of table edits: every gesture is one step holding the rule and remark
// cells it changed, old and new text.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>

#include <functional>

class QStandardItemModel;

class EditHistory : public QObject
{
    Q_OBJECT
public:
    // Steps beyond this many are forgotten, oldest first.
    static constexpr int UndoLimit = 100;

    // One cell of a step: its text and editability before and after.
    struct CellChange
    {
        int row = 0;
        int column = 0;
        QString before;
        QString after;
        bool editableBefore = true;
        bool editableAfter = true;
    };

    EditHistory(QStandardItemModel *rules, QStandardItemModel *remarks, QObject *parent = nullptr);

    // Makes every change to the models within its scope one step. Steps opened inside an
    // open step join it. A null history makes the guard do nothing.
    class Step
    {
    public:
        Step(EditHistory *history, const QString &text);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        QPointer<EditHistory> m_history;
    };

    void beginStep(const QString &text);
    void endStep();
    bool inStep() const { return m_depth > 0; }

    // A step lasting as long as `owner` (an open cell editor): it ends with closeStepFor(owner)
    // or when owner is destroyed, whichever comes first.
    void openStepFor(QObject *owner, const QString &text);
    void closeStepFor(QObject *owner);
    // Ends owner's step by taking back every cell it changed (an editor closed with Esc):
    // nothing is recorded and the models hold what they held when the step began.
    void discardStepFor(QObject *owner);

    // While undo, redo or a discard writes the models: such writes are not the user's edits.
    bool isRestoring() const { return m_restoring; }

    // For state kept outside the models (the naming convention): run after the open step's
    // cells are written back on undo, and again on redo. Only a step that changes cells is kept.
    void setStepActions(const std::function<void()> &undo, const std::function<void()> &redo);

    // Undo and redo wait while a step is open.
    bool canUndo() const;
    bool canRedo() const;
    int count() const { return m_stack.count(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }

    // What a step did, for Edit > Undo and Redo: one cell by its SN and column ("Edit of
    // SN 12 DMX Channels"), a fill or a row operation by its rows ("Fill of 30 rows"),
    // anything else by its cells ("Paste of 9 cells").
    static QString describe(const QString &text, const QList<CellChange> &ruleChanges,
                            const QList<CellChange> &remarkChanges);

    // Whether the models hold what they held at the last setClean() or the last clear().
    bool isClean() const { return m_stack.isClean(); }
    void setClean() { m_stack.setClean(); }

    // Forgets every step; the models' current state counts as clean.
    void clear();

public Q_SLOTS:
    void undo();
    void redo();

Q_SIGNALS:
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    // The description of the step undo (redo) would take back (do again); empty for none.
    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);
    void cleanChanged(bool clean);

private:
    struct Snapshot
    {
        int rows = 0;
        int columns = 0;
        QList<QString> texts;
        QList<bool> editable;
    };
    static Snapshot snapshot(const QStandardItemModel *model);
    static QList<CellChange> diff(const Snapshot &before, const Snapshot &after);

    void finishStep(bool keep);
    // Forgets owner's step; false when it has none.
    bool releaseOwner(QObject *owner);
    void onStructureChanged(const QStandardItemModel *model, bool reset);
    void updateAvailability();

    QPointer<QStandardItemModel> m_rules;
    QPointer<QStandardItemModel> m_remarks;
    QUndoStack m_stack;
    int m_depth = 0;
    QString m_stepText;
    Snapshot m_rulesBefore;
    Snapshot m_remarksBefore;
    bool m_stepBroken = false;
    bool m_restoring = false;
    QList<std::function<void()>> m_undoActions;
    QList<std::function<void()>> m_redoActions;
    QHash<QObject *, QMetaObject::Connection> m_owners;
    bool m_canUndo = false;
    bool m_canRedo = false;
};
