// Linked into every test of the windows: the start-up update check of each main window
// goes to a closed port on this machine, never out to the network.
#include "downloadserver.h"

#include <QCoreApplication>

namespace {

void keepUpdateChecksLocal()
{
    DownloadServer::setTestServer(QStringLiteral("127.0.0.1"), 1, {});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepUpdateChecksLocal)
