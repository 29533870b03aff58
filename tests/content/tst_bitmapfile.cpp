/*
 * Checks how BitmapFile saves, finds, loads and downloads pictures, with real files on disk and
 * real HTTP transfers. Before a test or data row runs, init points the storage and installation
 * folders at two new temporary directories, so files left by one row can't satisfy the next.
 * Requests answer through a signal, so the load and download tests attach a Results collector
 * first, start the request, then wait and count. The content server is started once for the whole
 * run, and its feed supplies the picture address used for the ordinary downloads.
 */
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "common/StageFixture.h"
#include "content/BitmapFile.h"
#include "platform/display/Bitmap.h"
#include "platform/io/HttpClient.h"
#include "platform/display/Stage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The default size matters to saveByKind, which compares the size read back from disk with 40 x
// 30. The fill is fully opaque although the format carries alpha.
QImage picture(QSize size = {40, 30})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(61, 125, 219));
    return image;
}

// Folders come first because QFile creates a file but not the folders above it. A failed QVERIFY
// records the failure and returns from this helper alone; the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every result a request gives, collected until no more can come.
struct Results
{
    // Attach this before load or download is called, so that a result given during the call itself
    // is counted as well. The handler keeps this object's address, so the collector must not be
    // moved or copied while the file can still signal.
    explicit Results(BitmapFile &file)
    {
        file.signal.add([this](const QImage &image) { images << image; });
    }
    // True for exactly one signal. A null image counts as a result too, so failed requests are
    // measured in the same way as good ones. The second wait has a condition that can't come true
    // and so lasts its full 200; two images by then make the size check fail, and none at all
    // fails through the first wait.
    bool waitForOne()
    {
        const bool one = spinUntil([this] { return !images.isEmpty(); }, 15000);
        spinUntil([] { return false; }, 200); // a second result would arrive by now
        return one && images.size() == 1;
    }
    QList<QImage> images;
};

} // namespace

class TestBitmapFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QByteArray feed;
        // The body reaches the local variable through the callback while the wait below is
        // running. An empty body looks the same as no answer, so the wait then runs out and the
        // set-up fails.
        HttpClient::shared().get(QUrl(m_server.baseUrlString() + "vimeo/video_list.php"), this,
                                 [&](const HttpReply &reply) { feed = reply.body; });
        QVERIFY(spinUntil([&] { return !feed.isEmpty(); }));
        // A damaged or empty feed needs no check of its own: the missing array item, object and
        // value turn into an empty string, and the empty URL made from it is not valid.
        m_thumbnail = QUrl(QJsonDocument::fromJson(feed).array().first().toObject().value("thumbnail_large").toString());
        QVERIFY(m_thumbnail.isValid());
    }

    void init()
    {
        // Each assignment builds the new folder before the old one is destroyed, and destroying a
        // QTemporaryDir deletes its contents.
        m_storage = std::make_unique<QTemporaryDir>();
        m_installed = std::make_unique<QTemporaryDir>();
        qputenv("BRAMBLE_STORAGE", m_storage->path().toUtf8());
        qputenv("BRAMBLE_APP_DIR", m_installed->path().toUtf8());
    }

    void saveByKind_data()
    {
        QTest::addColumn<QString>("path");
        // The format is the name the image reader gives after looking at the content, which is why
        // names ending in jpg expect "jpeg".
        QTest::addColumn<QByteArray>("format"); // empty: nothing written
        QTest::newRow("jpg") << "img/bramble_1.jpg" << QByteArray("jpeg");
        QTest::newRow("JPG in capitals") << "img/bramble_2.JPG" << QByteArray("jpeg");
        QTest::newRow("png") << "img/a.png" << QByteArray("png");
        QTest::newRow("missing folders are made") << "new/deeper/b.png" << QByteArray("png");
        QTest::newRow("jpeg is not a kind") << "img/c.jpeg" << QByteArray();
        QTest::newRow("no dot") << "img/plain" << QByteArray();
        // The kind is expected to be the piece after the first dot, not the last: "a.b.png" splits
        // into a, b and png, and b is not a kind that can be written.
        QTest::newRow("a.b.png is kind b") << "a.b.png" << QByteArray();
        QTest::newRow("climbing out of storage") << "../outside.png" << QByteArray();
    }
    void saveByKind()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QImage image = picture();
        BitmapFile::save(image, path, true);
        // The image is checked for the written rows alone; for a refused path the test makes no
        // claim about what happens to it.
        if (!format.isEmpty())
            QVERIFY(image.isNull()); // disposed after writing
        const QString file = QDir(m_storage->path()).filePath(path);
        QCOMPARE(QFile::exists(file), !format.isEmpty());
        QVERIFY(!QFile::exists(QDir(m_storage->path()).filePath(QStringLiteral("../outside.png"))));
        if (!format.isEmpty()) {
            QImageReader reader(file);
            // Makes the reader ignore the file's suffix, so the format comes from the bytes and a
            // PNG written under a .jpg name would be noticed.
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), format);
            QCOMPARE(reader.size(), QSize(40, 30));
        }
    }

    // A JPEG that must stay under a number of bytes is encoded again, at lower qualities and
    // then smaller, until it does; one that fits is written as ever.
    void saveWithinALimit_data()
    {
        // Limits are relative so that the rows don't depend on how well the encoder packs the
        // picture. If the plain file took 100,000 bytes, the three limits would be 150,000, 90,000
        // and 30,000.
        QTest::addColumn<double>("share");   // the limit, as a share of the size at quality 50
        QTest::addColumn<bool>("smaller");   // whether the picture had to shrink
        QTest::newRow("fits as it is") << 1.5 << false;
        QTest::newRow("a lower quality is enough") << 0.9 << false;
        QTest::newRow("smaller as well") << 0.3 << true;
    }
    void saveWithinALimit()
    {
        QFETCH(double, share);
        QFETCH(bool, smaller);
        // Noise compresses badly, which keeps the file large and makes the tightest limit
        // unreachable through quality alone. The fixed seed gives the same picture on each run.
        QImage noise(400, 300, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                // Unsigned arithmetic wraps at 32 bits, so overflow is well defined here. From 7
                // the first step gives 1025555898, or 0x3D20BDBA; the shift drops the low byte and
                // the pixel becomes 0xFF3D20BD, opaque with 24 bits of noise.
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, 0xff000000u | (seed >> 8));
            }
        QVERIFY(BitmapFile::save(noise, QStringLiteral("img/full.jpg")));
        const QString dir = m_storage->path() + QStringLiteral("/img/");
        // The plain save has to come first, since its size on disk is what the limit is worked out
        // from.
        const qint64 full = QFileInfo(dir + "full.jpg").size();
        const qint64 limit = qint64(full * share);
        QVERIFY(BitmapFile::saveWithin(noise, QStringLiteral("img/fitted.jpg"), limit));
        const QFileInfo fitted(dir + "fitted.jpg");
        QVERIFY2(fitted.size() < limit, qPrintable(QString("%1 of %2").arg(fitted.size()).arg(limit)));
        // With room to spare the result must match the plain save to the byte count, which shows
        // that no lower quality was tried. In the other rows the limit is already below the full
        // size.
        QCOMPARE(fitted.size() == full, share > 1);
        // Tells the two ways of fitting apart: a lower quality must leave 400 x 300 as it was,
        // while the tightest row must change it.
        QCOMPARE(QImageReader(fitted.filePath()).size() != noise.size(), smaller);
    }

    // JPEG files come out with the picture's colours whatever its pixel format (32-bit rows go
    // to the encoder as they are, others are converted), and smaller at quality 50 than at 90.
    void jpegKeepsColoursInEveryFormat_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32;
        QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("RGB888") << QImage::Format_RGB888;
        QTest::newRow("RGB16") << QImage::Format_RGB16;
    }
    void jpegKeepsColoursInEveryFormat()
    {
        QFETCH(QImage::Format, format);
        // Four quarters of plain colour, large enough to keep block edges away from the probes.
        QImage image(64, 48, QImage::Format_RGB32);
        // The order is top left, top right, bottom left, bottom right, matching the index below
        // and the probes further down. Pixel (50, 36) gives 1 + 2 = 3, the yellow quarter.
        const QList<QColor> colours{QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 210), QColor(240, 220, 40)};
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                image.setPixelColor(x, y, colours[(x >= 32 ? 1 : 0) + (y >= 24 ? 2 : 0)]);
        // Drawing in one format and converting afterwards gives all the rows the same starting
        // picture.
        image = image.convertToFormat(format);
        BitmapFile::save(image, QStringLiteral("img/colours.jpg"));
        const QString file = QDir(m_storage->path()).filePath(QStringLiteral("img/colours.jpg"));
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(64, 48));
        const QList<QPoint> probes{QPoint(12, 10), QPoint(50, 10), QPoint(12, 36), QPoint(50, 36)};
        for (int i = 0; i < 4; ++i) {
            const QColor got = back.pixelColor(probes[i]);
            // The wanted colour is taken from the converted image, not from the list, because
            // RGB16 has 5 or 6 bits for a channel and has already rounded it; that loss is not the
            // encoder's.
            const QColor want = QColor(image.pixel(probes[i]));
            // The worst of the three channels decides. JPEG is lossy, so a difference of up to 24
            // out of 255 is accepted, far less than a swap of red and blue would cause in the
            // first quarter.
            const int off = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                      std::abs(got.blue() - want.blue())});
            QVERIFY2(off <= 24, qPrintable(QStringLiteral("quarter %1 off by %2").arg(i).arg(off)));
        }
        QByteArray better;
        QBuffer buffer(&better);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPG", 90));
        // The quality used by save can't be read from the file, so it is judged by size against
        // the same picture encoded at 90 in memory.
        QVERIFY(QFileInfo(file).size() < better.size());
    }

    void findsStorageBeforeInstalled()
    {
        // Plain text will do as content, since the lookup concerns paths and nothing is decoded.
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link.
        writeFile(m_installed->filePath("img/both.png"), "installed");
        writeFile(m_installed->filePath("img/shipped.png"), "installed");
        writeFile(m_storage->filePath("img/both.png"), "stored");
        QCOMPARE(QFileInfo(BitmapFile::find_file("img/both.png")).canonicalFilePath(),
                 QFileInfo(m_storage->filePath("img/both.png")).canonicalFilePath());
        QCOMPARE(QFileInfo(BitmapFile::find_file("img/shipped.png")).canonicalFilePath(),
                 QFileInfo(m_installed->filePath("img/shipped.png")).canonicalFilePath());
        QVERIFY(BitmapFile::find_file("img/none.png").isEmpty());

        // Deleting must take away the stored copy and leave the installed one, which the same name
        // then finds.
        BitmapFile::deleteFile("img/both.png");
        QVERIFY(!QFile::exists(m_storage->filePath("img/both.png")));
        QCOMPARE(QFileInfo(BitmapFile::find_file("img/both.png")).canonicalFilePath(),
                 QFileInfo(m_installed->filePath("img/both.png")).canonicalFilePath());
    }

    void existsLooksAtFolderAndName()
    {
        writeFile(m_storage->filePath("img/a.png"), "x");
        // The two lookups differ on purpose: exists goes by the last folder and the name, so this
        // path counts as img/a.png, while find_file wants the path as given.
        QVERIFY(BitmapFile::exists("x/y/img/a.png"));
        QVERIFY(BitmapFile::find_file("x/y/img/a.png").isEmpty()); // the whole path
        QVERIFY(BitmapFile::exists("img/a.png"));
        QVERIFY(!BitmapFile::exists("img/b.png"));
    }

    void loadsOpaqueOnWhite()
    {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The painter is a temporary, so painting ends with this statement, before the image is
        // saved. The left ten columns become opaque and the right ten stay transparent; the probes
        // at x = 5 and x = 15 fall in one half each. PNG is lossless, so the colours can be
        // compared exactly.
        QPainter(&image).fillRect(0, 0, 10, 10, QColor(242, 95, 92));
        BitmapFile::save(image, "img/half.png");

        BitmapFile file;
        Results results(file);
        file.load("img/half.png");
        QVERIFY(results.waitForOne());
        const QImage loaded = results.images.first();
        QVERIFY(!loaded.hasAlphaChannel());
        QCOMPARE(loaded.pixelColor(15, 5), QColor(Qt::white));
        QCOMPARE(loaded.pixelColor(5, 5), QColor(242, 95, 92));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an image") << QByteArray("this is text");
    }
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        // Both rows must end alike, with one null image, whether the file is absent or can't be
        // decoded.
        if (!content.isEmpty())
            writeFile(m_storage->filePath("img/bad.png"), content);
        BitmapFile file;
        Results results(file);
        file.load("img/bad.png");
        QVERIFY(results.waitForOne());
        QVERIFY(results.images.first().isNull());
    }

    void downloads_data()
    {
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<bool>("missing");
        QTest::newRow("decoded, nothing stored") << false << false << false;
        QTest::newRow("stored under the URL's last two pieces") << true << false << false;
        QTest::newRow("store fails: the picture still comes, once") << true << true << false;
        QTest::newRow("not found: none, once") << false << false << true;
    }
    void downloads()
    {
        QFETCH(bool, autoSave);
        QFETCH(bool, storeFails);
        QFETCH(bool, missing);
        // A copy, so that the changed path of the "not found" row doesn't leak into other rows.
        QUrl url = m_thumbnail;
        if (missing)
            url.setPath(url.path() + "-gone");
        // A path such as /a/b/c.jpg splits into an empty piece, a, b and c.jpg, and the last two
        // make the name b/c.jpg.
        const QStringList pieces = url.path().split('/');
        const QString name = pieces.mid(pieces.size() - 2).join('/');
        // A file where the folder should be: the bytes cannot be stored.
        if (storeFails)
            writeFile(m_storage->filePath(pieces.at(pieces.size() - 2)), "in the way");

        BitmapFile file;
        Results results(file);
        file.download(url, BitmapFile::DEFAULT_NAME, autoSave);
        // Checked before any waiting: the name has to be settled when download returns, not when
        // the bytes arrive.
        QCOMPARE(file.fileName(), name);
        QVERIFY(results.waitForOne());
        QCOMPARE(results.images.first().isNull(), missing);
        QCOMPARE(QFileInfo(m_storage->filePath(name)).isFile(), autoSave && !storeFails && !missing);
    }

    // A server that sends more than any picture needs: the transfer stops as it arrives, a
    // picture of too many pixels is refused from its header; the caller gets no picture, once.
    void hostileDownloads_data()
    {
        using D = HttpTestServer::Delivery;
        QTest::addColumn<int>("delivery");
        QTest::addColumn<QSize>("size"); // of the JPEG sent whole
        QTest::addColumn<bool>("arrives");
        // 2048 x 2048 is 4,194,304 pixels and 5600 x 5600 is 31,360,000. Both are one flat colour,
        // so the larger one still makes a small file and a limit on bytes alone would let it
        // through.
        QTest::newRow("at the pixel cap") << int(D::Whole) << QSize(2048, 2048) << true;
        QTest::newRow("over the pixel cap, in a few KB") << int(D::Whole) << QSize(5600, 5600) << false;
        QTest::newRow("1 GB without a length") << int(D::Stream) << QSize() << false;
        QTest::newRow("1 GB declared") << int(D::Huge) << QSize() << false;
    }
    void hostileDownloads()
    {
        QFETCH(int, delivery);
        QFETCH(QSize, size);
        QFETCH(bool, arrives);
        HttpTestServer server;
        // A default QSize is not valid, which marks the rows that have no real JPEG and need a
        // special delivery of 1,073,741,824 bytes.
        if (size.isValid()) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor(90, 160, 200));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "JPEG", 50));
            server.setReply("/media/p.jpg", bytes, 200, "image/jpeg");
        } else {
            server.setDelivery("/media/p.jpg", HttpTestServer::Delivery(delivery), 1024LL * 1024 * 1024);
        }
        BitmapFile file;
        Results results(file);
        file.download(QUrl(server.url("media/p.jpg")));
        QVERIFY(results.waitForOne());
        QCOMPARE(!results.images.first().isNull(), arrives);
        if (arrives)
            QCOMPARE(results.images.first().size(), size);
        // Bytes sent can run ahead of bytes read because of buffers on the way, so 32 MB of slack
        // is allowed above the download cap.
        QVERIFY2(server.bytesSent("/media/p.jpg") < BitmapFile::MAX_DOWNLOAD_BYTES + 32 * 1024 * 1024,
                 qPrintable(QString::number(server.bytesSent("/media/p.jpg"))));
    }

    void clearBitmapFreesThePixelsOnRemoval()
    {
        StageFixture fixture;
        auto *node = new Bitmap(picture());
        // Set before the node joins the stage. Removal must free the pixels but not the node,
        // which the test still reads and then deletes itself.
        BitmapFile::clearBitmapOnRemoval(node);
        fixture.stage().addChild(node);
        QVERIFY(!node->image().isNull());
        fixture.stage().removeChild(node);
        QVERIFY(node->image().isNull());
        delete node;
    }

private:
    // A member because the downloads need the server to keep answering long after initTestCase has
    // returned.
    TestContentServer m_server;
    QUrl m_thumbnail;
    std::unique_ptr<QTemporaryDir> m_storage;
    std::unique_ptr<QTemporaryDir> m_installed;
};

QTEST_MAIN(TestBitmapFile)
#include "tst_bitmapfile.moc"
