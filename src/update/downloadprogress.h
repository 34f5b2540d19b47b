// A download's progress on a progress bar: percent when the server told the size, otherwise
// the amount received so far.
#pragma once

#include <QtGlobal>

class QProgressBar;

namespace DownloadProgress {

void show(QProgressBar *bar, qint64 received, qint64 total);
// Back to 0 %, for the next download or transfer.
void reset(QProgressBar *bar);

} // namespace DownloadProgress
