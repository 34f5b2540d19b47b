// The fixture configuration file: a JSON array of fixtures with their colour bindings,
// channels and, as extra keys, where and how each one sits on the stage and the stage's
// background pictures.
#pragma once

#include "fixturerecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace FixtureFile {

// A fixture file of even a full rig is a few hundred KB; anything far beyond is not one and
// is refused without being read into memory.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// Each rule of the box serves at most one fixture channel, so a real file never holds more
// fixtures or channels than the box has rules.
constexpr int MaxFixtures = 3072;
constexpr int MaxChannels = 3072;
// The add-fixture dialog takes names up to this length; remarks come from remark cells.
constexpr int MaxNameLength = 256;
constexpr int MaxRemarkLength = 32767;
// The item's size limits: 0.65 x and 100 x the standard 50-wide item.
constexpr double MinSide = 32.5;
constexpr double MaxSide = 5000.0;

// Where and how a fixture sits on the stage. Files of earlier versions lack it.
struct Placement
{
    bool present = false;
    double x = 0;
    double y = 0;
    double width = 50;
    double height = 30;
    bool showName = true;
    QString picture;
};

// A background picture of the stage: its file (in the "pix" folder) and the scene rectangle
// it is drawn into. Kept as the extra key "stageBackgrounds" of the first fixture (of an
// object of its own when there is no fixture), so that readers of fixtures alone pass it by.
struct Background
{
    QString picture;
    double x = 0;
    double y = 0;
    double width = 100;
    double height = 100;
};
// A photo may be larger than any fixture; beyond this a side is no stage's.
constexpr double MaxBackgroundSide = 100000.0;
// More pictures than any stage holds; the rest count as broken.
constexpr int MaxBackgrounds = 256;

struct Entry
{
    FixtureData data;
    Placement placement;
};

enum class Error {
    None,
    CannotOpen,  // missing or unreadable
    TooLarge,    // above MaxFileSize, left unread
    BadFormat,   // not JSON, or not shaped as a fixture file
};

struct Contents
{
    Error error = Error::None;
    QList<Entry> entries;
    // Files of earlier versions have no background key: the stage keeps what it shows.
    bool hasBackgrounds = false;
    QList<Background> backgrounds;
    int brokenBackgrounds = 0;   // entries whose keys are missing, of the wrong type or out of range
};

// The document: one object per fixture in the given order (the registry's name order),
// indented, keys ascending. `placements` adds the stage keys of the fixtures it names;
// `backgrounds`, when there are any, go with the first fixture.
QByteArray build(const QList<LightFixture> &fixtures, const QMap<QString, Placement> &placements,
                 const QList<Background> &backgrounds = {});

Contents parse(const QByteArray &bytes);
Contents read(const QString &path);
// Writes all or nothing: a failed write leaves the former file whole.
bool write(const QString &path, const QByteArray &bytes);

// The registry record of a fixture read from a file: SNs as numbers (0 when a text holds
// none), values 0, colours unbound where the bindings lack them.
LightFixture toLightFixture(const FixtureData &data);

} // namespace FixtureFile
