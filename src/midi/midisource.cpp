/*
 * create uses the installed factory when one is set, and otherwise builds an RtMidiSource; setting
 * an empty factory brings that default back.
 */
#include "midisource.h"

#include "rtmidisource.h"

namespace {

MidiSource::Factory &installedFactory()
{
    static MidiSource::Factory factory;
    return factory;
}

} // namespace

MidiSource::~MidiSource() = default;

std::unique_ptr<MidiSource> MidiSource::create()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<RtMidiSource>();
}

void MidiSource::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
