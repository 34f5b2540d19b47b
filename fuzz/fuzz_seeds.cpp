// Writes the fuzz targets' seeds into <folder>/<target>/<name>, one file each.
#include "fuzzseeds.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    // Exactly one argument, the seed folder, is accepted; anything else prints the usage line and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const FuzzSeeds::Seed &seed : FuzzSeeds::all()) {
        const QString target = folder + QLatin1Char('/') + seed.target;
        QFile file(target + QLatin1Char('/') + seed.name);
        // Each target's folder is created as needed; a failed open, short write or failed flush
        // stops at once with 1, keeping seeds already written.
        if (!QDir().mkpath(target) || !file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size()
            || !file.flush()) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
