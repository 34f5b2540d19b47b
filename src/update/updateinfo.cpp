/*
 * Reads the release token and its notes from the update-information file and compares dotted
 * version strings part by part for the start-up and requested checks.
 */
#include "updateinfo.h"

#include <QRegularExpression>
#include <QStringList>

namespace UpdateInfo {

namespace {

int numberAt(const QStringList &parts, qsizetype i)
{
    // A missing part counts as 0, and toInt gives 0 for a non-numeric one, so "3.1" and "3.1.0"
    // compare equal.
    return i < parts.size() ? parts.at(i).toInt() : 0;
}

} // namespace

std::optional<Release> parse(const QString &text)
{
    // Anchored at the very start; "Lumetra_V3.1.0\nUpdate content: ..." gives the token
    // Lumetra_V3.1.0.
    static const QRegularExpression tokenPattern(QStringLiteral("^(Lumetra_V[\\d\\.]+)"));
    // Dots match line breaks too, so the content runs over every line to the end of the text.
    static const QRegularExpression contentPattern(QStringLiteral("Update content:\\s*(.*)"),
                                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch token = tokenPattern.match(text);
    if (!token.hasMatch())
        return std::nullopt;
    Release release;
    release.token = token.captured(1);
    // The token always begins "Lumetra_V", so the first V is the one before the number: "3.1.0".
    release.version = release.token.mid(release.token.indexOf(QLatin1Char('V')) + 1);
    const QRegularExpressionMatch content = contentPattern.match(text);
    if (content.hasMatch())
        release.content = content.captured(1);
    return release;
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList partsA = a.split(QLatin1Char('.'));
    const QStringList partsB = b.split(QLatin1Char('.'));
    const qsizetype count = qMax(partsA.size(), partsB.size());
    // Parts compare as numbers, not text: "3.10" against "3.9" gives 10 > 9, so 1.
    for (qsizetype i = 0; i < count; ++i) {
        const int x = numberAt(partsA, i);
        const int y = numberAt(partsB, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int majorVersion(const QString &version)
{
    // "3.1.0" gives 3; an empty or non-numeric first part gives 0.
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

bool newerAtStartup(const QString &current, const QString &latest)
{
    return majorVersion(current) < majorVersion(latest);
}

bool newerOnRequest(const QString &current, const QString &latest)
{
    return compareVersions(current, latest) < 0;
}

QString diskImageName(const QString &version)
{
    return QStringLiteral("Lumetra_V") + version + QStringLiteral(".dmg");
}

} // namespace UpdateInfo
