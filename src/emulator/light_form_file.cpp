// The emulator window's fixture projects: new, open and save, and removing fixtures.
#include "light_form.h"
#include "ui_light_form.h"

#include "fixturedetailsdialog.h"
#include "fixturefile.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "messages.h"
#include "myresizablepixmapitem.h"

#include <QDebug>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>

namespace {

// The file-dialog filter shared by Open and Save As.
const QString fileFilter = QStringLiteral("Fixture Configuration File (*.json)");

} // namespace

void light_Form::clearFixtures()
{
    if (scene) {
        // Works on a copy of the item list, because deleting a graphics item removes it from the
        // scene.
        const QList<QGraphicsItem *> items = scene->items();
        for (QGraphicsItem *item : items) {
            if (dynamic_cast<FixtureItem *>(item))
                delete item;
        }
    }
    // Emptied at once, so that nothing holds a deleted item while a message box is open.
    fixtureItems.clear();
    fixtureDataList.clear();
    // Runs after the lists are emptied, so deselecting and closing the panel cannot reach a
    // deleted item.
    selectFixture(nullptr);
    closeDetailsPanel();
    GlobalData::instance().clearFixture();
    GlobalData::instance().clearPermanentlyUsedSNs();
    // Values driven by the removed fixtures are forgotten as well.
    resetSimulation();
    // Drawn anew at once, not when something is dragged next.
    if (scene)
        scene->update();
}

QPointF light_Form::loadPosition(int i) const
{
    const int visibleWidth = ui ? ui->graphicsView->viewport()->width() : 0;
    // Cells are 70 apart from x = 50. Viewport width 400 gives (300)/70 + 1 = 5 per row, so i = 7
    // lands at (190, 120). An unbuilt or narrow view gives 0 or less, and max() keeps one per row.
    const int perRow = std::max(1, (visibleWidth - 100) / 70 + 1);
    return QPointF(50 + 70 * (i % perRow), 50 + 70 * (i / perRow));
}

void light_Form::on_pushButton_8_clicked()
{
    const std::optional<QString> name = Messages::textInput(
        {QStringLiteral("New Project"), QStringLiteral("Please enter the project name:"), QStringLiteral("Untitled")},
        this);
    // Cancel or an empty name leaves the current project untouched.
    if (!name || name->isEmpty())
        return;
    clearFixtures();
    // Forgotten, so that saving the new project asks for a file instead of overwriting the
    // previous project's.
    projectPath.clear();
    Messages::information(QStringLiteral("New Project"), QStringLiteral("The new project has been successfully d."),
                          this);
    setWindowTitle(*name);
}

