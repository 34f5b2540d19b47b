// Fixture pictures in the pix folder: copied once, reused only when the content is the same.
#include "picturestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPictureStore : public QObject
{
    Q_OBJECT

private slots:
    void storesReusesAndRenames()
    {
        QTemporaryDir dir;
        const QString pix = dir.filePath(QStringLiteral("data/pix"));   // made on first use
        QDir().mkpath(dir.filePath(QStringLiteral("a")));
        QDir().mkpath(dir.filePath(QStringLiteral("b")));
        const QString first = put(dir.filePath(QStringLiteral("a/spot.png")), "first picture");
        const QString other = put(dir.filePath(QStringLiteral("b/spot.png")), "another picture");

        PictureStore::Result r = PictureStore::store(first, pix);
        QCOMPARE(r.outcome, PictureStore::Outcome::Stored);
        QCOMPARE(r.path, pix + QStringLiteral("/spot.png"));
        QCOMPARE(contentOf(r.path), QByteArray("first picture"));

        r = PictureStore::store(first, pix);   // the same picture again: reused
        QCOMPARE(r.path, pix + QStringLiteral("/spot.png"));

        r = PictureStore::store(other, pix);   // a different picture of that name: a new name
        QCOMPARE(r.path, pix + QStringLiteral("/spot-2.png"));
        QCOMPARE(contentOf(r.path), QByteArray("another picture"));
        QCOMPARE(contentOf(pix + QStringLiteral("/spot.png")), QByteArray("first picture"));

        r = PictureStore::store(other, pix);   // and that one is found again
        QCOMPARE(r.path, pix + QStringLiteral("/spot-2.png"));
        r = PictureStore::store(r.path, pix);   // a picture picked inside the folder stays itself
        QCOMPARE(r.path, pix + QStringLiteral("/spot-2.png"));
        QCOMPARE(QDir(pix).entryList(QDir::Files).size(), 2);
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        const QString blocker = put(dir.filePath(QStringLiteral("pix")), "a file where the folder should be");
        const QString picture = put(dir.filePath(QStringLiteral("p.png")), "p");
        QCOMPARE(PictureStore::store(picture, blocker).outcome, PictureStore::Outcome::CannotCreateFolder);
        QCOMPARE(PictureStore::store(dir.filePath(QStringLiteral("missing.png")), dir.filePath(QStringLiteral("ok"))).outcome,
                 PictureStore::Outcome::CannotCopy);
    }
};

QTEST_APPLESS_MAIN(TestPictureStore)
#include "tst_picturestore.moc"
