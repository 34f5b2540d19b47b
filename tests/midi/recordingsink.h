// A MIDI service in memory for tests: destinations by name, statuses to fail with, and
// every message sent, with the destination it went to.
#pragma once

#include "midisink.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// State shared by every RecordingSink built on the same service. A status of 0 means success; any
// other value is returned unchanged by the matching sink call.
struct RecordingService
{
    QMap<int, QString> destinations;
    int destinationCount = 0;
    int clientStatus = 0;
    int portStatus = 0;
    bool destinationValid = true;
    int sendStatus = 0;
    // One pair per successful send: the index last given to selectDestination, and the bytes.
    // Failed sends are not recorded.
    QList<QPair<int, QByteArray>> sent;
    // Clients created with status 0 and not yet closed, counted over every sink on this service,
    // so a test can check that each sink closes its client.
    int openClients = 0;
};

class RecordingSink : public MidiSink
{
public:
    explicit RecordingSink(RecordingService *service) : service(service) {}
    ~RecordingSink() override { close(); }

    QMap<int, QString> destinations() override { return service->destinations; }
    int destinationCount() override { return service->destinationCount; }
    int createClient(const QString &) override
    {
        if (service->clientStatus == 0) {
            client = true;
            ++service->openClients;
        }
        return service->clientStatus;
    }
    int createPort(const QString &) override { return service->portStatus; }
    // The index is stored even when destinationValid is false, so later sends are recorded under
    // it.
    bool selectDestination(int index) override
    {
        destination = index;
        return service->destinationValid;
    }
    int send(const QByteArray &bytes) override
    {
        if (service->sendStatus == 0)
            service->sent << qMakePair(destination, bytes);
        return service->sendStatus;
    }
    // close is called by the destructor too; the client flag makes a second call leave openClients
    // unchanged.
    void close() override
    {
        if (client)
            --service->openClients;
        client = false;
    }

    // Makes QMidiOut build its sinks on `service`.
    static void install(RecordingService *service)
    {
        MidiSink::setFactory([service] { return std::make_unique<RecordingSink>(service); });
    }

private:
    RecordingService *service;
    bool client = false;
    // -1 until selectDestination is called, so sends made before any selection are recorded with
    // -1.
    int destination = -1;
};
