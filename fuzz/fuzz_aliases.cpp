// The aliases file reader on any bytes: every alias bounded, and what is read saves and
// reads back the same.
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
    if (DmxAliases::parse(DmxAliases::serialize(aliases)) != aliases)
        std::abort();
    return 0;
}
