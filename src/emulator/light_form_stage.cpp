// The emulator window's stage: adding and editing fixtures, background pictures, the details
// panel with its button, and the stage's layout.
#include "light_form.h"
#include "ui_light_form.h"

#include "addfixturedialog.h"
#include "fixturedetailsdialog.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "messages.h"
#include "myresizablepixmapitem.h"
#include "resizablegraphicsproxywidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

namespace {

// The details button shows this icon while the panel is hidden and openIcon while it is shown;
// setDetailsPanelOpen swaps them.
const QString closedIcon = QStringLiteral(":/IMG/ss3.png");
const QString openIcon = QStringLiteral(":/IMG/zk.png");

// The icon size follows the picture's own pixel size, so the button shows the picture unscaled.
void setIcon(QPushButton *button, const QString &path)
{
    const QPixmap picture(path);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
}

// Refuses, with the user told why, a name another fixture than `ownName` has.
std::function<bool(const QString &)> refuseTakenNames(light_Form *form, const QString &ownName)
{
    // The lambda returns true to refuse a name. The fixture's own current name always passes, so
    // an edit may keep it. getFixtureDataByName gives an empty fixtureName when no fixture has the
    // name. When adding, ownName is empty, so any name already in use is refused.
    return [form, ownName](const QString &name) {
        if (name == ownName || form->getFixtureDataByName(name).fixtureName.isEmpty())
            return false;
        Messages::warning(QStringLiteral("Duplicate Name"),
                          QStringLiteral("The fixture name already exists. Please enter a new name."), form);
        return true;
    };
}

} // namespace

void light_Form::buildStage()
{
    // Dark, so that the fixtures' light and their white names stand out.
    scene->setBackgroundBrush(QColor(0x20, 0x20, 0x20));

    // The details panel is a dialog wrapped in a movable, selectable proxy. Its z of 10 keeps it
    // above the backgrounds at -1000 and above items left at the default z of 0. It starts at
    // 400x300 and hidden; placeDetailsPanel later reads this size to choose a side.
    detailsDialog = new FixtureDetailsDialog;
    detailsDialog->setStyleSheet(QStringLiteral("background-color: #e6e6e6;"));
    detailsDialog->setMinimumSize(ResizableGraphicsProxyWidget::minimumSide, ResizableGraphicsProxyWidget::minimumSide);
    detailsProxy = new ResizableGraphicsProxyWidget;
    detailsProxy->setWidget(detailsDialog);
    detailsProxy->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    detailsProxy->setAcceptHoverEvents(true);
    detailsProxy->setZValue(10);
    scene->addItem(detailsProxy);
    detailsProxy->resize(400, 300);
    detailsProxy->hide();

    detailsButton = new QPushButton;
    detailsButton->setObjectName(QStringLiteral("detailsButton"));
    setIcon(detailsButton, closedIcon);
    detailsButton->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgba(230, 230, 230, 128); border: none; color: #333333;"
        " font-family: Arial; font-size: 14px; padding: 8px 16px; border-radius: 5px; }"));
    // The button lives in the scene through its own proxy. All later moves go through
    // detailsButtonProxy, not through the widget.
    detailsButtonProxy = scene->addWidget(detailsButton);
    detailsButtonProxy->setZValue(10);

    // Presses, moves and releases on the button are taken over in detailsButtonEvent, so the
    // button can be dragged as well as clicked.
    detailsButton->installEventFilter(this);
    // Key presses on the view are watched here so that Delete and Backspace can be handled in
    // eventFilter.
    ui->graphicsView->installEventFilter(this);
    // Mouse events arrive at the viewport, not at the view.
    ui->graphicsView->viewport()->installEventFilter(this);

    addFixtureDialog = new AddFixtureDialog(this);
    addFixtureDialog->setWindowTitle(QStringLiteral("Add Fixture"));

    // Before the window is shown, the visible stage can be empty, and updateWidgetPositions then
    // does nothing. The zero-delay retry runs after the event loop has laid the window out.
    updateWidgetPositions(visibleStage());
    // Again once the window has been laid out.
    QTimer::singleShot(0, this, [this] { updateWidgetPositions(visibleStage()); });
}

