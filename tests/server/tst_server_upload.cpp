// The picture upload: JPEG by content, under 2,048,000 bytes, stored under a name the
// server makes.
#include "ServerTestKit.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QtTest>

namespace {
// A photo-like JPEG as the app writes one (quality 50): a gradient with some noise.
QByteArray photo(int width, int height, bool progressive = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed start value gives the same picture on every run.
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic, so the product wraps without undefined behaviour. The top five
            // bits, 0 to 31, become the noise.
            noise = noise * 1103515245u + 12345u;
            // The mask keeps each channel in one byte. In the last column of a 1024-pixel picture
            // red is 254 before noise; with noise 31 it is 285, which wraps to 29.
            image.setPixel(x, y, qRgb((x * 255 / width + (noise >> 27)) & 255, y * 255 / height, (x + y) & 255));
        }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(50);
    // A progressive file holds the picture in several scans of growing detail, so a cut loses
    // later scans rather than the lower rows.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

// The picture cut inside its compressed data, with an end-of-image marker put after the cut:
// every marker in place, the picture itself incomplete.
QByteArray cutShort(const QByteArray &jpeg)
{
    // Multiplying before dividing matters, as 6 / 10 alone is 0 in whole numbers. A file of
    // 100,000 bytes keeps 60,000 and gains the two marker bytes.
    return jpeg.left(jpeg.size() * 6 / 10) + QByteArray("\xFF\xD9", 2);
}
} // namespace

