#include "platform/display/SnapshotWriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Snapshots replace the previous file as a whole: the old file is never opened for writing.
class TestSnapshotWriter : public QObject
{
    Q_OBJECT
private slots:
    void replacesTheFileWithoutWritingIntoIt()
    {
        QTemporaryDir dir;
        const QString latest = dir.filePath("latest.png");
        QImage red(16, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(SnapshotWriter::writeImage(red, latest));
        // A second name for the same file: a write in place would change what it shows, a
        // write beside it renamed over the first name leaves it whole.
        const QString keep = dir.filePath("keep.png");
        QCOMPARE(::link(QFile::encodeName(latest).constData(), QFile::encodeName(keep).constData()), 0);

        QImage blue(32, 32, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(SnapshotWriter::writeImage(blue, latest));
        QCOMPARE(QImage(latest).size(), QSize(32, 32));
        const QImage kept(keep);
        QCOMPARE(kept.size(), QSize(16, 8));
        QCOMPARE(kept.pixelColor(0, 0), QColor(Qt::red));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void theNameChoosesTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        const QByteArray jpeg("\xFF\xD8\xFF", 3);
        const QByteArray png("\x89PNG", 4);
        QTest::newRow("jpg") << "shot.jpg" << jpeg;
        QTest::newRow("JPG") << "SHOT.JPG" << jpeg;
        QTest::newRow("jpeg") << "shot.jpeg" << jpeg;
        QTest::newRow("png") << "shot.png" << png;
        QTest::newRow("no suffix") << "shot" << png;
        QTest::newRow("jpg inside the name") << "shot.jpg.png" << png;
    }

    void theNameChoosesTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(QColor(40, 160, 60));
        const QString path = dir.filePath(name);
        QVERIFY(SnapshotWriter::writeImage(picture, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(magic.size()), magic);
        const QImage back(path);
        QCOMPARE(back.size(), picture.size());
        QVERIFY(qAbs(back.pixelColor(10, 10).green() - 160) < 8);
    }

    void anUnwritableFolderFails()
    {
        QVERIFY(!SnapshotWriter::writeImage(QImage(4, 4, QImage::Format_RGB32), "/proc/no/such/latest.png"));
    }
};

QTEST_MAIN(TestSnapshotWriter)
#include "tst_snapshotwriter.moc"
