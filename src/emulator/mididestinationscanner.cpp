#include "mididestinationscanner.h"

#include "midisink.h"

MidiDestinationScanner::MidiDestinationScanner() = default;

MidiDestinationScanner::~MidiDestinationScanner()
{
    release();
}

QMap<QString, QString> MidiDestinationScanner::scan()
{
    if (!sink)
        sink = MidiSink::create();
    QMap<QString, QString> list;
    // The service lists its destinations as they are now at every call, so one client
    // sees destinations added since it was opened.
    const QMap<int, QString> names = sink->destinations();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        list.insert(QString::number(it.key()), it.value());
    return list;
}

void MidiDestinationScanner::release()
{
    if (!sink)
        return;
    sink->close();
    sink.reset();
}
