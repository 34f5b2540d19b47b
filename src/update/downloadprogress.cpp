#include "downloadprogress.h"

#include <QLocale>
#include <QProgressBar>

namespace DownloadProgress {

void show(QProgressBar *bar, qint64 received, qint64 total)
{
    if (total > 0) {
        bar->setFormat(QStringLiteral("%p%"));
        bar->setValue(int(qBound(qint64(0), received * 100 / total, qint64(100))));
        return;
    }
    // Without a total a percentage would sit at 0 while the bytes arrive.
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%1 received").arg(QLocale().formattedDataSize(received, 1)));
}

void reset(QProgressBar *bar)
{
    bar->setFormat(QStringLiteral("%p%"));
    bar->setValue(0);
}

} // namespace DownloadProgress
