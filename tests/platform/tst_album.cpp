#include "platform/device/Album.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The photo album in a home folder of its own: pictures named by the local time of the save,
// in order, never replacing a file that is there.
class TestAlbum : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    // Adds a picture and waits for the album's answer: the file's path, or empty.
    QString add(const QImage &picture)
    {
        Album album;
        QString written;
        album.complete.add([&written](const QString &path) { written = path; });
        album.addImage(picture);
        Ticker::instance().advance(0);
        return written;
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_PICTURES_DIR", m_home.filePath("Pictures").toUtf8());
        Ticker::instance().setManual();
        Ticker::instance().reset();
    }

    void names_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("name");
        const QDateTime t(QDate(2026, 12, 26), QTime(14, 3, 7));
        QTest::newRow("first in its second") << t << 1 << "Bramble a Fidget 2026-12-26 14.03.07.jpg";
        QTest::newRow("second in the same second") << t << 2 << "Bramble a Fidget 2026-12-26 14.03.07_2.jpg";
        QTest::newRow("morning, new year") << QDateTime(QDate(2027, 1, 1), QTime(9, 0, 0)) << 9 << "Bramble a Fidget 2027-01-01 09.00.00_9.jpg";
    }
    void names()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, n);
        QFETCH(QString, name);
        QCOMPARE(Album::fileName(time, n), name);
    }

    // Sorted by name, the pictures are in the order they were made.
    void namesSortByTime()
    {
        const QDate day(2026, 12, 31);
        const QStringList made = {
            Album::fileName(QDateTime(day, QTime(9, 59, 59))),       Album::fileName(QDateTime(day, QTime(10, 0, 0))),
            Album::fileName(QDateTime(day, QTime(10, 0, 0)), 2),    Album::fileName(QDateTime(day, QTime(10, 0, 0)), Album::MAX_PER_SECOND),
            Album::fileName(QDateTime(day, QTime(10, 0, 1))),       Album::fileName(QDateTime(day, QTime(23, 59, 59))),
            Album::fileName(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))),
        };
        QStringList sorted = made;
        sorted.sort();
        QCOMPARE(sorted, made);
    }

    // Two saves in one second are two files; a file already there keeps its bytes.
    void savesNeverReplaceAFile()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(QDir().mkpath(Album::folder()));
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(Ticker::instance().epochMs()).toLocalTime();
        QFile there(QDir(Album::folder()).filePath(Album::fileName(now)));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("not a picture");
        there.close();
        const QString first = add(picture);
        const QString second = add(picture);
        QCOMPARE(QFileInfo(first).fileName(), Album::fileName(now, 2));
        QCOMPARE(QFileInfo(second).fileName(), Album::fileName(now, 3));
        QCOMPARE(QImage(first).size(), QSize(64, 48));
        QVERIFY(there.open(QIODevice::ReadOnly));
        QCOMPARE(there.readAll(), QByteArray("not a picture"));
    }
};

QTEST_GUILESS_MAIN(TestAlbum)
#include "tst_album.moc"