QRectF light_Form::visibleStage() const
{
    // With no ui yet, the result is an empty rect, which updateWidgetPositions treats as nothing
    // to place.
    if (!ui)
        return {};
    const QGraphicsView *view = ui->graphicsView;
    // The viewport's pixel rect is mapped into scene coordinates. The bounding rect covers the
    // mapped polygon even when the view is transformed.
    return view->mapToScene(view->viewport()->rect()).boundingRect();
}

void light_Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (ui)
        updateWidgetPositions(visibleStage());
}

void light_Form::updateWidgetPositions(const QRectF &visibleRect)
{
    // A zero or negative visible width or height means there is nothing to place against, so
    // positions are left as they are.
    if (!ui || visibleRect.width() <= 0 || visibleRect.height() <= 0)
        return;
    const QWidget *viewport = ui->graphicsView->viewport();
    // The scene rect is the viewport's size at origin (0,0), so stage coordinates match the view's
    // pixels.
    scene->setSceneRect(0, 0, viewport->width(), viewport->height());
    const int buttonWidth = detailsButton->sizeHint().width();
    // For example, a visible width of 1000 and a button 100 wide give x = 780 - 100 = 680. A stage
    // narrower than about 1.28 button widths gives a negative x, and the button then falls back to
    // (10,10).
    const qreal x = 0.78 * visibleRect.width() - buttonWidth;
    detailsButtonProxy->setPos(x < 0 ? QPointF(10, 10) : QPointF(x, 10));
    detailsButtonProxy->setZValue(10);
    // This places the hidden panel 9 pixels into the button. If the panel is shown,
    // placeDetailsPanel moves it beside the button.
    detailsProxy->setPos(detailsButtonProxy->x() + buttonWidth - 9, detailsButtonProxy->y());
    detailsProxy->setZValue(10);
    if (detailsProxy->isVisible())
        placeDetailsPanel();
}

void light_Form::placeDetailsPanel()
{
    // The button's width and a 1-pixel gap put the panel just right of the button.
    const qreal buttonWidth = detailsButton->width();
    const QPointF button = detailsButtonProxy->scenePos();
    qreal x = button.x() + buttonWidth + 1;
    // Beside the button on its left when the right side has no room for the panel, so that
    // the panel is not cut off by the stage's edge.
    const QRectF stage = scene->sceneRect();
    const qreal width = detailsProxy->size().width();
    // With the stage spanning 0..800, a button at 680 that is 100 wide, and a panel 400 wide: x =
    // 781, and 781 + 400 passes 800. The left spot 680 - 1 - 400 = 279 fits, so the panel goes to
    // 279. When neither side fits, the panel stays on the right.
    if (x + width > stage.right() && button.x() - 1 - width >= stage.left())
        x = button.x() - 1 - width;
    detailsProxy->setPos(x, button.y());
}

void light_Form::setDetailsPanelOpen(bool open)
{
    // This does nothing until buildStage has created the panel.
    if (!detailsProxy)
        return;
    setIcon(detailsButton, open ? openIcon : closedIcon);
    // Both the proxy and its dialog are shown or hidden, so the dialog's own visibility matches
    // the proxy's.
    detailsProxy->setVisible(open);
    detailsDialog->setVisible(open);
    // Placed after showing: a dialog being shown moves itself over its parent.
    placeDetailsPanel();
}

void light_Form::closeDetailsPanel()
{
    // Only an open panel is closed. Its data is cleared after hiding, so the next open starts
    // empty.
    if (!detailsProxy || !detailsProxy->isVisible())
        return;
    setDetailsPanelOpen(false);
    detailsDialog->clearAllData();
}

