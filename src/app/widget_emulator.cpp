// The main window's side of the emulator: creating it, the Emulator menu, and carrying
// rule, remark and row changes over to it.
#include "widget.h"
#include "ui_widget.h"

#include "aliasstore.h"
#include "appsettings.h"
#include "cof_dialog.h"
#include "light_form.h"
#include "screenfitter.h"
#include "settingsrecord.h"

#include <QStandardItemModel>

void Widget::setupEmulator()
{
    // A window of its own, without parent; this window deletes it.
    emulatorWindow = new light_Form;
    ScreenFitter::remember(emulatorWindow, QStringLiteral("emulator"));
    emulatorWindow->setTableModel(ruleModel);
    emulatorWindow->setAbNameModel(remarkModel);
    emulatorWindow->channelAliases = [this] { return aliasStore ? aliasStore->aliases() : QStringList(); };
    connect(this, &Widget::send_combin, emulatorWindow, &light_Form::rec_combin);
    connect(this, &Widget::updateTableData, this, &Widget::updateTableDataSlot);
    connect(remarkModel, &QStandardItemModel::dataChanged, this, &Widget::onDataChanged333);
    connect(this, &Widget::table_change, this, &Widget::onDataChanged55);
    connect(ui->tableView, &MyTableView::send_startrow, this, &Widget::startrow_rec);
    connect(ui->tableView, &MyTableView::send_start_ad_strow, this, &Widget::startrow_rec2);
}

double Widget::emulatorCoefficient() const
{
    return SettingsRecord::coefficientFactor(coefficientDialog->getCurrentIndexPlusOne() - 1).value_or(0.0);
}

void Widget::refreshEmulatorMirrors()
{
    emulatorWindow->extractColumnsDataToMember();
    emulatorWindow->filterColumnData();
    emulatorWindow->updateSliderVisibility();
}

void Widget::refreshEmulator()
{
    refreshEmulatorMirrors();
    emulatorWindow->parseNoteModeMappings();
    emulatorWindow->parseNoteModeMappings2();
    emulatorWindow->saveNoAndFixColumns();
    emulatorWindow->change_GlobalData();
    emulatorWindow->UpdateFixtureDetails();
    emulatorWindow->coefficient = emulatorCoefficient();
}

void Widget::on_pushButton_4_clicked()
{
    refreshEmulatorMirrors();
    // Maximized the first time; after that as the user left it (the screen fitter brings
    // back its size and place, or its maximized state).
    if (emulatorWindow->isVisible() || AppSettings::windowState(QStringLiteral("emulator")).geometry.isValid())
        emulatorWindow->show();
    else {
        // Sized to the screen first: that is its size once un-maximized, and on a desktop
        // without a window manager, where nothing maximizes it.
        ScreenFitter::fit(emulatorWindow);
        emulatorWindow->showMaximized();
    }
    emulatorWindow->parseNoteModeMappings();
    emulatorWindow->parseNoteModeMappings2();
    emulatorWindow->saveNoAndFixColumns();
    emulatorWindow->coefficient = emulatorCoefficient();
    emulatorWindow->show();
    emulatorWindow->raise();
    emulatorWindow->activateWindow();
}

void Widget::updatalightdata()
{
    refreshEmulatorMirrors();
    emulatorWindow->parseNoteModeMappings();
    emulatorWindow->parseNoteModeMappings2();
    emulatorWindow->saveNoAndFixColumns();
    emulatorWindow->coefficient = emulatorCoefficient();
}

void Widget::updateTableDataSlot(int row, int col, const QString &text)
{
    emulatorWindow->change_table_data(row, col, text);
}

void Widget::onDataChanged333(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &)
{
    if (!emulatorAutoUpdate)
        return;
    // A loaded file's remarks arrive as one change over many rows.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QString text = topLeft.sibling(row, topLeft.column()).data().toString();
        if (!text.isEmpty())
            emulatorWindow->changeremark(row, text);
    }
}

void Widget::onDataChanged55()
{
    if (emulatorAutoUpdate)
        updatalightdata();
}

void Widget::startrow_rec(int row, int count)
{
    // The view reports the last of the selected rows; the rows from the first one on move.
    emulatorWindow->change_sn(row - count + 2, count);
}

void Widget::startrow_rec2(int firstRow, int lastRow)
{
    emulatorWindow->change_sn2(firstRow, lastRow);
}
