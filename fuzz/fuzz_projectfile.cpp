// The project file reader on any bytes, and on a sound table stream framed by the input's
// bytes as remarks before it and aliases after it, so that every part of the reader runs.
// What a file gives saves and reads back the same.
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
    const QStringList remarks = RuleTable::parseRemarks(contents.remarkText, &usable);
    if (contents.error != ProjectFile::Error::None || !contents.hasAliases)
        return;
    // Empty remarks read back as empty without a line of their own; 3072 lines of nothing per
    // input would only slow the search down.
    QMap<int, QString> byRow;
    for (qsizetype r = 0; r < remarks.size(); ++r) {
        if (!remarks.at(r).isEmpty())
            byRow.insert(int(r), remarks.at(r));
    }
    const ProjectFile::Contents again = ProjectFile::parse(ProjectFile::build(byRow, contents.stream + '\0', contents.aliases));
    if (again.error != ProjectFile::Error::None || again.stream != contents.stream || again.aliases != contents.aliases)
        std::abort();
    if (usable && RuleTable::parseRemarks(again.remarkText, &usable) != remarks)
        std::abort();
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
