/*
 * Builds the server paths of the update-information file and of an image, reads the latest image
 * name and its notes out of that file's text, and compares version strings number by number. The
 * name that parse captures serves twice: offersUpdate compares it against the box's version, and
 * imagePath builds the download path from it.
 */
#include "firmwareinfo.h"

#include <QRegularExpression>
#include <QStringList>

namespace FirmwareInfo {

namespace {

const QString UpdateFolder = QStringLiteral("/download/Product/ZKQ-1024/Update/");

} // namespace

QString updateInfoPath()
{
    return UpdateFolder + QStringLiteral("ZKQ-1024_Update.txt");
}

QString imagePath(const QString &latestName)
{
    return UpdateFolder + latestName + QStringLiteral(".bin");
}

Latest parse(const QString &text)
{
    // The name must open the text and end at a semicolon; otherwise name stays empty, which gives
    // no version numbers, so offersUpdate never offers an update for it.
    static const QRegularExpression namePattern(QStringLiteral("^(ZKQ-1024_V[\\d\\.]+);"));
    // DotMatchesEverythingOption lets the notes run across every following line to the end of the
    // text.
    static const QRegularExpression notesPattern(QStringLiteral("Update content:\\s*(.*)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    Latest latest;
    const QRegularExpressionMatch name = namePattern.match(text);
    if (name.hasMatch())
        latest.name = name.captured(1);
    const QRegularExpressionMatch notes = notesPattern.match(text);
    if (notes.hasMatch())
        latest.notes = notes.captured(1);
    return latest;
}

QList<int> versionNumbers(const QString &text)
{
    const qsizetype v = text.indexOf(QLatin1Char('V'));
    if (v < 0)
        return {};
    QList<int> numbers;
    // For "X_V1.0.4" the text after the V is "1.0.4", giving [1, 0, 4].
    for (const QString &part : text.mid(v + 1).split(QLatin1Char('.')))
        numbers << part.toInt();
    return numbers;
}

bool offersUpdate(const QString &boxVersion, const QString &latestName)
{
    const QList<int> box = versionNumbers(boxVersion);
    const QList<int> latest = versionNumbers(latestName);
    // Box "V1.2" against latest "V1.2.1": the count is 3, the third position compares 0 with 1, so
    // an update is offered; equal versions fall through to false.
    const qsizetype count = qMax(box.size(), latest.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int b = i < box.size() ? box.at(i) : 0;
        const int l = i < latest.size() ? latest.at(i) : 0;
        if (b != l)
            return l > b;
    }
    return false;
}

bool sameVersionFile(const QString &fileName, const QString &model, const QString &version)
{
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]*$"));
    QString base = fileName;
    // Only the last extension goes: "a_b.tar.bin" compares as "a_b.tar", and a name without a dot
    // is compared whole.
    base.remove(lastExtension);
    return base == QStringLiteral("%1%2%3").arg(model, QStringLiteral("_"), version);
}

} // namespace FirmwareInfo
