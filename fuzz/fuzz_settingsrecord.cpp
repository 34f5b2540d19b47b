// Settings records and reports: a record encodes its id and value where the box reads them,
// a report anywhere in the box's bytes gives its three values in any cuts, and a block of
// any bytes is read without harm.
#include "boxreceiver.h"
#include "fuzzinput.h"
#include "settingsrecord.h"

#include <cstdlib>

namespace {

quint16 bigEndianAt(const QByteArray &bytes, qsizetype at)
{
    return quint16(uchar(bytes.at(at)) << 8 | uchar(bytes.at(at + 1)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int id = 1 + input.take(4);
    const quint16 value = quint16(input.take(65536));
    const QByteArray record = SettingsRecord::encode(id, value);
    if (record.size() != SettingsRecord::Size || record.at(0) != 0 || record.at(1) != id
        || bigEndianAt(record, 4) != value || bigEndianAt(record, 2) != (value >> 8) + (value & 0xFF))
        std::abort();

    const quint16 values[3] = {quint16(input.take(65536)), quint16(input.take(65536)), quint16(input.take(65536))};
    const int cut = input.take(BoxReceiver::ReportSize + 1);
    const QByteArray rest = input.rest();
    (void)SettingsRecord::parseReport(rest);
    for (const QString &text : SettingsRecord::breakTimeItems() + SettingsRecord::markAfterBreakItems())
        (void)SettingsRecord::valueOf(id, text);
    (void)SettingsRecord::coefficientFactor(value);

    // A report after noise that starts no reply, cut where the input says.
    QByteArray noise = rest;
    noise.replace('s', 'x').replace('d', 'x').replace('Z', 'x').replace('\xAA', 'x');
    QByteArray report = QByteArray(SettingsRecord::ReportText) + QByteArray(4, '\0');
    for (const quint16 v : values)
        report += char(v >> 8), report += char(v & 0xFF);
    const auto parsed = SettingsRecord::parseReport(report);
    if (!parsed || parsed->breakTime != values[0] || parsed->markAfterBreak != values[1]
        || parsed->coefficientCode != values[2])
        std::abort();
    const QByteArray line = noise + report;
    BoxReceiver receiver;
    QList<quint16> got;
    QObject::connect(&receiver, &BoxReceiver::settingsReported, [&](int a, int b, int c) {
        got << quint16(a) << quint16(b) << quint16(c);
    });
    receiver.feed(line.left(noise.size() + cut), 0);
    receiver.feed(line.mid(noise.size() + cut), 0);
    if (got != QList<quint16>{values[0], values[1], values[2]})
        std::abort();
    return 0;
}
