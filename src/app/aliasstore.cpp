#include "aliasstore.h"

#include "aliaseditdialog.h"
#include "dmxaliases.h"
#include "edithistory.h"
#include "messages.h"
#include "mytableview.h"
#include "ruletable.h"
#include "utf8text.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTimer>

namespace {

constexpr int EditorRelabelMs = 100;
constexpr int CellRelabelDelayMs = 5;

} // namespace

AliasStore::AliasStore(QStandardItemModel *rules, MyTableView *view, EditHistory *history, QWidget *dialogParent)
    : QObject(dialogParent), m_rules(rules), m_view(view), m_history(history),
      m_dialog(new AliasEditDialog(dialogParent))
{
    runDialog = [](AliasEditDialog &dialog) { return dialog.exec(); };
    m_view->aliasSource = m_dialog;
    // Editors open as children of the viewport: one opening while a relabel waits starts it.
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
    editorTimer = new QTimer(this);
    connect(editorTimer, &QTimer::timeout, this, &AliasStore::relabelOpenEditors);
    cellTimer = new QTimer(this);
    connect(cellTimer, &QTimer::timeout, this, &AliasStore::relabelCellsStep);
}

const QStringList &AliasStore::aliases() const
{
    return m_dialog->aliases;
}

void AliasStore::setAliases(const QStringList &aliases)
{
    m_dialog->aliases = aliases;
    m_dialog->loadAliasesToTable(aliases);
}

QString AliasStore::savedFile()
{
    return QStringLiteral("./Aliases.txt");
}

QString AliasStore::startupFile(const QString &applicationDir)
{
    if (QFileInfo(savedFile()).isFile())
        return savedFile();
    const QString beside = applicationDir + QStringLiteral("/aliases/Aliases.txt");
    // An installed program keeps its default under share/, not in the folder of programs.
    const QString installed = applicationDir + QStringLiteral("/../share/lumetra/aliases/Aliases.txt");
    return !QFileInfo::exists(beside) && QFileInfo(installed).isFile() ? QFileInfo(installed).absoluteFilePath() : beside;
}

void AliasStore::readFile(const QString &path)
{
    if (!QFile::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::Text)) {
            Messages::critical(QStringLiteral("Error"), QStringLiteral("Cannot create file for writing."), m_view->window());
            return;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Messages::critical(QStringLiteral("Error"), QStringLiteral("Cannot open file for reading."), m_view->window());
        return;
    }
    const QByteArray bytes = file.read(DmxAliases::MaxFileSize);
    m_dialog->aliases = DmxAliases::parse(bytes);
    if (!Utf8Text::isValid(bytes))
        Messages::warning(QStringLiteral("Warning"),
                          QStringLiteral("%1 is not UTF-8 text. The channel names were read with \uFFFD in place of "
                                         "what could not be read; save the file as UTF-8 to keep them whole.")
                              .arg(QFileInfo(path).fileName()),
                          m_view->window());
    if (!m_dialog->aliases.isEmpty())
        m_dialog->loadAliasesToTable(m_dialog->aliases);
    relabelNextEditor();
    m_view->aliasSource = m_dialog;
}

bool AliasStore::writeFile()
{
    QSaveFile file(savedFile());
    // Where no temporary file may be made beside it, the file is still replaced in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(DmxAliases::serialize(aliases())) < 0
        || !file.commit()) {
        Messages::critical(QStringLiteral("Error"), QStringLiteral("Cannot open file for writing."), m_view->window());
        return false;
    }
    return true;
}

void AliasStore::editInDialog()
{
    // Edits left in the table by a cancelled opening are dropped.
    m_dialog->loadAliasesToTable(aliases());
    if (runDialog(*m_dialog) == QDialog::Accepted)
        writeFile();
}

bool AliasStore::edit()
{
    const QStringList before = aliases();
    editInDialog();
    relabelNextEditor();

    EditHistory::Step step(m_history, QStringLiteral("Aliases"));
    const QStringList after = aliases();
    if (after != before)
        m_history->setStepActions([this, before] { restore(before); }, [this, after] { restore(after); });
    relabelCells();
    return after != before;
}

void AliasStore::restore(const QStringList &aliases)
{
    setAliases(aliases);
    writeFile();
}

void AliasStore::relabelCells()
{
    DmxAliases::CellRelabeller relabel(aliases());
    const int rows = m_rules->rowCount();
    for (int row = 0; row < rows; ++row) {
        QStandardItem *cell = m_rules->item(row, RuleTable::Dmx);
        if (!cell || cell->text().isEmpty())
            continue;
        const QString relabelled = relabel(cell->text());
        if (relabelled != cell->text())
            cell->setText(relabelled);
    }
}

void AliasStore::relabelCellsSoon()
{
    relabelCells();
    relabelCellsLater();
}

void AliasStore::relabelCellsLater()
{
    cellRelabelPending = true;
    cellTimer->start(CellRelabelDelayMs);
}

void AliasStore::relabelCellsStep()
{
    if (!cellRelabelPending)
        return;
    relabelCells();
    cellRelabelPending = false;
    cellTimer->stop();
}

QList<QComboBox *> AliasStore::openDmxEditors() const
{
    QList<QComboBox *> editors;
    const auto children = m_view->viewport()->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly);
    for (QComboBox *editor : children) {
        const QModelIndex index = editor->property("index").toModelIndex();
        // An editor just closed lingers until deleted; the view no longer names it.
        if (index.isValid() && index.column() == RuleTable::Dmx && m_view->indexWidget(index) == editor)
            editors << editor;
    }
    return editors;
}

void AliasStore::relabelNextEditor()
{
    m_nextEditorWaits = true;
    if (!openDmxEditors().isEmpty())
        editorTimer->start(EditorRelabelMs);
}

void AliasStore::stopRelabelling()
{
    editorTimer->stop();
    m_nextEditorWaits = false;
}

void AliasStore::relabelOpenEditors()
{
    const QList<QComboBox *> editors = openDmxEditors();
    // Nothing to relabel until the user opens an editor: the timer sleeps till then.
    if (editors.isEmpty()) {
        editorTimer->stop();
        return;
    }
    const QStringList &list = aliases();
    if (list.isEmpty())
        return;
    for (QComboBox *editor : editors) {
        stopRelabelling();
        const int position = editor->currentIndex();
        if (!editor->property("connected").toBool()) {
            // Once the user picks an item, relabelling must not move it under their hand.
            connect(editor, &QComboBox::activated, this, &AliasStore::stopRelabelling);
            editor->installEventFilter(this);
            editor->setProperty("connected", true);
        }
        editor->clear();
        editor->addItems(DmxAliases::editorItems(list));
        if (position >= 0 && position < editor->count())
            editor->setCurrentIndex(position);
    }
}

void AliasStore::forget()
{
    stopRelabelling();
    m_dialog->aliases = DmxAliases::emptyList();
}

bool AliasStore::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is compared by its address: its events still come while the view is
    // being torn down, when the view may no longer be asked for anything.
    if (watched == m_viewport) {
        if (event->type() == QEvent::ChildAdded && m_nextEditorWaits && !editorTimer->isActive())
            editorTimer->start(EditorRelabelMs);
        return QObject::eventFilter(watched, event);
    }
    // A DMX editor left: relabel the next one the user opens. Its own drop-down list
    // taking the focus is no leaving, and relabelling would rebuild the open list.
    if (event->type() == QEvent::FocusOut && watched->property("connected").toBool()
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        relabelNextEditor();
        m_view->aliasSource = m_dialog;
    }
    return QObject::eventFilter(watched, event);
}
