// The MIDI service RtMidi runs on (the ALSA sequencer where there is one, else JACK) and the
// creation of RtMidi's port objects on it, shared by the output and the input.
#pragma once

#include "rtmidisink.h"

#include <QString>

#include <RtMidi.h>

#include <memory>
#include <string>

namespace RtMidiService {

// The service tests pinned, else the one chosen for this system.
RtMidi::Api api();
bool isForced();
void setForced(RtMidiSink::Api api);

// Creates `port` (RtMidiIn or RtMidiOut) as client `clientName`: 0, or a negative status
// with `error` set. RtMidi throws where it would fall back, so a sequencer that is there but
// cannot be opened leaves JACK here; JACK is not asked without a server (see RtMidiSink).
template<class Port>
int create(std::unique_ptr<Port> &port, const std::string &clientName, QString *error)
{
    const RtMidi::Api chosen = api();
    const auto noJackServer = [error] {
        *error = QStringLiteral("JACK server not running");
        return -1 - int(RtMidiError::DRIVER_ERROR);
    };
    if (chosen == RtMidi::UNIX_JACK && !RtMidiSink::jackServerPresent())
        return noJackServer();
    try {
        port = std::make_unique<Port>(chosen, clientName);
        return 0;
    } catch (const RtMidiError &failure) {
        *error = QString::fromStdString(failure.getMessage());
        if (chosen != RtMidi::LINUX_ALSA || isForced())
            return -1 - int(failure.getType());
    }
    if (!RtMidiSink::jackServerPresent())
        return noJackServer();
    try {
        port = std::make_unique<Port>(RtMidi::UNIX_JACK, clientName);
        return 0;
    } catch (const RtMidiError &fallback) {
        *error = QString::fromStdString(fallback.getMessage());
        return -1 - int(fallback.getType());
    }
}

} // namespace RtMidiService
