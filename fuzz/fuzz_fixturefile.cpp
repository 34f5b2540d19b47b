// The fixture file reader on any bytes: what it reads saves to a file that reads back the
// same, so a second save writes the same bytes.
#include "fixturefile.h"

#include <cstdlib>

namespace {

QByteArray saved(const FixtureFile::Contents &contents)
{
    QList<LightFixture> fixtures;
    QMap<QString, FixtureFile::Placement> placements;
    for (const FixtureFile::Entry &entry : contents.entries) {
        fixtures << FixtureFile::toLightFixture(entry.data);
        if (entry.placement.present)
            placements.insert(entry.data.fixtureName, entry.placement);
    }
    return FixtureFile::build(fixtures, placements);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FixtureFile::Contents contents = FixtureFile::parse(bytes);
    if (contents.error != FixtureFile::Error::None)
        return 0;
    const QByteArray first = saved(contents);
    const FixtureFile::Contents again = FixtureFile::parse(first);
    if (again.error != FixtureFile::Error::None || again.entries.size() != contents.entries.size()
        || saved(again) != first)
        std::abort();
    return 0;
}
