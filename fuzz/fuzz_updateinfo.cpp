// The update and firmware information files on any text, and the version comparisons on
// the versions they name: no harm, and comparisons that agree with each other.
#include "firmwareinfo.h"
#include "updateinfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<UpdateInfo::Release> release = UpdateInfo::parse(text);
    const FirmwareInfo::Latest latest = FirmwareInfo::parse(text);
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString a = release ? release->version : parts.value(0);
    const QString b = parts.value(1);
    const int ab = UpdateInfo::compareVersions(a, b);
    if (ab != -UpdateInfo::compareVersions(b, a) || UpdateInfo::compareVersions(a, a) != 0)
        std::abort();
    if (UpdateInfo::newerAtStartup(a, b) && !UpdateInfo::newerOnRequest(a, b))
        std::abort();
    (void)UpdateInfo::majorVersion(a);
    (void)UpdateInfo::diskImageName(a);
    (void)FirmwareInfo::versionNumbers(latest.name);
    (void)FirmwareInfo::offersUpdate(b, latest.name);
    (void)FirmwareInfo::sameVersionFile(b, a, latest.name);
    return 0;
}
