// Test source in a process of its own: a JACK MIDI client (server from JACK_DEFAULT_SERVER)
// that sends what its standard input asks for, through a virtual output port "out" or, with
// "connect <name>", through a port connected to the first destination whose name contains
// <name>. Prints "ready" once the port is open and "done" after each command. Commands, one
// a line:
//   <HEX>                 one message, bytes as hexadecimal
//   burst <N> <HEX>       the message N times
//   seq <N> <RATE>        N control changes numbered 0..N-1 (channel, controller and value
//                         carry the number's bits 14..17, 7..13 and 0..6), RATE a second
// Quits, port before client, when its standard input closes.
#include <RtMidi.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned char> fromHex(const std::string &hex)
{
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void ignoreWarnings(RtMidiError::Type, const std::string &, void *) {}

void sendSequence(RtMidiOut &out, long count, long rate)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
        if (rate > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / rate));
        const unsigned char message[3] = {static_cast<unsigned char>(0xB0 | ((i >> 14) & 0x0F)),
                                          static_cast<unsigned char>((i >> 7) & 0x7F),
                                          static_cast<unsigned char>(i & 0x7F)};
        out.sendMessage(message, 3);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string client = argc > 1 ? argv[1] : "midisender";
    const bool connect = argc > 3 && std::string(argv[2]) == "connect";
    std::unique_ptr<RtMidiOut> out;
    try {
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client);
        out->setErrorCallback(ignoreWarnings, nullptr);
        if (connect) {
            const std::string wanted = argv[3];
            unsigned int index = out->getPortCount();
            for (unsigned int i = 0; i < out->getPortCount(); ++i) {
                if (out->getPortName(i).find(wanted) != std::string::npos)
                    index = i;
            }
            if (index == out->getPortCount()) {
                std::fprintf(stderr, "no destination named %s\n", wanted.c_str());
                return 1;
            }
            out->openPort(index, "out");
        } else {
            out->openVirtualPort("out");
        }
    } catch (const RtMidiError &error) {
        std::fprintf(stderr, "%s\n", error.getMessage().c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "burst") {
            long count = 0;
            std::string hex;
            words >> count >> hex;
            const std::vector<unsigned char> bytes = fromHex(hex);
            for (long i = 0; i < count; ++i)
                out->sendMessage(&bytes);
        } else if (command == "seq") {
            long count = 0;
            long rate = 0;
            words >> count >> rate;
            sendSequence(*out, count, rate);
        } else if (!command.empty()) {
            const std::vector<unsigned char> bytes = fromHex(command);
            out->sendMessage(&bytes);
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    out->closePort();
    out.reset();
    return 0;
}
