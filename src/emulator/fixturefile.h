// The fixture configuration file: a JSON array of fixtures with their colour bindings,
// channels and, as extra keys, where and how each one sits on the stage.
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
};

// The document: one object per fixture in the given order (the registry's name order),
// indented, keys ascending. `placements` adds the stage keys of the fixtures it names.
QByteArray build(const QList<LightFixture> &fixtures, const QMap<QString, Placement> &placements);

Contents parse(const QByteArray &bytes);
Contents read(const QString &path);
// Writes all or nothing: a failed write leaves the former file whole.
bool write(const QString &path, const QByteArray &bytes);

// The registry record of a fixture read from a file: SNs as numbers (0 when a text holds
// none), values 0, colours unbound where the bindings lack them.
LightFixture toLightFixture(const FixtureData &data);

} // namespace FixtureFile
