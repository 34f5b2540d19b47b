/*
 * Keeps the state of one image's trip to the box. load checks and stores the image, eraseSent and
 * eraseReported carry the erase handshake, and start plus repeated step calls write it in
 * ChunkSize pieces at the pace delayToNextStep sets. Calls must come in that order: canStart turns
 * true only after eraseReported, and stop, reached on failure or finish, clears the erase state so
 * each transfer needs a fresh erase.
 */
#include "upgradetransfer.h"

#include "firmwareinfo.h"

#include <QtGlobal>

UpgradeTransfer::Load UpgradeTransfer::load(const QByteArray &image, bool automatic)
{
    if (m_running)
        return Load::Busy;
    // Erasing the box and then sending nothing would leave it without firmware.
    if (image.isEmpty())
        return Load::Empty;
    if (image.size() > FirmwareInfo::MaxImageSize)
        return Load::TooLarge;
    firmwareImage = image;
    // A new image voids any erase done or asked for an earlier one.
    eraseFinished = false;
    m_eraseRequested = false;
    autoUpgrade = automatic;
    return Load::Accepted;
}

void UpgradeTransfer::eraseSent()
{
    if (!m_running && !firmwareImage.isEmpty())
        m_eraseRequested = true;
}

bool UpgradeTransfer::eraseReported()
{
    if (!m_eraseRequested || m_running)
        return false;
    m_eraseRequested = false;
    eraseFinished = true;
    if (!autoUpgrade)
        return false;
    autoUpgrade = false;
    return true;
}

bool UpgradeTransfer::canStart() const
{
    return eraseFinished && !m_running && !firmwareImage.isEmpty();
}

void UpgradeTransfer::forget()
{
    if (m_running)
        return;
    stop();
    firmwareImage.clear();
}

void UpgradeTransfer::start(qint64 nowMs)
{
    bytesSent = 0;
    currentChunk = firmwareImage.left(ChunkSize);
    m_running = true;
    m_startedAtMs = nowMs;
    m_steps = 0;
}

UpgradeTransfer::Step UpgradeTransfer::step(const Writer &write)
{
    if (!m_running)
        return Step::Idle;
    ++m_steps;
    if (!currentChunk.isEmpty()) {
        const qint64 written = write(currentChunk);
        if (written < 0) {
            stop();
            return Step::Failed;
        }
        // bytesSent grows by what write took, and takeNextChunk slices from there, so a short
        // write resends the rest: 64 bytes taken as 40 make the next chunk start at byte 40.
        bytesSent += int(written);
    }
    takeNextChunk();
    if (bytesSent < firmwareImage.size())
        return Step::Sent;
    stop();
    return Step::Finished;
}

int UpgradeTransfer::delayToNextStep(qint64 nowMs)
{
    // Started at 1000 with 5 steps, due is 1050: at 1045 the wait is 5. At 1200 the tick is 150
    // late, more than 100, so the base moves to 1150 and the wait is 0.
    const qint64 due = m_startedAtMs + m_steps * ChunkIntervalMs;
    if (nowMs - due > MaxCatchUp * ChunkIntervalMs) {
        m_startedAtMs = nowMs - m_steps * ChunkIntervalMs;
        return 0;
    }
    return int(qBound(qint64(0), due - nowMs, qint64(ChunkIntervalMs)));
}

int UpgradeTransfer::progress() const
{
    if (!m_running || firmwareImage.isEmpty())
        return 0;
    const double x = double(bytesSent) / double(firmwareImage.size()) * 100.0;
    // Rounds a nearly finished bar up, so the last chunk shows a full bar instead of 99.
    if (x > 98.0 && x < 100.0)
        return 100;
    return int(x);
}

void UpgradeTransfer::takeNextChunk()
{
    currentChunk = firmwareImage.mid(bytesSent, qMin<qsizetype>(ChunkSize, firmwareImage.size() - bytesSent));
}

void UpgradeTransfer::stop()
{
    // Whatever happened, the flash now holds part of an image: the next transfer needs an
    // erase of its own.
    m_running = false;
    eraseFinished = false;
    m_eraseRequested = false;
    autoUpgrade = false;
    bytesSent = 0;
    currentChunk.clear();
}
