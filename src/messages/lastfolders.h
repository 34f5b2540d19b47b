// The folder each kind of file was last opened from or saved to, kept in "./config.ini", so
// that a file dialog starts where the user works and never in the program's folder.
#pragma once

#include <QString>

namespace LastFolders {

enum class Kind { Project, Csv, Json, Fixture, Picture, Firmware, Download };

// The last folder used for `kind` while it exists; else the user's documents folder (the
// downloads folder for downloads), else the home folder.
QString folder(Kind kind);
// Where a dialog of `kind` starts: the folder, with `proposedName` in it when there is one.
QString start(Kind kind, const QString &proposedName = {});
// Remembers the folder of a chosen file; an empty path (a cancelled dialog) changes nothing.
void remember(Kind kind, const QString &chosenPath);

} // namespace LastFolders
