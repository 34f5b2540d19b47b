// One firmware image on its way to the box: loading, the erase handshake, the paced chunks.
#pragma once

#include <QByteArray>

#include <functional>

class UpgradeTransfer
{
public:
    static constexpr int ChunkSize = 64;
    static constexpr int ChunkIntervalMs = 10;
    static constexpr int MaxCatchUp = 10;

    enum class Load { Accepted, Empty, TooLarge, Busy };
    enum class Step { Idle, Sent, Finished, Failed };

    // Writes one chunk; the number of bytes taken, negative on a failed write.
    using Writer = std::function<qint64(const QByteArray &)>;

    // Replaces the image unless a transfer runs or the image could not be firmware. A
    // downloaded image (`automatic`) starts by itself once its erase is reported.
    Load load(const QByteArray &image, bool automatic);
    // The erase command for the current image went out.
    void eraseSent();
    // The box reported "ERASE END"; true when the transfer should start now. A report with
    // no erase of the current image pending is ignored: it does not vouch for this image.
    bool eraseReported();

    // An erase of the current image went out and its report has not come yet.
    bool erasePending() const { return m_eraseRequested && !m_running; }
    // "Upgrade" may start: the box reported the erase of this very image and nothing runs.
    bool canStart() const;
    // The box was let go: its erase state and the image loaded for it count no more.
    // Ignored while a transfer runs.
    void forget();
    void start(qint64 nowMs);
    // One tick: writes the next chunk through `write`.
    Step step(const Writer &write);
    // How long to wait before the next step: chunks keep a steady pace from the start, so
    // the time taken by writing does not add up over a long image. A late tick is made up,
    // but a stall of more than MaxCatchUp intervals is not made up with a burst of chunks:
    // the pace starts again from now.
    int delayToNextStep(qint64 nowMs);

    bool running() const { return m_running; }
    // Percent shown by the progress bar; 98 < x < 100 shows 100.
    int progress() const;

    QByteArray firmwareImage;
    bool eraseFinished = false;
    bool autoUpgrade = false;
    int bytesSent = 0;
    QByteArray currentChunk;

private:
    void stop();
    void takeNextChunk();

    bool m_eraseRequested = false;
    bool m_running = false;
    qint64 m_startedAtMs = 0;
    qint64 m_steps = 0;
};
