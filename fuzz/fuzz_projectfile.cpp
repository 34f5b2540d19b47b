// The project file reader on any bytes: the layout, the remarks and the aliases it holds.
#include "projectfile.h"
#include "ruletable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProjectFile::Contents contents = ProjectFile::parse(bytes);
    if (contents.error == ProjectFile::Error::None) {
        if (contents.stream.size() != ProjectFile::StreamLength)
            std::abort();
        (void)ProjectFile::checksumMatches(contents);
        if (contents.hasAliases && contents.aliases.size() != ProjectFile::AliasCount)
            std::abort();
    }
    bool usable = false;
    (void)RuleTable::parseRemarks(contents.remarkText, &usable);
    return 0;
}
