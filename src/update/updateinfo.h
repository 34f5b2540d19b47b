// The editor's own update-information file and the version comparisons of the update check.
#pragma once

#include <QString>

#include <optional>

namespace UpdateInfo {

struct Release
{
    QString token;      // for example Lumetra_V3.1.0
    QString version;    // the token after its first "V": 3.1.0
    QString content;    // everything after "Update content:" and its white space
};

// The release named at the very start of the file, or nothing when it does not start with
// a version token.
std::optional<Release> parse(const QString &text);

// -1 when a is older than b, 1 when newer, 0 when equal; "."-separated decimal numbers,
// a missing or non-numeric part counting as 0.
int compareVersions(const QString &a, const QString &b);

// The first "."-separated number, 0 when it is not numeric.
int majorVersion(const QString &version);

// The start-up check offers only a new major version; the menu check any newer one.
bool newerAtStartup(const QString &current, const QString &latest);
bool newerOnRequest(const QString &current, const QString &latest);

// "Lumetra_V" + version + ".dmg"
QString diskImageName(const QString &version);

} // namespace UpdateInfo
