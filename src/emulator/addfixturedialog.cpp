/*
 * Runs the dialog that makes a light fixture out of DMX channels. A ChannelSelection holds the
 * available and the selected channels; both list widgets are redrawn from it, and the four colour
 * selectors offer choices drawn from the selected ones. Ok registers the fixture and its SNs in
 * GlobalData, while any rejection puts back the channels stored by saveInitialState or
 * setChannelBindings2. releasedSNs collects the SNs of removed channels so that Ok can free them,
 * and a chosen picture is copied into the picture folder before it is shown.
 */
#include "addfixturedialog.h"

#include "globaldata.h"
#include "messages.h"
#include "picturestore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The dialog's dark style sheet; the object names it targets, heading and label_7, are set in the
// constructor.
const char *const darkLook = R"(
QDialog { background-color: #1a1a1a; }
QLabel, QCheckBox { color: #C9A227; }
QLabel#heading { font-weight: bold; }
QListWidget, QLineEdit, QComboBox { background-color: #262626; color: #e6e6e6; border: 1px solid #4a4a4a; }
QListWidget::item:selected { background-color: #4a3d12; color: #ffffff; }
QListWidget::item:disabled { color: #8a8a8a; }
QComboBox QAbstractItemView { background-color: #262626; color: #e6e6e6; selection-background-color: #4a3d12; }
QPushButton { color: #C9A227; border: 1px solid #5c4b16; border-radius: 4px; padding: 4px 14px;
              background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d3d3d, stop:1 #1f1f1f); }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4d4d4d, stop:1 #2a2a2a); }
QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f1f1f, stop:1 #3d3d3d); }
QLabel#label_7 { border: 1px solid #4a4a4a; background-color: #101010; }
)";

// A selected channel's text cut with "..." to the room it gets, so that the row's remove
// button always shows; the whole text stays the label's text and its tool tip.
class ElidingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A zero minimum width lets layouts squeeze the label below its text's width, and paintEvent
    // then shortens the text.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // The text is shortened to the contents width at each paint, so it follows every resize
        // while text() stays whole.
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
    }
};

// Indexed in colourBoxes order (red, green, blue, brightness), which getChannelBindings relies on
// when it names each binding.
const QString colourNames[] = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                               QStringLiteral("Brightness")};

} // namespace

AddFixtureDialog::AddFixtureDialog(QWidget *parent) : QDialog(parent), pixFolder(PictureStore::defaultFolder())
{
    setObjectName(QStringLiteral("AddFixtureDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QLatin1String(darkLook));
    // The row may be gone by the time it fires (the list refilled or the dialog reset),
    // which its persistent index notices.
    scrollTimer = new QTimer(this);
    // Single-shot, and restarting it resets the wait, so a fast run of additions scrolls only to
    // the last row added.
    scrollTimer->setSingleShot(true);
    scrollTimer->setInterval(50);
    connect(scrollTimer, &QTimer::timeout, this, [this] {
        if (scrollTarget.isValid())
            selectedChannelsList->scrollTo(scrollTarget, QAbstractItemView::PositionAtCenter);
    });

    availableChannelsList = new QListWidget(this);
    availableChannelsList->setObjectName(QStringLiteral("availableChannelsList"));
    availableChannelsList->setMinimumHeight(300);
    availableChannelsList->setMinimumWidth(260);
    selectedChannelsList = new QListWidget(this);
    selectedChannelsList->setObjectName(QStringLiteral("selectedChannelsList"));
    selectedChannelsList->setMinimumWidth(290);
    // With no sideways bar, rows are fitted to the visible width instead.
    selectedChannelsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto makeBox = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(130);
        // Any selector change rebuilds the choices of all four selectors.
        connect(box, &QComboBox::currentTextChanged, this, &AddFixtureDialog::updateChannelBindings);
        return box;
    };
    brightnessComboBox = makeBox("brightnessComboBox");
    redComboBox = makeBox("redComboBox");
    greenComboBox = makeBox("greenComboBox");
    blueComboBox = makeBox("blueComboBox");
    fixtureNameLineEdit = new QLineEdit(this);
    fixtureNameLineEdit->setObjectName(QStringLiteral("fixtureNameLineEdit"));
    showButton = new QCheckBox(QStringLiteral("Display Name"), this);
    showButton->setObjectName(QStringLiteral("showButton"));
    label_7 = new QLabel(this);
    label_7->setObjectName(QStringLiteral("label_7"));
    label_7->setFixedSize(180, 120);
    label_7->setAlignment(Qt::AlignCenter);
    pushButton_3 = new QPushButton(QStringLiteral("Select Image"), this);
    pushButton_3->setObjectName(QStringLiteral("pushButton_3"));
    pushButton = new QPushButton(QStringLiteral("Ok"), this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton_2 = new QPushButton(QStringLiteral("Cancel"), this);
    pushButton_2->setObjectName(QStringLiteral("pushButton_2"));

    auto *available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Available Channels"), this));
    available->addWidget(availableChannelsList);
    auto *selected = new QVBoxLayout;
    selected->addWidget(new QLabel(QStringLiteral("Selected Channels"), this));
    selected->addWidget(selectedChannelsList);

    auto *colours = new QFormLayout;
    colours->addRow(QStringLiteral("Brightness"), brightnessComboBox);
    colours->addRow(QStringLiteral("Red"), redComboBox);
    colours->addRow(QStringLiteral("Green"), greenComboBox);
    colours->addRow(QStringLiteral("Blue"), blueComboBox);
    auto *heading = new QLabel(QStringLiteral("Customize Fixture Color"), this);
    heading->setObjectName(QStringLiteral("heading"));
    auto *side = new QVBoxLayout;
    side->addWidget(heading);
    side->addLayout(colours);
    side->addSpacing(8);
    side->addWidget(new QLabel(QStringLiteral("Fixture Name"), this));
    side->addWidget(fixtureNameLineEdit);
    side->addWidget(showButton);
    side->addWidget(label_7, 0, Qt::AlignHCenter);
    side->addWidget(pushButton_3);
    side->addStretch();

    auto *columns = new QHBoxLayout;
    // Each channel list gets three parts of the width and the side column two.
    columns->addLayout(available, 3);
    columns->addLayout(selected, 3);
    columns->addLayout(side, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton);
    buttons->addWidget(pushButton_2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // A double-click is the only way to take an available channel.
    connect(availableChannelsList, &QListWidget::itemDoubleClicked, this, &AddFixtureDialog::addAvailable);
    connect(pushButton, &QPushButton::clicked, this, &AddFixtureDialog::on_pushButton_clicked);
    connect(pushButton_2, &QPushButton::clicked, this, &AddFixtureDialog::on_pushButton_2_clicked);
    connect(pushButton_3, &QPushButton::clicked, this, &AddFixtureDialog::on_pushButton_3_clicked);
}

QList<QComboBox *> AddFixtureDialog::colourBoxes() const
{
    // The same order as colourNames and as the registry lookups in updateChannelBindings2.
    return {redComboBox, greenComboBox, blueComboBox, brightnessComboBox};
}

void AddFixtureDialog::resetDialog(const QList<QList<QString>> &rows)
{
    // A full reset for a new fixture: picture, name, selection, lists and selectors all start
    // over.
    clearPicture();
    channelsData = rows;
    fixtureNameLineEdit->clear();
    // A former use's releases and restore list belong to another fixture: a Cancel there
    // must not release or restore anything here.
    releasedSNs.clear();
    initialChannels.clear();
    selection.setSelected({});
    // fill is told which SNs the registry already uses.
    selection.fill(rows, [](const QString &sn) { return GlobalData::instance().isSNUsed(sn); });
    refillAvailable();
    refillSelected();
    updateChannelBindings();
}

void AddFixtureDialog::resetDialog33(const QList<QList<QString>> &rows)
{
    // Unlike resetDialog, this keeps the picture, the selected channels, their rows and the
    // selectors; only the data, name, pending releases, restore list and available list are
    // renewed.
    channelsData = rows;
    fixtureNameLineEdit->clear();
    releasedSNs.clear();
    initialChannels.clear();
    selection.fill(rows, [](const QString &sn) { return GlobalData::instance().isSNUsed(sn); });
    refillAvailable();
}

void AddFixtureDialog::saveInitialState(const QList<ChannelInfo> &channels)
{
    // reject puts these back as the available channels.
    initialChannels = channels;
}

void AddFixtureDialog::setChannelBindings2(const QList<ChannelInfo> &channels)
{
    // These channels start out selected, and a Cancel later puts them back as available.
    initialChannels = channels;
    selection.setSelected(channels);
    refillSelected();
    updateChannelBindings2();
}

void AddFixtureDialog::setFixtureName(const QString &name)
{
    fixtureNameLineEdit->setText(name);
}

QString AddFixtureDialog::getFixtureName() const
{
    return fixtureNameLineEdit->text();
}

void AddFixtureDialog::clearFixtureName()
{
    fixtureNameLineEdit->clear();
}

void AddFixtureDialog::setNameFlage(bool show)
{
    showButton->setChecked(show);
}

bool AddFixtureDialog::getNameFlage() const
{
    return showButton->isChecked();
}

void AddFixtureDialog::clearPicture()
{
    pixName.clear();
    label_7->clear();
}

bool AddFixtureDialog::showPicture(const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return false;
    // Scaled to the 180 by 120 label, keeping its aspect ratio; the file itself is left untouched.
    label_7->setPixmap(picture.scaled(label_7->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void AddFixtureDialog::loadpix(QString path)
{
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    // pixName keeps the path even when the picture cannot be loaded; only the label is cleared.
    pixName = path;
    if (!showPicture(path))
        label_7->clear();
}

QMap<QString, int> AddFixtureDialog::getChannelBindings() const
{
    QMap<QString, int> bindings;
    const QList<QComboBox *> boxes = colourBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        // An empty selector gives no entry, so the Ok handler falls back to -1 for that colour;
        // channelOfChoice turns a shown choice back into a channel number.
        if (!boxes.at(i)->currentText().isEmpty())
            bindings.insert(colourNames[i], ChannelSelection::channelOfChoice(boxes.at(i)->currentText()));
    }
    return bindings;
}

void AddFixtureDialog::refillAvailable()
{
    availableChannelsList->clear();
    QStringList texts;
    // The texts are collected first and then added in a single call.
    texts.reserve(selection.available().size());
    for (const ChannelInfo &channel : selection.available())
        texts << selection.shownText(channel);
    availableChannelsList->addItems(texts);
}

void AddFixtureDialog::refillSelected()
{
    selectedChannelsList->clear();
    for (int i = 0; i < selection.selected().size(); ++i)
        insertSelectedRow(i, selection.selected().at(i));
}

void AddFixtureDialog::insertSelectedRow(int at, const ChannelInfo &channel)
{
    auto *row = new QWidget;
    const QString text = selection.shownText(channel);
    auto *label = new ElidingLabel(text, row);
    label->setToolTip(text);
    auto *x = new QPushButton(QStringLiteral("X"), row);
    x->setFixedSize(23, 23);
    x->setStyleSheet(QStringLiteral("color: red;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(label, 1);
    layout->addWidget(x);
    auto *item = new QListWidgetItem;
    // As wide as the list shows, so that the remove button never needs a sideways scroll.
    item->setSizeHint(QSize(1, row->sizeHint().height()));
    selectedChannelsList->insertItem(at, item);
    selectedChannelsList->setItemWidget(item, row);
    // The button is captured rather than a row number, because rows shift as others are added or
    // removed; removeSelected finds the row from it.
    connect(x, &QPushButton::clicked, this, [this, x] { removeSelected(x); });
}

// Maps a list row to its index in the available channels by counting the enabled rows above it,
// since taken rows stay greyed in place. For example, rows 0 to 3 with row 1 taken give row 3 the
// index 2.
int AddFixtureDialog::availableIndexOf(const QListWidgetItem *item) const
{
    const int row = availableChannelsList->row(item);
    // A foreign item or a greyed one gives -1.
    if (row < 0 || !(item->flags() & Qt::ItemIsEnabled))
        return -1;
    int index = 0;
    for (int r = 0; r < row; ++r)
        index += (availableChannelsList->item(r)->flags() & Qt::ItemIsEnabled) ? 1 : 0;
    return index;
}

void AddFixtureDialog::addAvailable(QListWidgetItem *item)
{
    const int index = availableIndexOf(item);
    if (index < 0 || index >= selection.available().size())
        return;
    // Taking back a channel removed earlier in this visit cancels its pending release.
    releasedSNs.removeOne(ChannelSelection::snNumber(selection.available().at(index).sn, 0));
    // select returns the row the channel now has among the selected ones, where its widget row is
    // inserted.
    const int at = selection.select(index);
    // The taken row stays in place, greyed and inert, until the list is next filled: the
    // rows below must not move up under the pointer, or a double-click down the list would
    // take every other channel.
    item->setFlags(Qt::NoItemFlags);
    insertSelectedRow(at, selection.selected().at(at));
    // The persistent index follows the row if others move before the timer fires.
    scrollTarget = QPersistentModelIndex(selectedChannelsList->model()->index(at, 0));
    scrollTimer->start();
    updateChannelBindings();
}

void AddFixtureDialog::removeSelected(QPushButton *xButton)
{
    int index = -1;
    // The row is found through the widget that holds the pressed button, because row positions
    // shift.
    for (int i = 0; i < selectedChannelsList->count() && index < 0; ++i) {
        QWidget *row = selectedChannelsList->itemWidget(selectedChannelsList->item(i));
        if (row && row->isAncestorOf(xButton))
            index = i;
    }
    if (index < 0)
        return;
    const QString sn = selection.selected().at(index).sn;
    // The channel is released before the refill, so the available list shows the selection's new
    // state.
    selection.release(index);
    // Refilled in SN order, which also drops the rows taken earlier; the list keeps its place.
    const int scrolled = availableChannelsList->verticalScrollBar()->value();
    refillAvailable();
    // Laid out at once, so the scroll bar has its new range before its old value is put back.
    availableChannelsList->doItemsLayout();
    availableChannelsList->verticalScrollBar()->setValue(scrolled);
    // An SN-less channel has nothing to release.
    if (ChannelSelection::snNumber(sn, -1) >= 0)
        releasedSNs.append(ChannelSelection::snNumber(sn, -1));
    QListWidgetItem *item = selectedChannelsList->item(index);
    // The row's widget holds the pressed button: deleted once its click has returned.
    if (QWidget *row = selectedChannelsList->itemWidget(item)) {
        row->hide();
        row->deleteLater();
        selectedChannelsList->removeItemWidget(item);
    }
    // takeItem hands the item back to the caller, who deletes it.
    delete selectedChannelsList->takeItem(index);
    updateChannelBindings();
}

void AddFixtureDialog::updateChannelBindings()
{
    const QList<QComboBox *> boxes = colourBoxes();
    // With nothing selected, every selector is emptied under a signal blocker, so the clearing
    // does not call this method again.
    if (selection.selected().isEmpty()) {
        for (QComboBox *box : boxes) {
            const QSignalBlocker block(box);
            box->clear();
        }
        return;
    }
    const QStringList options = selection.colourOptions();
    // All four current texts are read before any box is cleared, because clearing a box resets its
    // text and choicesFor needs all four.
    QStringList current;
    for (QComboBox *box : boxes)
        current << box->currentText();
    for (int i = 0; i < boxes.size(); ++i) {
        QComboBox *box = boxes.at(i);
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(ChannelSelection::choicesFor(options, current, i));
        const int keep = box->findText(current.at(i), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A choice that is no longer offered falls back to the first entry.
        box->setCurrentIndex(keep >= 0 ? keep : 0);
    }
}

void AddFixtureDialog::updateChannelBindings2()
{
    const QList<QComboBox *> boxes = colourBoxes();
    // Clears every current choice first, so the first rebuild is not narrowed by choices left over
    // from an earlier fixture.
    for (QComboBox *box : boxes) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
    }
    updateChannelBindings();
    const GlobalData &registry = GlobalData::instance();
    const QString name = getFixtureName();
    // The registry's channels for this fixture name, in colourBoxes order.
    const int bound[] = {registry.getRedDmxChannel(name), registry.getGreenDmxChannel(name),
                         registry.getBlueDmxChannel(name), registry.getBrightnessDmxChannel(name)};
    // Each selector shows what the registry binds, so the others no longer offer it.
    for (int i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker block(boxes.at(i));
        // Matched by the shown text "DMX CH: n"; a negative or missing binding selects the first
        // choice.
        const int at = boxes.at(i)->findText(QStringLiteral("DMX CH: %1").arg(bound[i]));
        boxes.at(i)->setCurrentIndex(bound[i] >= 0 && at >= 0 ? at : 0);
    }
    // Rebuilt again so that each box's choices take account of what the others now hold.
    updateChannelBindings();
}

void AddFixtureDialog::on_pushButton_clicked()
{
    const QString name = getFixtureName();
    if (name.isEmpty()) {
        Messages::warning(QStringLiteral("Error"), QStringLiteral("Please enter a fixture name."), this);
        return;
    }
    // Before anything is registered: a refused name must leave the registry as it was.
    if (nameRefused && nameRefused(name)) {
        // A refused name is cleared and the dialog stays open; when nameRefused is unset, no name
        // is refused.
        clearFixtureName();
        return;
    }
    LightFixture fixture;
    fixture.name = name;
    // Each selected channel is stored with its SN as a number, or 0 when the SN has none, together
    // with its DMX channel and remark.
    for (const ChannelInfo &channel : selection.selected())
        fixture.channels.append({ChannelSelection::snNumber(channel.sn, 0), channel.dmxCH, channel.remark, 0});
    const QMap<QString, int> bindings = getChannelBindings();
    // -1 marks a colour left unbound.
    fixture.redDmxChannel = bindings.value(QStringLiteral("Red"), -1);
    fixture.greenDmxChannel = bindings.value(QStringLiteral("Green"), -1);
    fixture.blueDmxChannel = bindings.value(QStringLiteral("Blue"), -1);
    fixture.brightnessDmxChannel = bindings.value(QStringLiteral("Brightness"), -1);
    GlobalData &registry = GlobalData::instance();
    registry.addLightFixture(fixture);

    QList<ChannelInfo> rest;
    // Channels the fixture now owns are dropped from the available list, matched by DMX channel.
    for (const ChannelInfo &channel : selection.available()) {
        const bool taken = std::any_of(fixture.channels.cbegin(), fixture.channels.cend(),
                                       [&](const DmxChannel &c) { return c.dmxChannel == channel.dmxCH; });
        if (!taken)
            rest << channel;
    }
    selection.setAvailable(rest);
    refillAvailable();
    for (const ChannelInfo &channel : selection.selected()) {
        // SNs are stored trimmed, and blank ones are skipped.
        if (!channel.sn.trimmed().isEmpty())
            registry.addPermanentlyUsedSN(channel.sn.trimmed());
    }
    // The SNs of channels removed during this visit are freed only now that the fixture is saved,
    // and the list is emptied afterwards.
    for (int sn : std::as_const(releasedSNs))
        registry.removePermanentlyUsedSN(QString::number(sn));
    releasedSNs.clear();
    accept();
}

void AddFixtureDialog::on_pushButton_2_clicked()
{
    reject();
}

void AddFixtureDialog::reject()
{
    // Any rejection, whether Cancel, Escape or closing the window, empties the selection and puts
    // back the channels kept as the initial state.
    selection.setSelected({});
    selection.setAvailable(initialChannels);
    refillSelected();
    refillAvailable();
    updateChannelBindings();
    QDialog::reject();
}

void AddFixtureDialog::on_pushButton_3_clicked()
{
    const QString chosen = Messages::openFileName(LastFolders::Kind::Picture, QStringLiteral("Open a file."),
                                                  QStringLiteral("Images (*.png *.jpeg *.bmp *.jpg *.gif *.webp)"));
    // An empty path, as a cancelled file dialog gives, brings the warning and leaves the picture
    // as it was.
    if (chosen.isEmpty()) {
        Messages::warning(QStringLiteral("Warning!"), QStringLiteral("Failed to open the image file!"), this);
        return;
    }
    // The file is first copied into pixFolder, and a failure is explained with the store's own
    // text.
    const PictureStore::Result stored = PictureStore::store(chosen, pixFolder);
    if (stored.outcome != PictureStore::Outcome::Stored) {
        Messages::warning(QStringLiteral("Warning!"), PictureStore::failureText(stored, pixFolder), this);
        return;
    }
    // pixName takes the stored copy's path, not the path chosen by the user.
    pixName = stored.path;
    // pixName keeps the stored path even when the label cannot show the picture.
    if (!showPicture(pixName)) {
        label_7->clear();
        Messages::warning(QStringLiteral("Warning!"), QStringLiteral("Failed to load image into QLabel."), this);
    }
}
