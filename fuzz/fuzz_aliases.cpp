// The aliases file reader on any bytes: every alias bounded, and writing them back works.
#include "dmxaliases.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList aliases = DmxAliases::parse(bytes);
    for (const QString &alias : aliases) {
        if (alias.size() > DmxAliases::MaxAliasLength)
            std::abort();
    }
    (void)DmxAliases::serialize(aliases);
    return 0;
}
