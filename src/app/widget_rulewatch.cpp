// Which rule fires: the rule rows a message matched light up briefly as it is played or
// arrives (at most one repaint a frame, however fast the input), and a double-click in the
// emulator's message panel selects the rules of that message here.
#include "widget.h"
#include "ui_widget.h"

#include "combineddelegate.h"
#include "light_form.h"
#include "mytableview.h"

#include <QItemSelection>
#include <QRegion>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

void Widget::setupRuleWatch()
{
    ruleFlashClock.start();
    ruleFlashTimer = new QTimer(this);
    ruleFlashTimer->setSingleShot(true);
    ruleFlashTimer->setTimerType(Qt::PreciseTimer);
    connect(ruleFlashTimer, &QTimer::timeout, this, [this] {
        QList<int> changed;
        if (ruleFlash.frame(ruleFlashClock.elapsed(), &changed))
            repaintRows(changed);
        armRuleFlash();
    });
    delegate->isFlashing = [this](int row) { return ruleFlash.isLit(row); };
    connect(&emulatorWindow->engine, &EmulatorEngine::reported, this, [this](const MidiLogEntry &entry) {
        if (entry.sns.isEmpty())
            return;
        QList<int> rows;
        rows.reserve(entry.sns.size());
        for (int sn : entry.sns)
            rows << sn - 1;
        ruleFlash.light(rows, ruleFlashClock.elapsed());
        armRuleFlash();
    });
    connect(emulatorWindow, &light_Form::rulesRequested, this, &Widget::showRules);
}

void Widget::repaintRows(const QList<int> &rows)
{
    // Only the rows that changed: the whole table costs far more to paint than a frame allows.
    QWidget *viewport = ui->tableView->viewport();
    QRegion dirty;
    for (int row : rows) {
        if (ui->tableView->isRowHidden(row))
            continue;
        const QRect band(0, ui->tableView->rowViewportPosition(row), viewport->width(), ui->tableView->rowHeight(row));
        if (band.intersects(viewport->rect()))
            dirty += band;
    }
    if (!dirty.isEmpty())
        viewport->update(dirty);
}

void Widget::armRuleFlash()
{
    if (ruleFlashTimer->isActive())
        return;
    const qint64 next = ruleFlash.nextFrame();
    if (next >= 0)
        ruleFlashTimer->start(int(std::max<qint64>(0, next - ruleFlashClock.elapsed())));
}

void Widget::showRules(const QList<int> &sns)
{
    QItemSelection rows;
    for (int sn : sns) {
        if (sn >= 1 && sn <= ruleModel->rowCount())
            rows.select(ruleModel->index(sn - 1, 0), ruleModel->index(sn - 1, ruleModel->columnCount() - 1));
    }
    if (rows.isEmpty())
        return;
    const QModelIndex first = rows.first().topLeft();
    QItemSelectionModel *selection = ui->tableView->selectionModel();
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    ui->tableView->scrollTo(first, QAbstractItemView::PositionAtCenter);
    window()->raise();
    window()->activateWindow();
}
