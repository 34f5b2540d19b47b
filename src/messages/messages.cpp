/*
 * Every box, file dialog, text prompt, program dialog and context menu goes through these
 * functions, and each first checks its answerer. A set answerer replaces the real widget, and its
 * return value is passed back unchanged. The answerers live in function-local statics; the set
 * functions fill them, and passing an empty function clears them. Without an answerer, Qt widgets
 * are built and run modally, and file dialogs read and update LastFolders around the call.
 */
#include "messages.h"

#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A function-local static is created on its first use, so an answerer can be set before any box is
// shown without depending on the order files are initialised.
Messages::BoxAnswerer &boxAnswerer()
{
    static Messages::BoxAnswerer answerer;
    return answerer;
}

Messages::TextAnswerer &textAnswerer()
{
    static Messages::TextAnswerer answerer;
    return answerer;
}

Messages::FileAnswerer &fileAnswerer()
{
    static Messages::FileAnswerer answerer;
    return answerer;
}

Messages::DialogAnswerer &dialogAnswerer()
{
    static Messages::DialogAnswerer answerer;
    return answerer;
}

Messages::MenuAnswerer &menuAnswerer()
{
    static Messages::MenuAnswerer answerer;
    return answerer;
}

QMessageBox::Icon toIcon(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Critical: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString askFile(const Messages::FileRequest &request)
{
    if (fileAnswerer())
        return fileAnswerer()(request);
    const auto options = QFileDialog::DontUseNativeDialog;
    return request.save
        ? QFileDialog::getSaveFileName(request.parent, request.title, request.proposedPath, request.filter, nullptr, options)
        : QFileDialog::getOpenFileName(request.parent, request.title, request.proposedPath, request.filter, nullptr, options);
}

} // namespace

namespace Messages {

void setBoxAnswerer(BoxAnswerer answerer)
{
    boxAnswerer() = std::move(answerer);
}

void setTextAnswerer(TextAnswerer answerer)
{
    textAnswerer() = std::move(answerer);
}

void setFileAnswerer(FileAnswerer answerer)
{
    fileAnswerer() = std::move(answerer);
}

int show(const Box &box)
{
    return show(box, QString());
}

int show(const Box &box, const QString &windowIcon)
{
    // The answerer gets the Box alone, and the window icon is never built.
    if (boxAnswerer())
        return boxAnswerer()(box);

    QMessageBox dialog(toIcon(box.icon), box.title, box.text, QMessageBox::NoButton, box.parent);
    dialog.setFocusPolicy(Qt::NoFocus);
    if (!windowIcon.isEmpty())
        dialog.setWindowIcon(QIcon(windowIcon));
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < box.buttons.size(); ++i) {
        // Only the first caption accepts; every other button gets the reject role, so the clicked
        // index is the only way to tell them apart.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons << dialog.addButton(box.buttons.at(i), role);
    }
    // Example: {Save, Discard, Cancel} with escapeButton -1 gives escape 2; without a "Cancel"
    // caption, indexOf gives -1 and the bounds check leaves Esc to Qt.
    const int escape = box.escapeButton >= 0 ? box.escapeButton : box.buttons.indexOf(QStringLiteral("Cancel"));
    if (escape >= 0 && escape < buttons.size())
        dialog.setEscapeButton(buttons.at(escape));
    if (box.defaultButton >= 0 && box.defaultButton < buttons.size())
        dialog.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(box.defaultButton)));
    dialog.exec();
    // When no listed button was clicked, indexOf gives -1.
    return buttons.indexOf(dialog.clickedButton());
}

bool confirm(const QString &text, const QString &title)
{
    Box box{Icon::Question, title, text, {QStringLiteral("OK"), QStringLiteral("Cancel")}, nullptr};
    // Both Esc and Enter land on index 1, so only a click on OK returns true.
    box.escapeButton = 1;
    box.defaultButton = 1;
    return show(box) == 0;
}

void information(const QString &title, const QString &text, QWidget *parent)
{
    show({Icon::Information, title, text, {QStringLiteral("OK")}, parent});
}

void warning(const QString &title, const QString &text, QWidget *parent)
{
    show({Icon::Warning, title, text, {QStringLiteral("OK")}, parent});
}

void critical(const QString &title, const QString &text, QWidget *parent)
{
    show({Icon::Critical, title, text, {QStringLiteral("OK")}, parent});
}

void notConnected(QWidget *parent)
{
    warning(QStringLiteral("warning"),
            QStringLiteral("The device is not connected. Please connect the device first"), parent);
}

std::unique_ptr<QMessageBox> notice(const QString &title, const QString &text)
{
    // It reports work going on, not a fault: an information icon.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::NoButton);
    // The caller owns the box and decides when it shows and hides; nothing here calls exec, so it
    // never blocks.
    box->setStandardButtons(QMessageBox::NoButton);
    box->setWindowModality(Qt::NonModal);
    // Work that takes a while shows how far it has come; the bar stays empty otherwise.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        auto *bar = new QProgressBar(box.get());
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setRange(0, 100);
        bar->setValue(0);
        grid->addWidget(bar, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void plain(const QString &text)
{
    show({Icon::None, QString(), text, {QStringLiteral("OK")}, nullptr});
}

SaveChoice askSaveChanges(const QString &text)
{
    Box box{Icon::Question, QStringLiteral(" "), text,
            {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}, nullptr};
    box.escapeButton = 2;
    // Index 2 and -1 (closed without a button) both map to Cancel.
    switch (show(box)) {
    case 0: return SaveChoice::Save;
    case 1: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
    }
}

QString openFileName(LastFolders::Kind kind, const QString &title, const QString &filter)
{
    // A cancelled dialog returns an empty path, which remember ignores, so the stored folder
    // survives.
    const QString path = askFile({false, title, filter, LastFolders::start(kind)});
    LastFolders::remember(kind, path);
    return path;
}

QString saveFileName(LastFolders::Kind kind, const QString &title, const QString &filter, const QString &proposedName,
                     QWidget *parent)
{
    // proposedName is joined to the start folder, so the dialog suggests folder/name.
    const QString path = askFile({true, title, filter, LastFolders::start(kind, proposedName), parent});
    LastFolders::remember(kind, path);
    return path;
}

std::optional<QString> textInput(const TextRequest &request, QWidget *parent)
{
    if (textAnswerer())
        return textAnswerer()(request);
    // Checking ok tells a cancel (nullopt) apart from an accepted empty entry, which comes back as
    // an empty string.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, request.title, request.label, QLineEdit::Normal,
                                               request.preset, &ok,
                                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (!ok)
        return std::nullopt;
    return text;
}


void setDialogAnswerer(DialogAnswerer answerer)
{
    dialogAnswerer() = std::move(answerer);
}

int exec(QDialog &dialog)
{
    if (dialogAnswerer()) {
        // Preset to Rejected, so an answerer that neither accepts nor rejects leaves a defined
        // result for code that reads dialog.result().
        dialog.setResult(QDialog::Rejected);
        return dialogAnswerer()(dialog);
    }
    return dialog.exec();
}

void setMenuAnswerer(MenuAnswerer answerer)
{
    menuAnswerer() = std::move(answerer);
}

int chooseFromMenu(const QStringList &entries, const QPoint &globalPos, QWidget *parent)
{
    if (menuAnswerer())
        return menuAnswerer()(entries);
    QMenu menu(parent);
    QList<QAction *> actions;
    for (const QString &entry : entries)
        actions << menu.addAction(entry);
    // menu.exec returns null when the menu is dismissed, and indexOf then gives -1.
    return int(actions.indexOf(menu.exec(globalPos)));
}

} // namespace Messages
