/*
 * Builds the busy notice's message box on first use, and later hides it and rewinds the first
 * progress bar found among its children to zero.
 */
#include "busynotice.h"

#include "messages.h"

#include <QProgressBar>

QMessageBox *BusyNotice::get()
{
    if (!m_box)
        m_box = Messages::notice(QStringLiteral("Warning"), QStringLiteral("Data is being sent..."));
    return m_box.get();
}

void BusyNotice::reset()
{
    if (!m_box)
        return;
    m_box->hide();
    if (auto *bar = m_box->findChild<QProgressBar *>())
        bar->setValue(0);
}
