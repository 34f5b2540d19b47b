// The project file reader on any bytes, and on a sound table stream framed by the input's
// bytes as remarks before it and aliases after it, so that every part of the reader runs.
#include "fuzzinput.h"
#include "projectfile.h"
#include "ruletable.h"

#include <cstdlib>

namespace {

void check(const QByteArray &bytes)
{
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int split = input.take(int(size) + 1);
    const QByteArray rest = input.rest();
    check(rest);

    static const QByteArray stream = TableStream::build({}).chopped(1);
    check(rest.left(split) + stream + QByteArray("\0\n", 2) + rest.mid(split));
    return 0;
}
