// The one place where message boxes and file dialogs are made; tests answer them instead.
#pragma once

#include "lastfolders.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QMessageBox;
class QPoint;
class QWidget;

namespace Messages {

enum class Icon { None, Information, Warning, Critical, Question };

struct Box
{
    Icon icon = Icon::None;
    QString title;
    QString text;
    QStringList buttons;      // captions, in order; the first one is the accepting button
    QWidget *parent = nullptr;
    int escapeButton = -1;    // the button Esc and the close control choose; -1: "Cancel" if there is one
    int defaultButton = -1;   // the button Enter presses; -1: the toolkit's pick
};

struct FileRequest
{
    bool save = false;
    QString title;
    QString filter;
    QString proposedPath;     // file dialogs that propose a place and name, or open in a folder
    QWidget *parent = nullptr; // the window it stays in front of; none: a window of its own
};

// Answerers stand in for the user: they get each box or dialog and return the index of
// the chosen button (or the chosen path). Pass an empty function to show real ones again.
using BoxAnswerer = std::function<int(const Box &)>;
using FileAnswerer = std::function<QString(const FileRequest &)>;
struct TextRequest
{
    QString title;
    QString label;
    QString preset;
};
// Returns the entered text, or no value when the dialog is cancelled.
using TextAnswerer = std::function<std::optional<QString>(const TextRequest &)>;
void setBoxAnswerer(BoxAnswerer answerer);
void setFileAnswerer(FileAnswerer answerer);
void setTextAnswerer(TextAnswerer answerer);

// Shows a modal box and returns the index of the button pressed (-1 when closed otherwise).
int show(const Box &box);
// The same with its own window icon (a resource path).
int show(const Box &box, const QString &windowIcon);

// " " titled OK/Cancel question without parent; true only for OK. Every such question
// gives up or replaces something, so Enter and Esc both mean Cancel.
bool confirm(const QString &text, const QString &title = QStringLiteral(" "));

void information(const QString &title, const QString &text, QWidget *parent = nullptr);
void warning(const QString &title, const QString &text, QWidget *parent = nullptr);
void critical(const QString &title, const QString &text, QWidget *parent = nullptr);

// The refusal of an action that needs the box while the link is closed.
void notConnected(QWidget *parent);

// An information box without buttons and without parent that does not block: the caller shows and
// hides it while work it reports on goes on.
std::unique_ptr<QMessageBox> notice(const QString &title, const QString &text);

// Untitled box with a single "OK" that takes no keyboard focus.
void plain(const QString &text);

enum class SaveChoice { Save, Discard, Cancel };

// " " titled Save/Discard/Cancel question without parent, before unsaved changes are lost;
// closing it counts as Cancel.
SaveChoice askSaveChanges(const QString &text);

// The toolkit's own (non-native) file dialogs, without parent, starting in the folder last
// used for `kind` (a save dialog with `proposedName` there); the folder of the chosen file
// becomes that folder. A `parent` puts the dialog in front of a window that stays on top.
QString openFileName(LastFolders::Kind kind, const QString &title, const QString &filter);
QString saveFileName(LastFolders::Kind kind, const QString &title, const QString &filter,
                     const QString &proposedName = {}, QWidget *parent = nullptr);
// A one-line text input without a context-help button; no value when cancelled.
std::optional<QString> textInput(const TextRequest &request, QWidget *parent = nullptr);

// A program's own modal dialog (one it built and fills): its result, QDialog::Accepted or
// Rejected. A test's answerer works the dialog's controls instead of a user.
using DialogAnswerer = std::function<int(QDialog &)>;
void setDialogAnswerer(DialogAnswerer answerer);
int exec(QDialog &dialog);

// A context menu of `entries` at a global position: the index chosen, or -1.
using MenuAnswerer = std::function<int(const QStringList &)>;
void setMenuAnswerer(MenuAnswerer answerer);
int chooseFromMenu(const QStringList &entries, const QPoint &globalPos, QWidget *parent = nullptr);

} // namespace Messages
