/*
 * Paints the monitor's 1024 channels in two stacked blocks of 512, each under a header, in as many
 * columns as the viewport width allows. columns(), cellWidth() and blockHeight() give the geometry
 * that cellRect(), channelAt() and paintArea() share, so positions agree after any resize.
 * Repaints are pulled: scheduleFrame() starts a single-shot timer whose pollChanges() repaints
 * only if the monitor's changed flag was set. Name lines and value digits are cached as pixmaps.
 */
#include "dmxmonitorview.h"

#include "dmxmonitor.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

const QColor background(0x1a, 0x1a, 0x1a);
const QColor header(0x2a, 0x2a, 0x2a);
const QColor drivenCell(0x33, 0x33, 0x33);
const QColor idleCell(0x22, 0x22, 0x22);
const QColor drivenText(Qt::white);
const QColor drivenName(0xc8, 0xc8, 0xc8);
const QColor idleText(0x5c, 0x5c, 0x5c);
const QColor bar(50, 205, 50);
const QColor idleBar(0x2e, 0x4a, 0x2e);
const QColor barGroove(0x14, 0x14, 0x14);

constexpr int Pad = 4;
constexpr int BarHeight = 14;
constexpr int LineHeight = 15;

} // namespace

DmxMonitorView::DmxMonitorView(DmxMonitor *monitor, QWidget *parent)
    : QAbstractScrollArea(parent), monitor(monitor), nameLines(Channels + 1), nameLineDriven(Channels + 1, -1)
{
    setObjectName(QStringLiteral("dmxMonitorView"));
    setWindowTitle(QStringLiteral("DMX Monitor"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    resize(16 * CellWidth + 2 * Margin + 20, 640);

    // Single-shot, so a burst of scheduleFrame() calls while it runs yields one poll FrameMs
    // later.
    frameTimer = new QTimer(this);
    frameTimer->setSingleShot(true);
    frameTimer->setInterval(FrameMs);
    connect(frameTimer, &QTimer::timeout, this, &DmxMonitorView::pollChanges);
}

void DmxMonitorView::setAliases(const QStringList &list)
{
    if (list == aliases)
        return;
    aliases = list;
    nameLineDriven.fill(-1);
    viewport()->update();
}

QString DmxMonitorView::alias(int channel) const
{
    // QStringList::value gives an empty string for an index out of range, so a channel without an
    // entry has no name.
    return aliases.value(channel - 1).trimmed();
}

bool DmxMonitorView::pollChanges()
{
    if (!monitor->takeChanged())
        return false;
    viewport()->update();
    return true;
}

void DmxMonitorView::scheduleFrame()
{
    if (isVisible() && !frameTimer->isActive())
        frameTimer->start();
}

int DmxMonitorView::columns() const
{
    // Example: a 430-pixel viewport gives (430 - 12) / 104 = 4 columns; at least one even when
    // narrower than a cell.
    return std::max(1, (viewport()->width() - 2 * Margin) / CellWidth);
}

int DmxMonitorView::cellWidth() const
{
    // Spare width is shared out: at 600 pixels, 588 / 104 = 5 columns of 588 / 5 = 117 pixels
    // each.
    return std::max(CellWidth, (viewport()->width() - 2 * Margin) / columns());
}

int DmxMonitorView::blockHeight() const
{
    // Rows round up: with 4 columns, 512 channels take 128 rows, so a block is 26 + 128 * 38 + 6 =
    // 4896 pixels high.
    const int rows = (BlockChannels + columns() - 1) / columns();
    return HeaderHeight + rows * CellHeight + Margin;
}

int DmxMonitorView::contentHeight() const
{
    return 2 * blockHeight();
}

QRect DmxMonitorView::cellRect(int channel) const
{
    if (channel < 1 || channel > Channels)
        return {};
    // Channel 513 is block 1, index 0, so it sits at the top left of the second block.
    const int block = (channel - 1) / BlockChannels;
    const int i = (channel - 1) % BlockChannels;
    const int cols = columns();
    const int width = cellWidth();
    return QRect(Margin + (i % cols) * width, block * blockHeight() + HeaderHeight + (i / cols) * CellHeight, width,
                 CellHeight);
}

int DmxMonitorView::channelAt(const QPoint &pos) const
{
    const int block = pos.y() / blockHeight();
    const int y = pos.y() - block * blockHeight() - HeaderHeight;
    const int x = pos.x() - Margin;
    const int cols = columns();
    const int width = cellWidth();
    // The strip right of the last column, left over by integer division, and anything past the
    // second block belong to no channel.
    if (block < 0 || block > 1 || y < 0 || x < 0 || x >= cols * width)
        return 0;
    const int i = (y / CellHeight) * cols + x / width;
    // The last row of a block can be partial; a point past index 511 there gives 0.
    return i < BlockChannels ? block * BlockChannels + i + 1 : 0;
}

const QPixmap &DmxMonitorView::nameLine(int channel, bool driven)
{
    // A new cell width invalidates every cached line, since each is made one cell wide.
    if (nameLineWidth != cellWidth()) {
        nameLineWidth = cellWidth();
        nameLineDriven.fill(-1);
    }
    // qint8(driven) is 0 or 1, so an unmade line's -1 always differs, and a change of driven state
    // redraws the line.
    if (nameLineDriven.at(channel) != qint8(driven)) {
        QPixmap line(nameLineWidth - 2, LineHeight);
        line.fill(driven ? drivenCell : idleCell);
        QPainter painter(&line);
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const int numberWidth = metrics.horizontalAdvance(QStringLiteral("0000 "));
        painter.setPen(driven ? drivenText : idleText);
        painter.drawText(QRect(Pad, 0, numberWidth, LineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(channel));
        painter.setPen(driven ? drivenName : idleText);
        const int room = line.width() - Pad - numberWidth - Pad;
        painter.drawText(QRect(Pad + numberWidth, 0, room, LineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(alias(channel), Qt::ElideRight, room));
        painter.end();
        nameLines[channel] = line;
        nameLineDriven[channel] = qint8(driven);
    }
    return nameLines.at(channel);
}

const QPixmap &DmxMonitorView::valueText(int value, bool driven)
{
    // Driven values use slots 0..255 and dimmed ones 256..511; each picture is made on first use
    // and kept.
    QPixmap &text = values[value + (driven ? 0 : 256)];
    if (text.isNull()) {
        const QFontMetrics metrics(font());
        const QString digits = QString::number(value);
        text = QPixmap(metrics.horizontalAdvance(digits) + 2, BarHeight);
        text.fill(Qt::transparent);
        QPainter painter(&text);
        painter.setFont(font());
        painter.setPen(driven ? drivenText : idleText);
        painter.drawText(text.rect(), Qt::AlignCenter, digits);
    }
    return text;
}

void DmxMonitorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    paintArea(&painter, event->rect());
}

void DmxMonitorView::paintArea(QPainter *painter, const QRect &area)
{
    const int top = verticalScrollBar()->value();
    painter->fillRect(area, background);
    painter->setFont(font());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // area is in viewport coordinates; shifted by the scroll position it compares with header and
    // cell positions in content coordinates.
    const QRect content = area.translated(0, top);
    const int cols = columns();
    for (int block = 0; block < 2; ++block) {
        const int blockTop = block * blockHeight();
        const QRect head(0, blockTop, viewport()->width(), HeaderHeight);
        if (head.intersects(content)) {
            painter->fillRect(head.translated(0, -top), header);
            painter->setPen(drivenText);
            const int first = block * BlockChannels + 1;
            painter->drawText(head.translated(0, -top).adjusted(Margin + Pad, 0, 0, 0), Qt::AlignVCenter,
                              QStringLiteral("DMX output %1: channels %2-%3")
                                  .arg(block + 1)
                                  .arg(first)
                                  .arg(first + BlockChannels - 1));
        }
        // Only the rows that meet the area are painted.
        const int rowsTop = blockTop + HeaderHeight;
        const int firstRow = std::max(0, (content.top() - rowsTop) / CellHeight);
        // Clamped to the block's last row, so an area reaching into the next block paints no rows
        // past this block's end.
        const int lastRow = std::min((BlockChannels - 1) / cols, (content.bottom() - rowsTop) / CellHeight);
        // An area ending above this block's rows paints none of them; its header check has already
        // run.
        if (content.bottom() < rowsTop)
            continue;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = 0; col < cols; ++col) {
                const int i = row * cols + col;
                if (i >= BlockChannels)
                    break;
                const int channel = block * BlockChannels + i + 1;
                const QRect cell = cellRect(channel).translated(0, -top);
                if (cell.intersects(area))
                    paintCell(painter, channel, cell);
            }
        }
    }
}

void DmxMonitorView::paintCell(QPainter *painter, int channel, const QRect &cell)
{
    const bool driven = monitor->isDriven(channel);
    // A value outside 0..255 would index past the 512 cached digit pictures, so it is clamped
    // first.
    const int value = std::clamp(monitor->value(channel), 0, 255);
    const QRect box = cell.adjusted(1, 1, -1, -1);
    painter->fillRect(box, driven ? drivenCell : idleCell);
    painter->drawPixmap(box.left(), box.top() + 2, nameLine(channel, driven));

    const QRect groove(box.left() + Pad, box.bottom() - Pad - BarHeight + 1, box.width() - 2 * Pad, BarHeight);
    painter->fillRect(groove, barGroove);
    // The bar fills value / 255 of the groove: 128 in an 88-pixel groove fills 88 * 128 / 255 = 44
    // pixels.
    if (value > 0)
        painter->fillRect(QRect(groove.left(), groove.top(), groove.width() * value / 255, groove.height()),
                          driven ? bar : idleBar);
    const QPixmap &text = valueText(value, driven);
    painter->drawPixmap(groove.right() - text.width() - 1, groove.top(), text);
}

void DmxMonitorView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Content height follows the column count, which follows the width, so a resize changes the
    // scroll range.
    updateScrollRange();
}

void DmxMonitorView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    // Values changed while it was closed show at once.
    pollChanges();
}

void DmxMonitorView::hideEvent(QHideEvent *event)
{
    frameTimer->stop();
    QAbstractScrollArea::hideEvent(event);
}

void DmxMonitorView::scrollContentsBy(int, int)
{
    // paintArea() reads the scroll position itself, so the deltas are unused and the whole
    // viewport is redrawn.
    viewport()->update();
}

bool DmxMonitorView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tooltip's viewport position is shifted by the scroll offset into content coordinates
        // for channelAt().
        const int channel = channelAt(help->pos() + QPoint(0, verticalScrollBar()->value()));
        if (channel == 0) {
            QToolTip::hideText();
            return true;
        }
        QString text = QStringLiteral("DMX %1").arg(channel);
        if (!alias(channel).isEmpty())
            text += QStringLiteral(" - ") + alias(channel);
        text += QStringLiteral(": %1").arg(monitor->value(channel));
        if (!monitor->isDriven(channel))
            text += QStringLiteral(" (no rule)");
        QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DmxMonitorView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    // The range is how far the content exceeds the viewport, never negative; one arrow step moves
    // a row of cells.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(CellHeight);
}
