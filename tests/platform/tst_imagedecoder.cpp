/*
 * Builds small pictures in memory, encodes them as JPEG or PNG and checks what ImageDecoder makes
 * of them through three entries: a direct call with a pixel limit, a decode with callbacks, and a
 * file decode whose result is waited for. Tables of rows feed the bounded and file tests, where an
 * invalid QSize in a row stands for an expected null image. The callback tests depend on this
 * thread's event loop, so they must run it before they look at the outcome.
 */
#include "platform/io/ImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

namespace {

QByteArray encoded(QSize size, const char *format)
{
    // A new QImage holds uninitialised pixels, so the fill is needed to give each run the same
    // picture.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Pictures from outside decoded on a worker, bounded by their pixel count before decoding.
class TestImageDecoder : public QObject
{
    Q_OBJECT
private slots:
    void bounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("size"); // invalid: refused
        QTest::newRow("JPEG within") << encoded({64, 48}, "JPEG") << qint64(64 * 48) << QSize(64, 48);
        // The limit is inclusive: 64 x 48 is 3072 pixels, which passes at 3072 in the row above
        // and is refused here at 3071.
        QTest::newRow("JPEG one pixel over") << encoded({64, 48}, "JPEG") << qint64(64 * 48 - 1) << QSize();
        QTest::newRow("PNG within") << encoded({30, 20}, "PNG") << qint64(1000) << QSize(30, 20);
        QTest::newRow("PNG over") << encoded({300, 200}, "PNG") << qint64(1000) << QSize();
        // 6000 x 6000 declared in a few KB: refused from its header.
        QTest::newRow("JPEG of 36 million pixels") << encoded({6000, 6000}, "JPEG") << qint64(2048 * 2048) << QSize();
        QTest::newRow("not a picture") << QByteArray("<html>no</html>") << qint64(1000) << QSize();
        QTest::newRow("nothing") << QByteArray() << qint64(1000) << QSize();
        // The first 40 bytes still begin as a JPEG does but hold no complete picture, so a
        // matching signature alone must not yield an image.
        QTest::newRow("JPEG cut short") << encoded({64, 48}, "JPEG").left(40) << qint64(64 * 48) << QSize();
    }
    void bounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, size);
        const QImage image = ImageDecoder::decodeBounded(bytes, maxPixels);
        if (size.isValid())
            QCOMPARE(image.size(), size);
        else
            QVERIFY(image.isNull());
    }

    // The decoding and the step after it happen off this thread; the result comes back here.
    void decodesOnAWorker()
    {
        QObject context;
        QThread *decodedOn = nullptr;
        QThread *doneOn = nullptr;
        QImage result;
        bool done = false;
        ImageDecoder::decodeData(
            encoded({64, 48}, "JPEG"), 64 * 48, &context,
            [&](const QImage &image) {
                doneOn = QThread::currentThread();
                result = image;
                done = true;
            },
            [&](QImage image) {
                // Runs before the callback above, though it is passed after it. The white fill
                // replaces the encoded orange, so a white pixel in the result proves that this
                // step's return value is what gets delivered.
                decodedOn = QThread::currentThread();
                image.fill(Qt::white);
                return image;
            });
        // Spins the event loop until the result arrives; a plain blocking wait would keep this
        // thread from receiving it.
        QTRY_VERIFY(done);
        QVERIFY(decodedOn && decodedOn != QThread::currentThread());
        QCOMPARE(doneOn, QThread::currentThread());
        QCOMPARE(result.pixelColor(3, 3), QColor(Qt::white));
    }

    // Files: a .png goes to the PNG reader first, and still decodes when it holds another format.
    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no such file
        QTest::addColumn<QSize>("size");       // invalid: a null image
        QTest::newRow("PNG") << "a.png" << encoded({30, 20}, "PNG") << QSize(30, 20);
        QTest::newRow("JPEG") << "a.jpg" << encoded({64, 48}, "JPEG") << QSize(64, 48);
        QTest::newRow("JPEG under a .png name") << "a.PNG" << encoded({64, 48}, "JPEG") << QSize(64, 48);
        QTest::newRow("not a picture") << "a.png" << QByteArray("<html>no</html>") << QSize();
        QTest::newRow("no file") << "a.png" << QByteArray() << QSize();
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        if (!bytes.isNull()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // the decoder opens the path.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Blocks until the decode has finished, so the temporary folder outlives the reading.
        const QImage image = ImageDecoder::decode(dir.filePath(name), QImage::Format_ARGB32_Premultiplied).result();
        if (size.isValid()) {
            QCOMPARE(image.size(), size);
            QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        } else {
            QVERIFY(image.isNull());
        }
    }

    void noResultOnceTheContextIsGone()
    {
        auto *context = new QObject;
        bool called = false;
        ImageDecoder::decodeData(encoded({640, 480}, "JPEG"), 640 * 480, context, [&](const QImage &) { called = true; });
        // No events have been processed since the call, so a result cannot have been delivered
        // before the context goes.
        delete context;
        // Let pool work finish first, then process events, so that a result wrongly posted would
        // show up in the check below.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestImageDecoder)
#include "tst_imagedecoder.moc"