void light_Form::on_pushButton_4_clicked()
{
    // The scene must exist before items are added to it below.
    ensureBuilt();
    const QString path =
        Messages::openFileName(LastFolders::Kind::Fixture, QStringLiteral("Load Fixture Configuration"), fileFilter);
    if (path.isEmpty())
        return;
    const FixtureFile::Contents contents = FixtureFile::read(path);
    if (contents.error == FixtureFile::Error::CannotOpen) {
        Messages::warning(QStringLiteral("Read Failed"), QStringLiteral("Unable to open the file for reading"), this);
        return;
    }
    // Both TooLarge and any other refusal show the same message; only the debug line tells them
    // apart.
    if (contents.error != FixtureFile::Error::None) {
        qDebug() << "fixture file refused:" << path
                 << (contents.error == FixtureFile::Error::TooLarge ? "too large" : "not a fixture file");
        Messages::warning(QStringLiteral("Read Failed"), QStringLiteral("The file format is incorrect"), this);
        return;
    }

    // The stage is cleared only after the file has been read without error, so a refused file
    // keeps the open project.
    clearFixtures();
    GlobalData &registry = GlobalData::instance();
    for (int i = 0; i < contents.entries.size(); ++i) {
        const FixtureFile::Entry &entry = contents.entries.at(i);
        const FixtureData &data = entry.data;
        for (const ChannelInfo &channel : data.selectedChannels) {
            // Each SN a loaded fixture uses is marked as permanently used in the registry.
            // Deleting the fixture releases those SNs again.
            if (!channel.sn.isEmpty())
                registry.addPermanentlyUsedSN(channel.sn);
        }
        // Registered first, so that the item takes its colour from the registry at once.
        registry.addLightFixture(FixtureFile::toLightFixture(data));
        FixtureItem *item = newFixtureItem(data.fixtureName);
        item->setChannelBindings(data.channelBindings);
        const FixtureFile::Placement &place = entry.placement;
        item->showName = place.showName;
        item->pixPath = place.picture;
        // Saved placements put the rect's scene corner into x and y, and here the rect restarts at
        // (0, 0). A reopened fixture therefore sits at the same place with its offset moved into
        // pos().
        if (place.present) {
            item->setRect(0, 0, place.width, place.height);
            item->setPos(place.x, place.y);
        } else {
            item->setPos(loadPosition(i));
        }
        scene->addItem(item);
        fixtureItems.append(item);
        fixtureDataList.append(data);
    }
    // A file of an earlier version says nothing about the stage: its pictures stay.
    const QStringList lost = contents.hasBackgrounds
        ? restoreBackgrounds(contents.backgrounds, contents.brokenBackgrounds)
        : QStringList();
    // Taken only now: a refused file must not become the target of the next save.
    projectPath = path;
    setWindowTitle(QFileInfo(path).baseName());
    // Debug trace of how many fixtures were loaded.
    qDebug() << "is load ::" << contents.entries.size();
    Messages::information(QStringLiteral("Load Successful"),
                          QStringLiteral("The fixture configuration has been successfully loaded."), this);
    // Reported after the success box, because the fixtures did load; only some pictures are
    // missing.
    if (!lost.isEmpty())
        Messages::warning(QStringLiteral("Stage Background"),
                          QStringLiteral("Some background pictures of the stage were not restored:\n")
                              + lost.join(QLatin1Char('\n')),
                          this);
}

QStringList light_Form::restoreBackgrounds(const QList<FixtureFile::Background> &backgrounds, int broken)
{
    // All current background pictures are deleted first, so the file's set replaces the stage's
    // set.
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (dynamic_cast<MyResizablePixmapItem *>(item))
            delete item;
    }
    QStringList lost;
    if (broken > 0)
        lost << QStringLiteral("%1 entries whose keys are missing or wrong").arg(broken);
    for (const FixtureFile::Background &b : backgrounds) {
        const QPixmap picture(b.picture);
        // A picture that cannot be read is listed by its path and skipped, and the other
        // backgrounds are still restored.
        if (picture.isNull()) {
            lost << QStringLiteral("%1: the picture cannot be read").arg(b.picture);
            continue;
        }
        MyResizablePixmapItem *item = addBackground(picture, b.picture);
        // Saved sizes are scene sizes, so the picture starts at its own origin and is placed by
        // pos().
        item->setPictureRect(QRectF(0, 0, b.width, b.height));
        item->setPos(b.x, b.y);
    }
    return lost;
}

bool light_Form::writeFixtureFile(const QString &path)
{
    // Keyed by fixture name. Two items with the same name leave only the later one's placement.
    QMap<QString, FixtureFile::Placement> placements;
    for (const FixtureItem *item : std::as_const(fixtureItems)) {
        FixtureFile::Placement place;
        place.present = true;
        // The scene position of the rect's corner, so that the file does not depend on how the
        // item splits it between pos() and rect().
        place.x = item->pos().x() + item->rect().x();
        place.y = item->pos().y() + item->rect().y();
        place.width = item->rect().width();
        place.height = item->rect().height();
        place.showName = item->showName;
        place.picture = item->pixPath;
        placements.insert(item->getFixtureName(), place);
    }
    QList<FixtureFile::Background> backgrounds;
    // Bottom first, so that a reopened stage stacks them as they were.
    const QList<QGraphicsItem *> items = scene ? scene->items(Qt::AscendingOrder) : QList<QGraphicsItem *>();
    for (const QGraphicsItem *item : items) {
        const auto *picture = dynamic_cast<const MyResizablePixmapItem *>(item);
        // Pictures with no stored path cannot be named in the file, so they are not saved.
        if (!picture || picture->picturePath.isEmpty())
            continue;
        const QRectF r = picture->mapRectToScene(picture->pictureRect());
        backgrounds.append({picture->picturePath, r.x(), r.y(), r.width(), r.height()});
    }
    const QByteArray bytes =
        FixtureFile::build(GlobalData::instance().getAllLightFixtures().values(), placements, backgrounds);
    if (!FixtureFile::write(path, bytes)) {
        qDebug() << "fixture file not written:" << path;
        Messages::warning(QStringLiteral("Save Failed"), QStringLiteral("无法打开文件进行写入"), this);
        // Both outcomes show a message box; callers may ignore the result.
        return false;
    }
    Messages::information(QStringLiteral("Save Successful"), QStringLiteral("Successfully saved to file"), this);
    return true;
}

