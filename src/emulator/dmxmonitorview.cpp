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

} // namespace

DmxMonitorView::DmxMonitorView(DmxMonitor *monitor, QWidget *parent)
    : QAbstractScrollArea(parent), monitor(monitor), numberTexts(Channels + 1), aliasTexts(Channels + 1),
      aliasReady(Channels + 1, false)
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

    for (int ch = 1; ch <= Channels; ++ch) {
        numberTexts[ch].setText(QString::number(ch));
        numberTexts[ch].setTextFormat(Qt::PlainText);
        numberTexts[ch].setPerformanceHint(QStaticText::AggressiveCaching);
    }
    for (int v = 0; v < 256; ++v) {
        valueTexts[v].setText(QString::number(v));
        valueTexts[v].setTextFormat(Qt::PlainText);
        valueTexts[v].setPerformanceHint(QStaticText::AggressiveCaching);
    }

    frameTimer = new QTimer(this);
    frameTimer->setInterval(FrameMs);
    connect(frameTimer, &QTimer::timeout, this, &DmxMonitorView::pollChanges);
}

void DmxMonitorView::setAliases(const QStringList &list)
{
    if (list == aliases)
        return;
    aliases = list;
    aliasReady.fill(false);
    viewport()->update();
}

QString DmxMonitorView::alias(int channel) const
{
    return aliases.value(channel - 1).trimmed();
}

bool DmxMonitorView::pollChanges()
{
    if (!monitor->takeChanged())
        return false;
    viewport()->update();
    return true;
}

int DmxMonitorView::columns() const
{
    return std::max(1, (viewport()->width() - 2 * Margin) / CellWidth);
}

int DmxMonitorView::blockHeight() const
{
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
    const int block = (channel - 1) / BlockChannels;
    const int i = (channel - 1) % BlockChannels;
    const int cols = columns();
    return QRect(Margin + (i % cols) * CellWidth, block * blockHeight() + HeaderHeight + (i / cols) * CellHeight,
                 CellWidth, CellHeight);
}

int DmxMonitorView::channelAt(const QPoint &pos) const
{
    const int block = pos.y() / blockHeight();
    const int y = pos.y() - block * blockHeight() - HeaderHeight;
    const int x = pos.x() - Margin;
    const int cols = columns();
    if (block < 0 || block > 1 || y < 0 || x < 0 || x >= cols * CellWidth)
        return 0;
    const int i = (y / CellHeight) * cols + x / CellWidth;
    return i < BlockChannels ? block * BlockChannels + i + 1 : 0;
}

const QStaticText &DmxMonitorView::aliasText(int channel)
{
    if (!aliasReady.at(channel)) {
        const QFontMetrics metrics(font());
        const int room = CellWidth - 2 * Pad - metrics.horizontalAdvance(QStringLiteral("0000 "));
        aliasTexts[channel].setText(metrics.elidedText(alias(channel), Qt::ElideRight, room));
        aliasTexts[channel].setTextFormat(Qt::PlainText);
        aliasReady[channel] = true;
    }
    return aliasTexts.at(channel);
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
        const int lastRow = std::min((BlockChannels - 1) / cols, (content.bottom() - rowsTop) / CellHeight);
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
    const int value = monitor->value(channel);
    const QRect box = cell.adjusted(1, 1, -1, -1);
    painter->fillRect(box, driven ? drivenCell : idleCell);

    const QFontMetrics metrics = painter->fontMetrics();
    const int textTop = box.top() + 2;
    painter->setPen(driven ? drivenText : idleText);
    painter->drawStaticText(box.left() + Pad, textTop, numberTexts.at(channel));
    const int nameLeft = box.left() + Pad + metrics.horizontalAdvance(QStringLiteral("0000 "));
    painter->setPen(driven ? drivenName : idleText);
    painter->drawStaticText(nameLeft, textTop, aliasText(channel));

    const QRect groove(box.left() + Pad, box.bottom() - Pad - BarHeight + 1, box.width() - 2 * Pad, BarHeight);
    painter->fillRect(groove, barGroove);
    if (value > 0)
        painter->fillRect(QRect(groove.left(), groove.top(), groove.width() * value / 255, groove.height()),
                          driven ? bar : idleBar);
    const QStaticText &valueText = valueTexts.at(std::clamp(value, 0, 255));
    painter->setPen(driven ? drivenText : idleText);
    painter->drawStaticText(groove.right() - int(valueText.size().width()) - 2,
                            groove.top() + (groove.height() - metrics.height()) / 2, valueText);
}

void DmxMonitorView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void DmxMonitorView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    frameTimer->start();
}

void DmxMonitorView::hideEvent(QHideEvent *event)
{
    frameTimer->stop();
    QAbstractScrollArea::hideEvent(event);
}

void DmxMonitorView::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool DmxMonitorView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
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
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(CellHeight);
}
