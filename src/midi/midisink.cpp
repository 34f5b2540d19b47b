/*
 * create uses the installed factory when one is set, and otherwise builds an RtMidiSink; setting
 * an empty factory restores that default.
 */
#include "midisink.h"

#include "rtmidisink.h"

namespace {

MidiSink::Factory &installedFactory()
{
    static MidiSink::Factory factory;
    return factory;
}

} // namespace

MidiSink::~MidiSink() = default;

std::unique_ptr<MidiSink> MidiSink::create()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<RtMidiSink>();
}

void MidiSink::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
