// The names of the DMX channels: the list (held by the alias dialog), its files, and the
// DMX cells and open DMX editors that show it.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class AliasEditDialog;
class QComboBox;
class EditHistory;
class MyTableView;
class QStandardItemModel;
class QTimer;

class AliasStore : public QObject
{
    Q_OBJECT
public:
    AliasStore(QStandardItemModel *rules, MyTableView *view, EditHistory *history, QWidget *dialogParent);

    AliasEditDialog *dialog() const { return m_dialog; }
    const QStringList &aliases() const;
    // Takes a list as the one in force: the dialog's table shows it.
    void setAliases(const QStringList &aliases);

    // Runs the alias dialog modally and returns its result code; tests answer it themselves.
    std::function<int(AliasEditDialog &)> runDialog;

    // The file the user's names are kept in, relative to the working directory.
    static QString savedFile();
    // Start-up: the saved names when there are any, else the default shipped with the
    // program (beside it, or under share/lumetra of an installed one).
    static QString startupFile(const QString &applicationDir);
    void readFile(const QString &path);
    // Writes the list to savedFile(); tells the user when that fails.
    bool writeFile();

    // The dialog alone: OK takes its table as the list and writes savedFile().
    void editInDialog();
    // The dialog, then the cells: one step of the history, the list and its file going back
    // and forth with the cells. True when the list changed.
    bool edit();
    void relabelCells();
    // Rewrites the DMX column now and once more shortly after, behind rows still queued.
    void relabelCellsSoon();
    // Only the pass shortly after: rows loaded from a file come labelled already.
    void relabelCellsLater();
    void relabelOpenEditors();
    // The next DMX editor the user opens shows the aliases: relabelled within a tick of
    // editorTimer, which runs only while a DMX editor is open.
    void relabelNextEditor();
    bool waitsForEditor() const { return m_nextEditorWaits; }
    // A read from the box drops every alias until the next edit or start.
    void forget();

    bool eventFilter(QObject *watched, QEvent *event) override;

    QTimer *editorTimer = nullptr;  // relabels the DMX editor open now
    QTimer *cellTimer = nullptr;    // the second rewrite of the DMX column
    bool cellRelabelPending = false;

private:
    void restore(const QStringList &aliases);
    void relabelCellsStep();
    QList<QComboBox *> openDmxEditors() const;
    void stopRelabelling();

    QStandardItemModel *m_rules;
    MyTableView *m_view;
    QObject *m_viewport = nullptr;
    EditHistory *m_history;
    AliasEditDialog *m_dialog;
    bool m_nextEditorWaits = false;
};
