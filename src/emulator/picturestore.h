// Fixture pictures kept in the "pix" folder: a chosen picture is copied there once; a file of
// the same name is reused only when its content is the same, otherwise the copy gets a new name.
#pragma once

#include <QString>

namespace PictureStore {

enum class Outcome { Stored, CannotCreateFolder, CannotCopy };

struct Result
{
    Outcome outcome = Outcome::Stored;
    QString path;   // the picture in the folder, when stored
};

// The "pix" folder of the writable data location.
QString defaultFolder();

// Where `source` is kept in `folder`: name.ext, or name-2.ext, name-3.ext ... when a different
// picture already holds a name.
Result store(const QString &source, const QString &folder);

// What the user is told when `result` was not stored in `folder`; empty when it was.
QString failureText(const Result &result, const QString &folder);

bool sameContent(const QString &a, const QString &b);

} // namespace PictureStore