bool light_Form::eventFilter(QObject *watched, QEvent *event)
{
    // A press or key on the combo box rescans the connection list just before its popup opens. The
    // event is not consumed, so the box still opens.
    if (ui && watched == ui->comboBox
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        scanConnectionList();
    if (detailsButton && watched == detailsButton && detailsButtonEvent(event))
        return true;
    // A right press on the viewport is consumed, so scene items never receive right presses; it
    // opens the background menu instead.
    if (ui && watched == ui->graphicsView->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        chooseBackgroundPicture(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    if (ui && watched == ui->graphicsView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete and Backspace on the view run the pushButton_2 slot and are consumed.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            on_pushButton_2_clicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool light_Form::detailsButtonEvent(QEvent *event)
{
    // Every press, move and release on the button is consumed here, so QPushButton never acts on
    // them. Whether a gesture is a click or a drag is decided by the system's start-drag distance.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double-click: two clicks, two toggles, and the button never
    // left pressed by a press it saw without its release.
    case QEvent::MouseButtonDblClick:
        dragStartPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        dragging = false;
        return true;
    case QEvent::MouseMove: {
        const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QPointF delta = global - dragStartPos;
        if (!dragging) {
            // Until the pointer leaves a square of the start-drag distance around the press, moves
            // are ignored. A release then counts as a click.
            const int distance = QApplication::startDragDistance();
            if (std::abs(delta.x()) <= distance && std::abs(delta.y()) <= distance)
                return true;
            dragging = true;
        }
        const QRectF visible = visibleStage();
        const QSizeF size = detailsButtonProxy->size();
        const QPointF wanted = detailsButtonProxy->pos() + delta;
        // The button is clamped so it stays wholly inside the visible stage. The std::max keeps
        // the upper bound from falling below the lower one on a stage narrower than the button,
        // which std::clamp requires. For example, a stage spanning 0..800 and a button 120 wide
        // allow x in 0..680, so a wanted 700 becomes 680.
        const qreal x = std::clamp(wanted.x(), visible.left(), std::max(visible.left(), visible.right() - size.width()));
        const qreal y = std::clamp(wanted.y(), visible.top(), std::max(visible.top(), visible.bottom() - size.height()));
        detailsButtonProxy->setPos(x, y);
        // During a drag the panel follows on the right, 1 pixel from the button, without the side
        // check that placeDetailsPanel makes.
        detailsProxy->setPos(x + detailsButton->width() + 1, y);
        // The start point moves with each step, so every delta is measured from the last move, not
        // from the press.
        dragStartPos = global;
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Only a release that was not a drag toggles the panel.
        if (!dragging)
            setDetailsPanelOpen(!detailsProxy->isVisible());
        dragging = false;
        return true;
    default:
        return false;
    }
}

void light_Form::chooseBackgroundPicture(const QPoint &globalPos)
{
    // The menu has one entry. Any other result, such as the menu being dismissed, stops here.
    if (Messages::chooseFromMenu({QStringLiteral("Select the background picture")}, globalPos, this) != 0)
        return;
    const QString path =
        Messages::openFileName(LastFolders::Kind::Picture, QStringLiteral("选择图片"), QStringLiteral("图片文件 (*.png *.jpg *.bmp)"));
    if (path.isEmpty())
        return;
    const QPixmap picture(path);
    // The picture is loaded before it is stored, so a file that is not a picture is never copied
    // into pixFolder.
    if (picture.isNull()) {
        Messages::warning(QStringLiteral("Warning"),
                          QStringLiteral("The file is not a picture that can be shown; no background was added.\n")
                              + path,
                          this);
        return;
    }
    const PictureStore::Result stored = PictureStore::store(path, pixFolder);
    if (stored.outcome != PictureStore::Outcome::Stored) {
        Messages::warning(QStringLiteral("Warning"),
                          PictureStore::failureText(stored, pixFolder) + QStringLiteral("; no background was added."),
                          this);
        return;
    }
    // The item records the stored copy's path, not the path the user chose. The item is then
    // centred on the stage.
    MyResizablePixmapItem *item = addBackground(picture, stored.path);
    const QRectF bounds = item->boundingRect();
    item->setPos(scene->sceneRect().center() - QPointF(bounds.width() / 2, bounds.height() / 2));
}

MyResizablePixmapItem *light_Form::addBackground(const QPixmap &picture, const QString &storedPath)
{
    auto *item = new MyResizablePixmapItem(picture);
    item->picturePath = storedPath;
    // A z of -1000 keeps backgrounds under the fixtures and the details panel. Positioning is left
    // to the caller.
    item->setZValue(-1000);
    scene->addItem(item);
    return item;
}

QList<QList<QString>> light_Form::candidateRows() const
{
    QList<QList<QString>> rows;
    // Without either model there are no candidates.
    if (!tableModel || !abNameModel)
        return rows;
    int skipped = 0;
    for (int r = 0; r < tableModel->rowCount(); ++r) {
        const QStandardItem *dmx = tableModel->item(r, 1);
        // Only rows with DMX text in column 1 become candidates. For example, three rows whose
        // middle row has no DMX give two candidates and a debug count of 1.
        if (!dmx || dmx->text().isEmpty()) {
            ++skipped;
            continue;
        }
        const QStandardItem *sn = tableModel->item(r, 0);
        // The remark is read from the same row of abNameModel. on_pushButton_clicked returns early
        // when that model has fewer rows than tableModel.
        const QStandardItem *remark = abNameModel->item(r, 0);
        rows.append({sn ? sn->text() : QString(), dmx->text(), remark ? remark->text() : QString()});
    }
    if (skipped > 0)
        qDebug() << "Rows without a DMX channel skipped:" << skipped;
    return rows;
}

FixtureData light_Form::getFixtureDataByName(const QString &name) const
{
    // This is a linear search that returns the first record with the name. Callers treat an empty
    // fixtureName in the result as no match.
    for (const FixtureData &data : fixtureDataList) {
        if (data.fixtureName == name)
            return data;
    }
    return {};
}

void light_Form::on_pushButton_clicked()
{
    ensureBuilt();
    if (!tableModel)
        return;
    if (tableModel->rowCount() == 0) {
        Messages::warning(QStringLiteral("Warning"), QStringLiteral("Table model has no rows!"), this);
        return;
    }
    // The return is silent when abNameModel has fewer rows than tableModel, because candidateRows
    // reads remarks by the same row numbers.
    if (!abNameModel || abNameModel->rowCount() < tableModel->rowCount())
        return;
    addFixtureDialog->resetDialog(candidateRows());
    // An empty own name means every name already in use is refused.
    addFixtureDialog->nameRefused = refuseTakenNames(this, QString());
    if (Messages::exec(*addFixtureDialog) != QDialog::Accepted)
        return;
    const QString name = addFixtureDialog->getFixtureName();
    const QMap<QString, int> bindings = addFixtureDialog->getChannelBindings();
    FixtureItem *item = newFixtureItem(name);
    item->showName = addFixtureDialog->getNameFlage();
    item->pixPath = addFixtureDialog->getPixName();
    item->setChannelBindings(bindings);
    // The item must be in the scene before placeNewFixture runs, because collidingItems only finds
    // items in the item's scene.
    scene->addItem(item);
    placeNewFixture(item);
    // The record and the item are appended together. fixtureDataList and fixtureItems grow in
    // step, and names tie them.
    fixtureDataList.append({name, addFixtureDialog->getSelectedChannels(), bindings});
    fixtureItems.append(item);
}

FixtureItem *light_Form::newFixtureItem(const QString &name)
{
    auto *item = new FixtureItem(name);
    // Both callbacks look the fixture up by its current name at the time of the click. A
    // double-click on a name with no record does nothing.
    item->clicked = [this](FixtureItem *clicked) {
        selectFixture(clicked);
        showFixtureDetails(clicked->getFixtureName());
    };
    item->doubleClicked = [this](FixtureItem *clicked) {
        const FixtureData record = getFixtureDataByName(clicked->getFixtureName());
        if (!record.fixtureName.isEmpty())
            handleFixtureDoubleClick(record);
    };
    return item;
}

void light_Form::placeNewFixture(FixtureItem *item)
{
    const QRectF stage = scene->sceneRect();
    const QSizeF size = item->rect().size();
    // A fixture larger than the stage in either direction never wraps to a new row. It only steps
    // right until it clears the other fixtures.
    const bool canWrap = stage.width() >= size.width() && stage.height() >= size.height();
    const auto overlapsFixture = [&] {
        const QList<QGraphicsItem *> others = scene->collidingItems(item);
        return std::any_of(others.cbegin(), others.cend(),
                           [](QGraphicsItem *other) { return dynamic_cast<FixtureItem *>(other) != nullptr; });
    };
    QPointF at(stage.left(), stage.top());
    item->setPos(at);
    while (overlapsFixture()) {
        at.rx() += 20;
        // On an 800x600 stage, a fixture 100 wide tries x = 0, 20, … 700. At 720 its right edge of
        // 820 passes 800, so it moves to (0,20).
        if (canWrap && at.x() + size.width() > stage.right()) {
            at = QPointF(stage.left(), at.y() + 20);
            // A full stage: the new fixture waits in the corner, in sight.
            if (at.y() + size.height() > stage.bottom()) {
                item->setPos(stage.topLeft());
                return;
            }
        }
        item->setPos(at);
    }
}

void light_Form::handleFixtureDoubleClick(const FixtureData &fixture)
{
    ensureBuilt();
    // The first fixture item with the record's name is the one edited. loadpix runs for each
    // match, so with duplicate names the last match's picture stays loaded.
    addFixtureDialog->resetDialog33(candidateRows());
    FixtureItem *item = nullptr;
    for (FixtureItem *candidate : std::as_const(fixtureItems)) {
        if (candidate->getFixtureName() == fixture.fixtureName) {
            item = item ? item : candidate;
            addFixtureDialog->loadpix(candidate->pixPath);
        }
    }
    addFixtureDialog->saveInitialState(fixture.selectedChannels);
    addFixtureDialog->setFixtureName(fixture.fixtureName);
    addFixtureDialog->setChannelBindings2(fixture.selectedChannels);
    if (item)
        addFixtureDialog->setNameFlage(item->showName);
    const QString oldName = fixture.fixtureName;
    // The old name is allowed, so keeping it is not refused as a duplicate.
    addFixtureDialog->nameRefused = refuseTakenNames(this, oldName);
    if (Messages::exec(*addFixtureDialog) != QDialog::Accepted)
        return;

    const QString newName = addFixtureDialog->getFixtureName();
    const QList<ChannelInfo> channels = addFixtureDialog->getSelectedChannels();
    const auto selectorChannel = [](const QComboBox *box) {
        // The channel number is the text after the first colon. "Red: 5" gives 5. Text without a
        // colon, or a part that is not a number or is 0, gives -1.
        const QStringList parts = box->currentText().split(QLatin1Char(':'));
        if (parts.size() < 2)
            return -1;
        const int n = parts.at(1).trimmed().toInt();
        return n == 0 ? -1 : n;
    };
    LightFixture record;
    record.name = newName;
    for (const ChannelInfo &channel : channels)
        record.channels.append({channel.sn.toInt(), channel.dmxCH, channel.remark, 0});
    record.redDmxChannel = selectorChannel(addFixtureDialog->getRedComboBox());
    record.greenDmxChannel = selectorChannel(addFixtureDialog->getGreenComboBox());
    record.blueDmxChannel = selectorChannel(addFixtureDialog->getBlueComboBox());
    record.brightnessDmxChannel = selectorChannel(addFixtureDialog->getBrightnessComboBox());
    GlobalData &registry = GlobalData::instance();
    registry.addLightFixture(record);

    const QMap<QString, int> bindings = addFixtureDialog->getChannelBindings();
    const auto data = std::find_if(fixtureDataList.begin(), fixtureDataList.end(),
                                   [&](const FixtureData &d) { return d.fixtureName == oldName; });
    // When the edited fixture has a record, the registry entry under the old name is removed and
    // the record is added again. The stored record then takes the new name, channels and bindings.
    if (data != fixtureDataList.end()) {
        registry.removeLightFixture(oldName);
        registry.addLightFixture(record);
        data->fixtureName = newName;
        data->selectedChannels = channels;
        // The record follows the new bindings too: the rule-table followers move them.
        data->channelBindings = bindings;
    }
    // The scene item is renamed and updated with the new bindings. The details panel is then
    // refreshed under the new name.
    if (item) {
        item->updateFixtureName(newName);
        item->showName = addFixtureDialog->getNameFlage();
        item->pixPath = addFixtureDialog->getPixName();
        item->setChannelBindings(bindings);
        showFixtureDetails(newName);
    }
    registry.printAllLightFixtures();
}
