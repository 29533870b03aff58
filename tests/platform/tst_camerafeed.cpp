/*
 * Checks the camera feed against a fake camera: a PNG still, or a Motion-JPEG video built in
 * memory and written to a temporary directory. Each test points BRAMBLE_CAMERA at its own path,
 * then asks for the default camera. Where one is expected, signal spies are attached before
 * start(), so that no early signal is missed. The variable belongs to the process and outlives a
 * test, so it has to be set before each defaultCamera() call.
 */
#include "platform/device/CameraFeed.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small Motion-JPEG AVI: `frames` pictures of w x h, frame i filled with colours[i % n].
QByteArray mjpegAvi(int w, int h, const QList<QColor> &colours, int frames, int fps)
{
    QList<QByteArray> jpegs;
    for (int i = 0; i < frames; ++i) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colours[i % colours.size()]);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        // RIFF data lies on even offsets. The pad byte joins the JPEG itself, so the chunk size,
        // the index and the running offset all count it alike.
        if (bytes.size() % 2)
            bytes.append('\0');
        jpegs << bytes;
    }
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto chunk = [&](const char *id, const QByteArray &data) { return QByteArray(id, 4) + u32(data.size()) + data; };
    auto list = [&](const char *type, const QByteArray &data) { return chunk("LIST", QByteArray(type, 4) + data); };
    quint32 biggest = 0;
    for (const auto &j : jpegs)
        biggest = std::max<quint32>(biggest, j.size());
    // Begins with the microseconds per picture: at 25 fps, 1000000 / 25 = 40000. fps must not be
    // zero.
    const QByteArray avih = u32(1000000 / fps) + u32(0) + u32(0) + u32(0x10) + u32(frames) + u32(0) + u32(1)
                            + u32(biggest) + u32(w) + u32(h) + u32(0) + u32(0) + u32(0) + u32(0);
    // Scale 1 with rate fps gives the stream's speed: 25 / 1 is 25 pictures a second.
    const QByteArray strh = QByteArray("vids") + QByteArray("MJPG") + u32(0) + u16(0) + u16(0) + u32(0) + u32(1)
                            + u32(fps) + u32(0) + u32(frames) + u32(biggest) + u32(0xFFFFFFFF) + u32(0) + u16(0)
                            + u16(0) + u16(w) + u16(h);
    const QByteArray strf = u32(40) + u32(w) + u32(h) + u16(1) + u16(24) + QByteArray("MJPG") + u32(w * h * 3)
                            + u32(0) + u32(0) + u32(0) + u32(0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    QByteArray idx;
    // Index offsets count from the "movi" type word, so the first frame is at 4. A first JPEG of
    // 1000 bytes puts the second at 4 + 8 + 1000 = 1012.
    quint32 offset = 4;
    for (const auto &j : jpegs) {
        idx += QByteArray("00dc") + u32(0x10) + u32(offset) + u32(j.size());
        movi += chunk("00dc", j);
        offset += 8 + j.size();
    }
    return chunk("RIFF", QByteArray("AVI ") + hdrl + list("movi", movi) + chunk("idx1", idx));
}

} // namespace

// The fake camera: BRAMBLE_CAMERA names a still image or a video file.
class TestCameraFeed : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void still()
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        const QString file = m_dir.filePath("still.png");
        QVERIFY(image.save(file));
        qputenv("BRAMBLE_CAMERA", file.toUtf8());
        auto feed = CameraFeed::defaultCamera();
        QVERIFY(feed);
        QVERIFY(feed->isFake());
        QSignalSpy access(feed.get(), &CameraFeed::accessChanged);
        QSignalSpy frames(feed.get(), &CameraFeed::frame);
        feed->start();
        // Nothing has run the event loop since start(), so a still must report access and deliver
        // its one frame inside that call.
        QCOMPARE(access.count(), 1);
        QCOMPARE(access.first().first().toString(), CameraFeed::UNMUTED);
        QCOMPARE(frames.count(), 1);
        QCOMPARE(feed->currentFrame().size(), QSize(320, 200));
        feed->stop();
        QVERIFY(!feed->isActive());
    }

    void missingFileIsNoCamera()
    {
        qputenv("BRAMBLE_CAMERA", m_dir.filePath("nothing.png").toUtf8());
        QVERIFY(!CameraFeed::defaultCamera());
    }

    // A video plays as the camera, and starts again at its end.
    void videoLooped()
    {
        const QString file = m_dir.filePath("dog.avi");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(mjpegAvi(160, 120, {Qt::red, Qt::blue}, 10, 25)); // 0.4 s
        // Closing flushes the buffered bytes, so the feed finds the whole file.
        out.close();
        qputenv("BRAMBLE_CAMERA", file.toUtf8());
        auto feed = CameraFeed::defaultCamera();
        QVERIFY(feed);
        QSignalSpy frames(feed.get(), &CameraFeed::frame);
        feed->start();
        // More frames than the file holds: it went round again.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 15, 8000);
        const QImage last = feed->currentFrame();
        QCOMPARE(last.size(), QSize(160, 120));
        // Either colour may be showing when the wait ends, and JPEG is lossy, hence two
        // alternatives with ranges instead of exact values.
        const QColor c = last.pixelColor(80, 60);
        QVERIFY2((c.red() > 200 && c.blue() < 60) || (c.blue() > 200 && c.red() < 60), qPrintable(c.name()));
        feed->stop();
        // At 25 fps, 200 ms would bring about five more frames if stop() left the player running.
        const int seen = frames.count();
        QTest::qWait(200);
        QCOMPARE(frames.count(), seen);
    }
};

QTEST_MAIN(TestCameraFeed)
#include "tst_camerafeed.moc"
