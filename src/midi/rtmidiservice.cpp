/*
 * A function-local static holds the API that tests pin, with Unspecified meaning none is pinned.
 * Otherwise api gives RtMidiSink::chooseApi the APIs RtMidi was built with and whether the ALSA
 * sequencer device exists.
 */
#include "rtmidiservice.h"

#include <QFile>
#include <QList>

#include <vector>

namespace {

RtMidiSink::Api &forcedApi()
{
    static RtMidiSink::Api api = RtMidiSink::Unspecified;
    return api;
}

} // namespace

RtMidi::Api RtMidiService::api()
{
    if (forcedApi() != RtMidiSink::Unspecified)
        return RtMidi::Api(forcedApi());
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    QList<int> apis;
    for (RtMidi::Api api : compiled)
        apis << int(api);
    return RtMidi::Api(RtMidiSink::chooseApi(apis, QFile::exists(QStringLiteral("/dev/snd/seq"))));
}

bool RtMidiService::isForced()
{
    return forcedApi() != RtMidiSink::Unspecified;
}

void RtMidiService::setForced(RtMidiSink::Api api)
{
    forcedApi() = api;
}
