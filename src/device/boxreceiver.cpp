#include "boxreceiver.h"

#include "settingsrecord.h"
#include "tablestream.h"


#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

enum class Reply { Stream, DownloadSuccess, SettingEnd, Report, Ok, EraseEnd, Model, Version };

struct Marker
{
    Reply reply;
    QByteArrayView text;
};

const QByteArray VersionText = QByteArray::fromHex("aacc0656");

const std::array<Marker, 8> &markers()
{
    static const std::array<Marker, 8> list = {{
        {Reply::Stream, TableStream::StartText},
        {Reply::DownloadSuccess, "download success"},
        {Reply::SettingEnd, SettingsRecord::EndText},
        {Reply::Report, SettingsRecord::ReportText},
        {Reply::Ok, "ok"},
        {Reply::EraseEnd, "ERASE END"},
        {Reply::Model, "ZKQ-"},
        {Reply::Version, VersionText},
    }};
    return list;
}

// Which bytes start some marker, so that most bytes are passed over with one look-up.
const std::array<bool, 256> &firstBytes()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> bytes{};
        for (const Marker &marker : markers())
            bytes[uchar(marker.text.front())] = true;
        return bytes;
    }();
    return table;
}

quint16 bigEndianAt(const char *bytes, qsizetype at)
{
    return quint16(uchar(bytes[at]) << 8 | uchar(bytes[at + 1]));
}

} // namespace

BoxReceiver::BoxReceiver(QObject *parent) : QObject(parent) {}

void BoxReceiver::feed(const QByteArray &bytes, qint64 now)
{
    if (bytes.isEmpty())
        return;
    m_lastByteAt = now;
    m_bytes += bytes;
    ++m_scanDepth;
    scan();
    // A slot may have fed this object again: only the outermost call moves bytes.
    if (--m_scanDepth == 0)
        dropConsumed();
}

// Recognises the replies from m_pos on in the order they came, each byte looked at a
// bounded number of times. Whatever waits for bytes still on their way (a marker's start, a
// report's values, a line's end, a stream) stops the scan there, so the same bytes give the
// same replies however the line cut them. A reply is taken before its signal goes, so a slot
// may feed, reset or time this object again.
void BoxReceiver::scan()
{
    for (;;) {
        if (m_receiving) {
            if (takeStream() == Step::Wait)
                return;
            continue;
        }
        const char *data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        const Marker *found = nullptr;
        bool cut = false;
        qsizetype at = m_pos;
        for (; at < size && !found && !cut; ++at) {
            if (!firstBytes()[uchar(data[at])])
                continue;
            for (const Marker &marker : markers()) {
                if (marker.text.front() != data[at])
                    continue;
                const qsizetype available = size - at;
                const qsizetype length = marker.text.size();
                if (std::memcmp(data + at, marker.text.data(), size_t(qMin(available, length))) != 0)
                    continue;
                if (available >= length) {
                    found = &marker;
                    break;
                }
                cut = true; // the rest of this marker is still on its way
            }
        }
        if (!found) {
            m_pos = cut ? at - 1 : size;
            return;
        }
        m_pos = --at;
        const qsizetype markerSize = found->text.size();
        Step step = Step::Next;
        switch (found->reply) {
        case Reply::Stream:
            m_receiving = true;
            m_awaitingTable = false;
            break;
        case Reply::DownloadSuccess:
            m_pos += markerSize;
            m_awaitingConfirmation = false;
            Q_EMIT downloadSuccess();
            break;
        case Reply::SettingEnd:
            m_pos += markerSize;
            Q_EMIT settingEnd();
            break;
        case Reply::Report: {
            if (size - at < ReportSize)
                return; // the values are still on their way
            m_pos += ReportSize;
            Q_EMIT settingsReported(bigEndianAt(data, at + 19), bigEndianAt(data, at + 21), bigEndianAt(data, at + 23));
            break;
        }
        case Reply::Ok:
            m_pos += markerSize;
            // Only the answer to our own "hello": an "ok" in noise must not start an exchange.
            if (std::exchange(m_awaitingAcceptance, false))
                Q_EMIT accepted();
            break;
        case Reply::EraseEnd:
            m_pos += markerSize;
            Q_EMIT eraseEnd();
            break;
        case Reply::Model:
        case Reply::Version:
            step = takeLine(at, markerSize, found->reply == Reply::Model);
            break;
        }
        if (step == Step::Wait)
            return;
    }
}

// A model or version reply ends with CR LF within MaxLineReply bytes of its marker; a longer
// line is noise, and only its marker is passed over.
BoxReceiver::Step BoxReceiver::takeLine(qsizetype at, qsizetype markerSize, bool model)
{
    const char *data = m_bytes.constData();
    const qsizetype limit = qMin(m_bytes.size(), at + MaxLineReply);
    qsizetype lineEnd = -1;
    for (qsizetype k = at + markerSize; k + 1 < limit && lineEnd < 0; ++k) {
        const void *cr = std::memchr(data + k, '\r', size_t(limit - 1 - k));
        if (!cr)
            break;
        k = static_cast<const char *>(cr) - data;
        if (data[k + 1] == '\n')
            lineEnd = k;
    }
    if (lineEnd < 0) {
        if (m_bytes.size() < at + MaxLineReply)
            return Step::Wait; // the rest of the line is still on its way
        m_pos = at + markerSize;
        return Step::Next;
    }
    // The version text starts at its "V", the last byte of the marker.
    const qsizetype textStart = model ? at : at + markerSize - 1;
    const QString text = QString::fromUtf8(data + textStart, lineEnd - textStart);
    m_pos = lineEnd + 2;
    if (model)
        Q_EMIT modelReply(text);
    else
        Q_EMIT versionReply(text);
    return Step::Next;
}

