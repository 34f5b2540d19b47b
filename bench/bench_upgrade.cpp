// Times a firmware transfer of a 64 KiB image to the simulated box in upgrade mode over a
// pseudo-terminal, as a ratio to the pace of one 64-byte chunk every 10 ms (10.24 s).
#include "benchsupport.h"
#include "downloadserver.h"
#include "messages.h"
#include "ptybox.h"
#include "upgrade_dialog.h"
#include "upgradetransfer.h"
#include "widget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

constexpr int ImageSize = 64 * 1024;
// 65536 / 64 gives 1024 chunks, and at 10 ms each that is 10.24 s; the division is integer before
// the conversion.
constexpr double PaceSeconds = double(ImageSize / UpgradeTransfer::ChunkSize) * UpgradeTransfer::ChunkIntervalMs / 1000.0;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // Nothing leaves this machine: the update checks find a closed local port.
    DownloadServer::setTestServer(QStringLiteral("127.0.0.1"), 1, {});

    QByteArray image(ImageSize, '\0');
    for (int i = 0; i < ImageSize; ++i)
        image[i] = char(i * 13 + (i >> 9));
    const QString path = dir.filePath(QStringLiteral("bench.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        qFatal("cannot write the image");
    file.close();

    bool succeeded = false;
    Messages::setFileAnswerer([&](const Messages::FileRequest &) { return path; });
    // A box titled "upgrade" marks success; the titles " " and "No Update" are let through, and
    // any other stops the run.
    Messages::setBoxAnswerer([&](const Messages::Box &box) {
        if (box.title == QLatin1String("upgrade"))
            succeeded = true;
        else if (box.title != QLatin1String(" ") && box.title != QLatin1String("No Update"))
            qFatal("benchmark stopped by a message box: %s / %s", qPrintable(box.title), qPrintable(box.text));
        return 0;
    });

    PtyBox box;
    box.protocol().setUpgradeMode(true);
    if (!box.start())
        qFatal("no pseudo-terminal");
    Widget window;
    upgrade_Dialog *dialog = window.upgradeDialog();
    const QString name = QString::fromLatin1(PtyBox::UpgradeModeName);
    // The pseudo-terminal is listed under a fixed name so the setup can pick it from the dialog's
    // device list.
    dialog->addFixedDevice(name, box.portName());

    // Only the second step is timed; the first, per run, reopens the dialog, selects the box,
    // waits up to 5 s for a hardware version, then up to 5 s for the erase.
    const double ms = medianMs(
        3,
        [&] {
            succeeded = false;
            // Clearing both flags makes the waits below see this run's answers, not the previous
            // run's.
            dialog->hardwareVersion.clear();
            // The box is powered on again after each upgrade.
            box.protocol().setUpgradeMode(false);
            box.protocol().setUpgradeMode(true);
            window.show_ug_dlg_Dialog();
            auto *devices = dialog->findChild<QComboBox *>(QStringLiteral("comboBox"));
            devices->setCurrentIndex(devices->findText(name));
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            if (!waitFor([&] { return !dialog->hardwareVersion.isEmpty(); }, 5000))
                qFatal("the box did not answer");
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton_3"))->click();
            if (!waitFor([&] { return dialog->transfer.eraseFinished; }, 5000))
                qFatal("the box did not report the erase");
        },
        [&] {
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton_4"))->click();
            if (!waitFor([&] { return succeeded && box.protocol().receivedImage().size() == ImageSize; }, 60000))
                qFatal("the transfer did not finish");
        });
    // Only the image from the last run is compared.
    if (box.protocol().receivedImage() != image)
        qFatal("the box received a different image");
    // The ratio is the median over the pace, so a 10.5 s median prints 10.5 / 10.24 = 1.025.
    QTextStream(stdout) << QStringLiteral("upgrade: 64 KiB image over a pty: median %1 s, ratio to the 10 ms pace (%2 s) %3\n")
                               .arg(ms / 1000.0, 0, 'f', 3)
                               .arg(PaceSeconds, 0, 'f', 2)
                               .arg(ms / 1000.0 / PaceSeconds, 0, 'f', 3);
    return 0;
}
