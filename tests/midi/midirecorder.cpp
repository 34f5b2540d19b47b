// Test destination in a process of its own: opens N virtual MIDI inputs on the JACK server
// named by JACK_DEFAULT_SERVER and prints each message that arrives as "<input> <HEX>".
// Prints "ready" once all inputs are open; quits when its standard input closes.
#include <RtMidi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex printing;

void received(double, std::vector<unsigned char> *message, void *input)
{
    std::string line = std::to_string(reinterpret_cast<std::uintptr_t>(input)) + ' ';
    char hex[3];
    for (unsigned char byte : *message) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        line += hex;
    }
    const std::lock_guard<std::mutex> lock(printing);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void ignoreWarnings(RtMidiError::Type, const std::string &, void *) {}

} // namespace

int main(int argc, char *argv[])
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    std::vector<std::unique_ptr<RtMidiIn>> inputs;
    try {
        for (int i = 0; i < count; ++i) {
            auto input = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "dest" + std::to_string(i));
            input->setErrorCallback(ignoreWarnings, nullptr);
            input->ignoreTypes(false, false, false);
            input->setCallback(received, reinterpret_cast<void *>(std::uintptr_t(i)));
            input->openVirtualPort("in" + std::to_string(i));
            inputs.push_back(std::move(input));
        }
    } catch (const RtMidiError &error) {
        std::fprintf(stderr, "%s\n", error.getMessage().c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    while (std::getchar() != EOF) {}
    // Ports go before clients, clients before the server (which the test stops after us).
    for (auto &input : inputs)
        input->closePort();
    inputs.clear();
    return 0;
}
