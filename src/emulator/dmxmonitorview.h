// The DMX monitor's window: the 1024 DMX channels in two blocks of 512, each cell with its
// number, its name and its value as a bar, painted by hand in one scrolling widget.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPixmap>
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
    // Cells share the width out, none narrower than this.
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
    // After an event or a fade tick: a frame follows within FrameMs. Nothing runs while idle.
    void scheduleFrame();
    // Paints what lies in `area` (viewport coordinates) at the current scroll position.
    void paintArea(QPainter *painter, const QRect &area);

    int columns() const;
    int cellWidth() const;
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
    // Text is what a frame costs most: each cell's number and name and each value are
    // drawn once into a picture and then only copied.
    const QPixmap &nameLine(int channel, bool driven);
    const QPixmap &valueText(int value, bool driven);

    DmxMonitor *monitor;
    QStringList aliases;
    QList<QPixmap> nameLines;       // per channel 1..1024, made when first painted
    QList<qint8> nameLineDriven;    // the driven state each was made for; -1 for none made
    int nameLineWidth = 0;
    std::array<QPixmap, 512> values; // value 0..255, then the same dimmed
};
