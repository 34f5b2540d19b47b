/*
 * Buffers published values per DMX channel and writes them to the registry on flush, either one
 * update per channel or one pass over all fixtures, then reports the applied channels through the
 * applied callback.
 */
#include "registryoutput.h"

#include "globaldata.h"

RegistryOutput::RegistryOutput(GlobalData *registry)
    : registry(registry ? registry : &GlobalData::instance()), pending(Channels + 1, -1)
{
}

int RegistryOutput::channelValue(int dmx) const
{
    // A value published but not yet flushed is read back here, so a later number builds on it
    // rather than on the registry's older value.
    if (dmx >= 1 && dmx <= Channels && pending[dmx] >= 0)
        return pending[dmx];
    return registry->getFixtureChannelValue(dmx);
}

void RegistryOutput::publish(int dmx, int value)
{
    if (dmx < 1)
        return;
    if (dmx > Channels) {
        registry->updateFixtureChannelValue(dmx, value);
        return;
    }
    // Publishing 100 and then 120 to channel 5 before a flush keeps one entry in order and applies
    // 120 once.
    if (pending[dmx] < 0)
        order << dmx;
    pending[dmx] = value;
}

void RegistryOutput::flush()
{
    if (order.isEmpty())
        return;
    // Each single update walks every fixture; for a round of many fades one walk that
    // sets all their channels is cheaper.
    if (order.size() <= 4) {
        for (int dmx : std::as_const(order))
            registry->updateFixtureChannelValue(dmx, pending[dmx]);
    } else {
        const QMap<QString, LightFixture> fixtures = registry->getAllLightFixtures();
        for (auto it = fixtures.cbegin(); it != fixtures.cend(); ++it) {
            QList<DmxChannel> channels = it->channels;
            bool touched = false;
            for (DmxChannel &channel : channels) {
                const int dmx = channel.dmxChannel;
                if (dmx >= 1 && dmx <= Channels && pending[dmx] >= 0) {
                    channel.value = pending[dmx];
                    touched = true;
                }
            }
            if (touched)
                registry->updateFixtureChannels(it.key(), channels);
        }
    }
    // Swapping empties order before the callback runs, and every pending slot goes back to -1 so
    // the next round starts empty.
    QList<int> done;
    done.swap(order);
    QList<int> values;
    values.reserve(done.size());
    for (int dmx : std::as_const(done)) {
        values << pending[dmx];
        pending[dmx] = -1;
    }
    if (applied)
        applied(done, values);
}
