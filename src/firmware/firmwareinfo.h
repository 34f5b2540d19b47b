// The box firmware's update-information file, its version comparison and image names.
#pragma once

#include <QList>
#include <QString>

namespace FirmwareInfo {

// No firmware is anywhere near this size; a larger file is refused without reading it.
constexpr qint64 MaxImageSize = 4 * 1024 * 1024;

QString updateInfoPath();
// "/download/Product/ZKQ-1024/Update/" + latest name + ".bin"
QString imagePath(const QString &latestName);

struct Latest
{
    QString name;   // for example ZKQ-1024_V1.0.4; empty when the file does not start with one
    QString notes;  // everything after "Update content:" and its white space
};

Latest parse(const QString &text);

// The numbers after the first "V", split at every "." (empty parts kept, each 0 when not a
// decimal number); no "V" gives no numbers.
QList<int> versionNumbers(const QString &text);

// True when, at the first position where they differ, the latest number is the larger; a
// missing position counts as 0.
bool offersUpdate(const QString &boxVersion, const QString &latestName);

// True when the file's name less its last extension is model + "_" + version.
bool sameVersionFile(const QString &fileName, const QString &model, const QString &version);

} // namespace FirmwareInfo