// The stream starting at m_pos, once all its bytes are here. Every byte is in place before
// the signal goes: a slot that runs an event loop may feed this object again.
BoxReceiver::Step BoxReceiver::takeStream()
{
    const qsizetype at = m_pos;
    if (m_bytes.size() - at < TableStream::Size)
        return Step::Wait;
    m_receiving = false;
    const QByteArrayView stream = QByteArrayView(m_bytes).sliced(at, TableStream::Size);
    const QString fault = TableStream::fault(stream, [this, at] { return recordsSum(at); });
    if (fault.isEmpty()) {
        const QList<QByteArray> records = TableStream::split(stream.toByteArray());
        m_pos = at + TableStream::Size;
        Q_EMIT tableReceived(records);
        return Step::Next;
    }
    // A stream cut short may be followed by a whole one: look for its start among the
    // bytes taken, so that it is not lost with the broken one.
    const std::string_view taken(stream.data() + 1, size_t(stream.size() - 1));
    const size_t next = taken.find(TableStream::StartText);
    m_pos = next == std::string_view::npos ? at + TableStream::Size : at + 1 + qsizetype(next);
    Q_EMIT tableRefused(fault);
    return Step::Next;
}

quint16 BoxReceiver::recordsSum(qsizetype streamAt)
{
    const qsizetype needed = streamAt + TableStream::EndOffset;
    if (m_sums.isEmpty())
        m_sums.append(0);
    // Grown once and filled through a pointer: a stream's sums cost one pass over its bytes,
    // not an append per byte.
    qsizetype from = m_sums.size() - 1;
    if (from < needed) {
        m_sums.resize(needed + 1);
        const char *data = m_bytes.constData();
        quint32 *sums = m_sums.data();
        for (; from < needed; ++from)
            sums[from + 1] = sums[from] + uchar(data[from]);
    }
    return quint16(m_sums.at(needed) - m_sums.at(streamAt + TableStream::HeaderSize));
}

void BoxReceiver::forgetBytes()
{
    m_bytes.clear();
    m_sums.clear();
    m_pos = 0;
}

// Taken bytes leave the front once they are no fewer than those kept, so that moving the kept
// ones costs no more than taking them did.
void BoxReceiver::dropConsumed()
{
    if (m_pos >= m_bytes.size()) {
        forgetBytes();
    } else if (m_pos > 0 && m_pos >= m_bytes.size() - m_pos) {
        m_bytes.remove(0, m_pos);
        m_sums.clear();
        m_pos = 0;
    }
}

void BoxReceiver::tick(qint64 now)
{
    if (m_awaitingAcceptance && now - m_helloAt >= TimeOuts::Acceptance) {
        m_awaitingAcceptance = false;
        Q_EMIT timedOut(TimeOut::Acceptance);
    }
    if (m_receiving && now - m_lastByteAt >= TimeOuts::StreamGap) {
        m_receiving = false;
        forgetBytes();
        Q_EMIT timedOut(TimeOut::StreamGap);
    }
    // A reply cut off and never completed is forgotten, so it cannot swallow what comes next.
    if (!m_receiving && now - m_lastByteAt >= TimeOuts::StreamGap)
        forgetBytes();
    if (m_awaitingTable && !m_receiving && now - m_requestAt >= TimeOuts::TableStart) {
        m_awaitingTable = false;
        Q_EMIT timedOut(TimeOut::TableStart);
    }
    if (m_awaitingConfirmation && now - m_setAt >= TimeOuts::Confirmation) {
        m_awaitingConfirmation = false;
        Q_EMIT timedOut(TimeOut::Confirmation);
    }
}

void BoxReceiver::helloSent(qint64 now)
{
    m_awaitingAcceptance = true;
    m_helloAt = now;
}

void BoxReceiver::tableRequested(qint64 now)
{
    m_awaitingTable = true;
    m_requestAt = now;
}

void BoxReceiver::tableSent(qint64 now)
{
    m_awaitingConfirmation = true;
    m_setAt = now;
}

void BoxReceiver::reset()
{
    forgetBytes();
    m_receiving = false;
    m_awaitingAcceptance = false;
    m_awaitingTable = false;
    m_awaitingConfirmation = false;
}

BoxReceiver::Exchange BoxReceiver::pendingExchange() const
{
    if (m_awaitingConfirmation)
        return Exchange::Set;
    if (m_receiving || m_awaitingTable)
        return Exchange::Read;
    if (m_awaitingAcceptance)
        return Exchange::Connect;
    return Exchange::None;
}

bool BoxReceiver::receivingTable() const
{
    return m_receiving;
}

QByteArray BoxReceiver::streamSoFar() const
{
    return m_receiving ? m_bytes.mid(m_pos) : QByteArray();
}

qsizetype BoxReceiver::heldBytes() const
{
    return m_bytes.size() - m_pos;
}