// One server serves all the tests, so stored pictures add up from test to test. Checks on storage
// therefore compare counts before and after a request, never with a fixed number.
class TestUpload : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

    int storedCount() const
    {
        return QDir(server->dataDir() + "/uploads").entryList(QDir::Files | QDir::NoDotAndDotDot).size();
    }
    // Sends a body as it stands and checks three things: the status, no file name in the reply,
    // and no file left in the uploads folder. A failing QVERIFY or QCOMPARE leaves only this
    // helper, not the test, so the callers make it their last step.
    void expectRefused(const std::string &body, const std::string &contentType, int status)
    {
        const int before = storedCount();
        auto c = kit::client(*server);
        auto r = c->Post(kit::path("php/upload.php").c_str(), body, contentType.c_str());
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QVERIFY(kit::fileNameOf(r->body).empty());
        QCOMPARE(storedCount(), before);
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestContentServer>(kit::fixture("xml"));
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void jpegAccepted()
    {
        const QByteArray jpeg = kit::readFile(kit::fixture("media/tiny.jpg"));
        auto c = kit::client(*server);
        auto r = kit::upload(*c, jpeg.toStdString(), "bramble_1703325600000.jpg");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(r->get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"));
        const QString name = QString::fromStdString(kit::fileNameOf(r->body));
        // The whole name must fit the pattern, with nothing of the client's
        // "bramble_1703325600000" in it.
        QVERIFY2(QRegularExpression("^photo_\\d{8}_[0-9a-f]{16}\\.jpg$").match(name).hasMatch(), qPrintable(name));
        // The picture is kept byte for byte, not encoded again.
        QCOMPARE(kit::readFile(server->dataDir() + "/uploads/" + name), jpeg);
        QString out;
        QVERIFY(server->runAdmin({"uploads", "list"}, &out));
        QVERIFY2(out.contains(name + "  " + QString::number(jpeg.size()) + " bytes"), qPrintable(out));
    }

    void clientNameNeverUsed()
    {
        const QByteArray jpeg = kit::readFile(kit::fixture("media/tiny.jpg"));
        auto c = kit::client(*server);
        // Taken literally from the uploads folder, this name would lead to the folder above the
        // data folder.
        auto r = kit::upload(*c, jpeg.toStdString(), "../../escaped.jpg");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(!kit::fileNameOf(r->body).empty());
        // The search starts at that parent folder, so it would find the file there as well as
        // anywhere inside the data folder.
        QDirIterator it(QFileInfo(server->dataDir()).absolutePath(), QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains("escaped"), qPrintable(it.filePath()));
    }

    void anyFieldName()
    {
        auto c = kit::client(*server);
        // The part is accepted whatever its form field is called.
        auto r = kit::upload(*c, kit::readFile(kit::fixture("media/tiny.jpg")).toStdString(), "a.jpg", "whatever_it_is");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
    }

    void sizeLimit()
    {
        auto c = kit::client(*server);
        // The limit itself is already too much: 2,048,000 bytes get 413, and one byte fewer is
        // accepted below.
        const std::string over = kit::jpegOfSize(2048000);
        QCOMPARE(over.size(), std::size_t(2048000));
        const int before = storedCount();
        auto refused = kit::upload(*c, over);
        QVERIFY(refused);
        QCOMPARE(refused->status, 413);
        QCOMPARE(storedCount(), before);

        const std::string under = kit::jpegOfSize(2047999);
        auto accepted = kit::upload(*c, under);
        QVERIFY(accepted);
        QCOMPARE(accepted->status, 200);
        const QString name = QString::fromStdString(kit::fileNameOf(accepted->body));
        // The size on disk shows that a picture just under the limit is stored in full.
        QCOMPARE(QFileInfo(server->dataDir() + "/uploads/" + name).size(), qint64(2047999));
    }

    void notJpeg_data()
    {
        // Each row is sent as photo.jpg in a well-formed request, so only the content can be the
        // reason for refusal.
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("PNG named .jpg") << kit::readFile(kit::fixture("media/tiny.png"));
        QTest::newRow("WebM named .jpg") << kit::readFile(kit::fixture("media/tiny.webm"));
        QTest::newRow("text named .jpg") << QByteArray("this is not a picture at all\n");
        QTest::newRow("JPEG start only") << kit::readFile(kit::fixture("media/tiny.jpg")).left(200);
        // Start and end markers are right and only the middle is junk: 4 + 16 + 2 = 22 bytes.
        QTest::newRow("JPEG magic then junk") << QByteArray("\xFF\xD8\xFF\xE0junkjunkjunkjunk\xFF\xD9", 22);
        // Checking the markers can't catch this row or the next; the compressed data itself has to
        // be found incomplete.
        QTest::newRow("cut short, end marker added") << cutShort(photo(640, 480));
        QTest::newRow("progressive, cut short, end marker added") << cutShort(photo(640, 480, true));
        // A complete JPEG, refused for its width alone. The height of 8 keeps it small, so the
        // byte limit plays no part.
        QTest::newRow("wider than 8192 pixels") << photo(8200, 8);
    }

    void photosAccepted_data()
    {
        // The counterparts of the refused rows: both encodings uncut, and a width of exactly 8192,
        // which is still allowed.
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("baseline") << photo(1024, 768);
        QTest::newRow("progressive") << photo(1024, 768, true);
        QTest::newRow("8192 pixels wide") << photo(8192, 8);
    }
    void photosAccepted()
    {
        QFETCH(QByteArray, data);
        auto c = kit::client(*server);
        auto r = kit::upload(*c, data.toStdString());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
    }
    void notJpeg()
    {
        QFETCH(QByteArray, data);
        // The same boundary must stand in the body and in the header, or the request would fail as
        // malformed with 400 before its content counted.
        const std::string boundary = "b0undary";
        expectRefused(kit::multipart(boundary, "Filedata", "photo.jpg", data.toStdString()),
                      "multipart/form-data; boundary=" + boundary, 415);
    }

    void emptyFileRefused()
    {
        // An empty file gets 400, as a faulty request, not the 415 given to content that isn't a
        // JPEG.
        expectRefused(kit::multipart("bb", "Filedata", "photo.jpg", ""), "multipart/form-data; boundary=bb", 400);
    }

    void malformedMultipart_data()
    {
        // The rows that carry a picture use a valid one, so their fault lies in the wrapping.
        const std::string jpeg = kit::readFile(kit::fixture("media/tiny.jpg")).toStdString();
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        const std::string whole = kit::multipart("xyz", "f", "a.jpg", jpeg);
        // Nine bytes are the length of "--xyz--" and its line end, so the closing boundary goes
        // and the picture stays whole.
        QTest::newRow("no closing boundary")
            << QByteArray::fromStdString(whole.substr(0, whole.size() - 9)) << QByteArray("multipart/form-data; boundary=xyz");
        QTest::newRow("other boundary") << QByteArray::fromStdString(whole) << QByteArray("multipart/form-data; boundary=abc");
        QTest::newRow("no boundary parameter") << QByteArray::fromStdString(whole) << QByteArray("multipart/form-data");
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage--\r\n\r\n") << QByteArray("multipart/form-data; boundary=xyz");
        // The blank line follows the boundary at once, so nothing says that the part is a file.
        QTest::newRow("part without headers")
            << QByteArray::fromStdString("--xyz\r\n\r\n" + jpeg + "\r\n--xyz--\r\n") << QByteArray("multipart/form-data; boundary=xyz");
        QTest::newRow("not multipart") << QByteArray::fromStdString(jpeg) << QByteArray("image/jpeg");
        QTest::newRow("form instead") << QByteArray("file=abc") << QByteArray("application/x-www-form-urlencoded");
        // Two good pictures in one request: the whole request is refused and neither is stored.
        QTest::newRow("two files")
            << QByteArray::fromStdString("--xyz\r\nContent-Disposition: form-data; name=\"a\"; filename=\"a.jpg\"\r\n\r\n" +
                                         jpeg + "\r\n--xyz\r\nContent-Disposition: form-data; name=\"b\"; filename=\"b.jpg\"\r\n\r\n" +
                                         jpeg + "\r\n--xyz--\r\n")
            << QByteArray("multipart/form-data; boundary=xyz");
    }
    void malformedMultipart()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        expectRefused(body.toStdString(), type.toStdString(), 400);
    }

    void oversizedBodyRefused()
    {
        // Past the request size limit the body is not even read.
        const int before = storedCount();
        auto c = kit::client(*server);
        auto r = kit::upload(*c, kit::jpegOfSize(3000000));
        // Two endings are right: the client reads the 413, or it gets no response because the
        // connection closed while it was still sending.
        QVERIFY(!r || r->status == 413);
        QCOMPARE(storedCount(), before);
    }

    // Qt Test runs the slots in the order they are declared, so this comes after every refused and
    // broken request and shows that the server outlived them.
    void serverStillServes()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("xml/versions.xml").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
    }
};

QTEST_GUILESS_MAIN(TestUpload)
#include "tst_server_upload.moc"
