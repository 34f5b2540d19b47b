// The status line at the bottom of the main window: the link to the box, the file and its
// saved state, the rules in use out of 3072 and the progress of a Read or a Set.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

class StatusLine : public QWidget
{
    Q_OBJECT
public:
    // What the line shows, asked for at each refresh. The owner calls refresh() on the
    // events that change them: nothing polls.
    struct Sources
    {
        std::function<QString()> link;         // "Not connected" or the box and its port
        std::function<QString()> file;         // the file name and its saved state
        std::function<int()> rulesInUse;
        // The running Read or Set and how far it is (0..100); empty text when none runs.
        std::function<QPair<QString, int>()> progress;
    };

    explicit StatusLine(QWidget *parent = nullptr);
    void setSources(Sources sources);

    QLabel *linkLabel = nullptr;
    QLabel *fileLabel = nullptr;
    QLabel *rulesLabel = nullptr;
    QLabel *checkLabel = nullptr;
    QProgressBar *progressBar = nullptr;

public Q_SLOTS:
    void refresh();
    // For changes that come many to a turn of the event loop (rule edits): one refresh after them.
    void refreshSoon();
    void setCheckSummary(const QString &text);

private:
    Sources m_sources;
    bool m_refreshQueued = false;
};