void light_Form::on_pushButton_3_clicked()
{
    // A project that was opened or saved before is overwritten without asking; otherwise Save
    // falls through to Save As.
    if (!projectPath.isEmpty()) {
        writeFixtureFile(projectPath);
        return;
    }
    on_pushButton_3_clicked2();
}

void light_Form::on_pushButton_3_clicked2()
{
    // An empty project is refused before any file dialog opens.
    if (fixtureDataList.isEmpty()) {
        Messages::warning(QStringLiteral("Save Failed"),
                          QStringLiteral("There is no fixture configuration data to save."), this);
        return;
    }
    const QString path = Messages::saveFileName(LastFolders::Kind::Fixture, QStringLiteral("Save Fixture Configuration"),
                                                fileFilter, QStringLiteral("Untitled"));
    if (path.isEmpty())
        return;
    // The path is taken before writing, so even after a failed write the next Save targets the
    // same file.
    projectPath = path;
    writeFixtureFile(projectPath);
}

void light_Form::on_pushButton_2_clicked()
{
    if (!scene)
        return;
    QStringList deleted;
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        auto *fixture = dynamic_cast<FixtureItem *>(item);
        if (!fixture) {
            // The details panel's proxy lives as long as the window; only pictures go.
            if (!item->isWidget())
                delete item;
            continue;
        }
        const QString name = fixture->getFixtureName();
        const int answer = Messages::show({Messages::Icon::Question, QStringLiteral("Confirm Deletion"),
                                           QStringLiteral("Are you sure you want to delete the light fixture: ")
                                               + name + QStringLiteral("?"),
                                           {QStringLiteral("Yes"), QStringLiteral("No")}, this});
        // 0 is the first button, "Yes"; "No" or closing the box keeps the fixture.
        if (answer != 0)
            continue;
        // Removes every tracked item with this name from the list, and the registry record goes
        // with them.
        fixtureItems.removeIf([&](const FixtureItem *f) { return f->getFixtureName() == name; });
        GlobalData::instance().removeLightFixture(name);
        const auto record = std::find_if(fixtureDataList.begin(), fixtureDataList.end(),
                                         [&](const FixtureData &d) { return d.fixtureName == name; });
        if (record != fixtureDataList.end()) {
            for (const ChannelInfo &channel : std::as_const(record->selectedChannels)) {
                if (!channel.sn.isEmpty())
                    GlobalData::instance().removePermanentlyUsedSN(channel.sn);
            }
            fixtureDataList.erase(record);
        }
        // Deselected before the delete below, so currentFixture never points at a freed item.
        if (currentFixture == fixture) {
            selectFixture(nullptr);
            closeDetailsPanel();
        }
        deleted << name;
        // Deleted last, after every list has dropped it; the destructor also takes it out of the
        // scene.
        delete fixture;
    }
    if (!deleted.isEmpty())
        Messages::information(QStringLiteral("Lights Deleted"),
                              QStringLiteral("The following lights have been deleted: ")
                                  + deleted.join(QStringLiteral(", ")),
                              this);
    scene->update();
}

void light_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        on_pushButton_2_clicked();
    else
        event->ignore();
}
