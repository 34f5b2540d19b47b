// Seed inputs for the fuzz targets, made by the program's own writers (see fuzzseeds.cpp).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace FuzzSeeds {

struct Seed
{
    QString target; // the fuzz target's name, such as "fuzz_tablestream"
    QString name;   // the seed's file name in the target's folder
    QByteArray bytes;
};

QList<Seed> all();

} // namespace FuzzSeeds
