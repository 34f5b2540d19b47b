// The DMX monitor's window: the 1024 DMX channels in two blocks of 512, each cell with its
// number, its name and its value as a bar, painted by hand in one scrolling widget.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QStaticText>
#include <QStringList>

#include <array>

class DmxMonitor;
class QTimer;

class DmxMonitorView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int Channels = 1024;
    static constexpr int BlockChannels = 512;
    static constexpr int CellWidth = 104;
    static constexpr int CellHeight = 38;
    static constexpr int HeaderHeight = 26;
    static constexpr int Margin = 6;
    // At most 60 repaints a second.
    static constexpr int FrameMs = 17;

    explicit DmxMonitorView(DmxMonitor *monitor, QWidget *parent = nullptr);

    // Entry i names DMX channel i + 1.
    void setAliases(const QStringList &aliases);
    QString alias(int channel) const;

    // Repaints when a value changed since the last call; the frame timer calls it.
    bool pollChanges();
    // Paints what lies in `area` (viewport coordinates) at the current scroll position.
    void paintArea(QPainter *painter, const QRect &area);

    int columns() const;
    int blockHeight() const;
    int contentHeight() const;
    // The cell of channel 1..1024 in content coordinates (scrolling not applied).
    QRect cellRect(int channel) const;
    // The channel under a content position; 0 for none.
    int channelAt(const QPoint &contentPos) const;

    QTimer *frameTimer = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollRange();
    void paintCell(QPainter *painter, int channel, const QRect &cell);
    const QStaticText &aliasText(int channel);

    DmxMonitor *monitor;
    QStringList aliases;
    QList<QStaticText> numberTexts;          // per channel 1..1024
    QList<QStaticText> aliasTexts;           // per channel, elided to the cell; built when first painted
    QList<bool> aliasReady;
    std::array<QStaticText, 256> valueTexts; // per value 0..255
};
