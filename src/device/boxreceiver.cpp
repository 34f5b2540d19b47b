#include "boxreceiver.h"

#include "settingsrecord.h"
#include "tablestream.h"


#include <array>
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

// Everything shorter than the longest marker may be the start of one cut by the line.
constexpr qsizetype KeptTail = sizeof(TableStream::StartText) - 2;

quint16 bigEndianAt(const QByteArray &bytes, qsizetype at)
{
    return quint16(uchar(bytes.at(at)) << 8 | uchar(bytes.at(at + 1)));
}

} // namespace

BoxReceiver::BoxReceiver(QObject *parent) : QObject(parent) {}

void BoxReceiver::feed(const QByteArray &bytes, qint64 now)
{
    if (bytes.isEmpty())
        return;
    m_lastByteAt = now;
    if (m_receiving)
        takeStreamBytes(bytes);
    else
        m_text += bytes;
    scan();
}

// Recognises the replies in m_text in the order they came. A reply is taken out before its
// signal goes, so a slot may feed, reset or time this object again.
void BoxReceiver::scan()
{
    while (!m_receiving) {
        qsizetype at = -1;
        const Marker *found = nullptr;
        for (const Marker &marker : markers()) {
            const qsizetype pos = m_text.indexOf(marker.text);
            if (pos >= 0 && (at < 0 || pos < at)) {
                at = pos;
                found = &marker;
            }
        }
        if (!found) {
            if (m_text.size() > KeptTail)
                m_text.remove(0, m_text.size() - KeptTail);
            return;
        }
        m_text.remove(0, at);
        const qsizetype markerSize = found->text.size();
        switch (found->reply) {
        case Reply::Stream: {
            m_receiving = true;
            m_awaitingTable = false;
            m_stream.clear();
            takeStreamBytes(std::exchange(m_text, {}));
            break;
        }
        case Reply::DownloadSuccess:
            m_text.remove(0, markerSize);
            m_awaitingConfirmation = false;
            Q_EMIT downloadSuccess();
            break;
        case Reply::SettingEnd:
            m_text.remove(0, markerSize);
            Q_EMIT settingEnd();
            break;
        case Reply::Report: {
            if (m_text.size() < ReportSize)
                return; // the values are still on their way
            const QByteArray report = m_text.left(ReportSize);
            m_text.remove(0, ReportSize);
            Q_EMIT settingsReported(bigEndianAt(report, 19), bigEndianAt(report, 21), bigEndianAt(report, 23));
            break;
        }
        case Reply::Ok:
            m_text.remove(0, markerSize);
            // Only the answer to our own "hello": an "ok" in noise must not start an exchange.
            if (std::exchange(m_awaitingAcceptance, false))
                Q_EMIT accepted();
            break;
        case Reply::EraseEnd:
            m_text.remove(0, markerSize);
            Q_EMIT eraseEnd();
            break;
        case Reply::Model:
        case Reply::Version: {
            const qsizetype lineEnd = m_text.indexOf("\r\n", markerSize);
            if (lineEnd < 0) {
                if (m_text.size() <= MaxLineReply)
                    return; // the rest of the line is still on its way
                m_text.remove(0, markerSize);
                break;
            }
            // The version text starts at its "V", the last byte of the marker.
            const qsizetype textStart = found->reply == Reply::Model ? 0 : markerSize - 1;
            const QString text = QString::fromUtf8(m_text.mid(textStart, lineEnd - textStart));
            m_text.remove(0, lineEnd + 2);
            if (found->reply == Reply::Model)
                Q_EMIT modelReply(text);
            else
                Q_EMIT versionReply(text);
            break;
        }
        }
    }
}

void BoxReceiver::takeStreamBytes(const QByteArray &bytes)
{
    const qsizetype wanted = TableStream::Size - m_stream.size();
    m_stream += bytes.left(wanted);
    if (m_stream.size() == TableStream::Size)
        finishStream(bytes.mid(wanted));
}

// `rest` is what followed the stream in the same read. Every byte is in place before the
// signal goes: a slot that runs an event loop may feed this object again.
void BoxReceiver::finishStream(const QByteArray &rest)
{
    m_receiving = false;
    const QByteArray stream = std::exchange(m_stream, {});
    const QString fault = TableStream::fault(stream);
    if (fault.isEmpty()) {
        m_text = rest;
        Q_EMIT tableReceived(TableStream::split(stream));
        return;
    }
    // A stream cut short may be followed by a whole one: look for its start among the
    // bytes taken so far, so that it is not lost with the broken one.
    const qsizetype next = stream.indexOf(TableStream::StartText, 1);
    m_text = next >= 0 ? stream.mid(next) + rest : rest;
    Q_EMIT tableRefused(fault);
}

void BoxReceiver::tick(qint64 now)
{
    if (m_awaitingAcceptance && now - m_helloAt >= TimeOuts::Acceptance) {
        m_awaitingAcceptance = false;
        Q_EMIT timedOut(TimeOut::Acceptance);
    }
    if (m_receiving && now - m_lastByteAt >= TimeOuts::StreamGap) {
        m_receiving = false;
        m_stream.clear();
        Q_EMIT timedOut(TimeOut::StreamGap);
    }
    // A reply cut off and never completed is forgotten, so it cannot swallow what comes next.
    if (!m_receiving && now - m_lastByteAt >= TimeOuts::StreamGap)
        m_text.clear();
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
    m_text.clear();
    m_stream.clear();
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
    return m_stream;
}

qsizetype BoxReceiver::heldBytes() const
{
    return m_text.size() + m_stream.size();
}
