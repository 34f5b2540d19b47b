// A MIDI sink that sends into nothing, so that the port's own cost is in a benchmark's figures
// but no MIDI service is needed.
#pragma once

#include "midisink.h"

class NullSink : public MidiSink
{
public:
    QMap<int, QString> destinations() override { return {{0, QStringLiteral("Box")}}; }
    int destinationCount() override { return 1; }
    int createClient(const QString &) override { return 0; }
    int createPort(const QString &) override { return 0; }
    bool selectDestination(int) override { return true; }
    int send(const QByteArray &) override { return 0; }
    void close() override {}
};
