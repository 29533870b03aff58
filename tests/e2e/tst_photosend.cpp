#include "AppSession.h"
#include "SmtpSink.h"
#include "TestContentServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

#define ASK(app, request)                                                                          \
    do {                                                                                           \
        const QJsonObject reply_ = (app).send(request);                                            \
        QVERIFY2(reply_.value("ok").toBool(), qPrintable(AppSession::text(reply_)));               \
    } while (false)

QJsonObject waitFor(const QString &name, int ms = 20000)
{
    return {{"cmd", "wait"}, {"name", name}, {"timeout_ms", ms}};
}
QString pathOf(AppSession &app, const QString &name)
{
    const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
    return nodes.isEmpty() ? name : nodes.first().toObject().value("path").toString();
}
QJsonObject tapNamed(AppSession &app, const QString &name)
{
    return {{"cmd", "tap"}, {"path", pathOf(app, name)}};
}

// The picture attached to a mail: the base64 body of its image/jpeg part.
QByteArray attachmentOf(const std::string &mail)
{
    const QByteArray data = QByteArray::fromStdString(mail);
    qsizetype at = data.indexOf("Content-Type: image/jpeg");
    if (at < 0)
        return {};
    at = data.indexOf("\r\n\r\n", at);
    const qsizetype end = data.indexOf("--", at);
    if (at < 0 || end < 0)
        return {};
    QByteArray base64 = data.mid(at + 4, end - at - 4);
    base64.replace("\r\n", "");
    return QByteArray::fromBase64(base64);
}

// Mean difference per channel over a grid of points (0..255).
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    int n = 0;
    for (int y = a.height() / 10; y < a.height() * 9 / 10; y += 17)
        for (int x = a.width() / 10; x < a.width() * 9 / 10; x += 17) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            n += 3;
        }
    return n ? sum / n : 255;
}

// From the menu through the camera and the sticker editor to the send form, then the form
// filled in and sent (the box unticked: to the friend only), past the parental gate.
bool sendToAFriend(AppSession &app, const QString &friendAddress)
{
    auto ok = [&app](const QJsonObject &reply) {
        if (!reply.value("ok").toBool())
            qWarning() << AppSession::text(reply);
        return reply.value("ok").toBool();
    };
    if (!app.waitForScreen("MenuScreen") || !ok(app.send(waitFor("pimp_button")))
        || !ok(app.tapWhenReady(pathOf(app, "pimp_button"))) || !app.waitForScreen("CameraScreen"))
        return false;
    for (const char *step : {"CameraCaptureBtn", "CameraArrowBtn_forward", "email_btn"}) {
        if (!ok(app.send(waitFor(step))) || !ok(app.send(tapNamed(app, step))))
            return false;
    }
    if (!ok(app.send(waitFor("StrickerSendScreenMC"))))
        return false;
    for (const auto &[name, text] : {std::pair<const char *, QString>{"to_txt", friendAddress},
                                     std::pair<const char *, QString>{"from_txt", QStringLiteral("young.viewer@example.org")}}) {
        if (!ok(app.send(QJsonObject{{"cmd", "type"}, {"path", pathOf(app, name)}, {"text", text}})))
            return false;
    }
    if (!ok(app.send(tapNamed(app, "submit_confirm"))) || !ok(app.send(tapNamed(app, "StickerConfirmBtn"))))
        return false;
    return app.answerGate();
}

// A photo with fine detail everywhere: noise, as a lossless file for the fake camera.
QString noisePhoto(const QString &folder, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xff000000u | (seed >> 8);
        }
    }
    const QString file = QDir(folder).filePath("noise.png");
    image.save(file);
    return file;
}

} // namespace

// Funky photos through the real app: a photo from the fake camera, through the sticker editor
// to the send form, mailed by the content server to the friend and the show.
class TestPhotoSend : public QObject
{
    Q_OBJECT
private slots:
    void thePhotoReachesTheFriendsMailbox()
    {
        SmtpSink sink;
        const QString photo = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath(QStringLiteral("assets/photos/dog_photo_1.jpg"));
        QVERIFY(QFileInfo::exists(photo));
        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), photo);
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url())};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("pimp_button"));
        {
            // Menu buttons pop up after a random delay: tap once it has arrived.
            const QJsonObject reply = app.tapWhenReady(pathOf(app, "pimp_button"));
            QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        }
        QVERIFY2(app.waitForScreen("CameraScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraCaptureBtn"));
        ASK(app, tapNamed(app, "CameraCaptureBtn"));
        QVERIFY2(app.waitForScreen("StickerScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraArrowBtn_forward"));
        ASK(app, tapNamed(app, "CameraArrowBtn_forward"));
        ASK(app, waitFor("email_btn"));
        ASK(app, tapNamed(app, "email_btn"));
        ASK(app, waitFor("StrickerSendScreenMC"));

        const QString friendAddress = QStringLiteral("best.friend@example.org");
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", pathOf(app, "to_txt")}, {"text", friendAddress}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", pathOf(app, "from_txt")}, {"text", "young.viewer@example.org"}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", pathOf(app, "message_txt")}, {"text", "Woof + hello!"}}));
        ASK(app, tapNamed(app, "StickerConfirmBtn"));
        QVERIFY2(app.answerGate(), qPrintable(app.errorString()));
        ASK(app, waitFor("TandCMC"));
        ASK(app, tapNamed(app, "confirm_btn"));
        ASK(app, waitFor("send_confirm"));

        QVERIFY(sink.waitFor(2, 30000));
        const auto mails = sink.messages();
        const auto toFriend = std::find_if(mails.begin(), mails.end(), [&](const SmtpSink::Message &m) {
            return m.recipients == std::vector<std::string>{"<" + friendAddress.toStdString() + ">"};
        });
        QVERIFY(toFriend != mails.end());
        const QByteArray picture = attachmentOf(toFriend->data);
        QVERIFY(!picture.isEmpty());

        // The picture is the flattened photo: the screen's size, the dog photo underneath (the
        // live view covers the screen with it, cropped). The file the app wrote for sending is
        // gone, and nothing typed was kept in the app's storage.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(app.storageDir() + QStringLiteral("/img")).entryList({QStringLiteral("*.jpg")}).isEmpty(), 5000);
        QDirIterator stored(app.storageDir(), QDir::Files, QDirIterator::Subdirectories);
        while (stored.hasNext()) {
            QFile file(stored.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QByteArray &typed : {friendAddress.toUtf8(), QByteArray("young.viewer"), QByteArray("Woof + hello")})
                QVERIFY2(!bytes.contains(typed), qPrintable(file.fileName()));
        }
        const QImage sent = QImage::fromData(picture);
        QCOMPARE(sent.size(), QSize(1024, 768));
        const QImage filled = QImage(photo).scaled(sent.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QImage centred = filled.copy(QRect(QPoint((filled.width() - sent.width()) / 2, (filled.height() - sent.height()) / 2), sent.size()));
        QVERIFY2(meanDifference(sent, centred) < 24, qPrintable(QString::number(meanDifference(sent, centred))));
        // Nothing personal went to the app's diagnostic lines.
        const QString log = app.log();
        for (const QString &personal : {friendAddress, QStringLiteral("young.viewer"), QStringLiteral("Woof + hello")})
            QVERIFY2(!log.contains(personal), qPrintable(personal));
        QVERIFY(app.quit());
    }

    // A tablet's screen of fine detail makes a JPEG over the upload's limit at quality 50: the
    // send file is encoded again until it fits, and the picture arrives.
    void aPictureOverTheLimitIsSentSmaller()
    {
        SmtpSink sink;
        QTemporaryDir folder;
        AppSession::Options options;
        options.screen = QStringLiteral("2732x2048");
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), noisePhoto(folder.path(), {2732, 2048}));
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url())};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY(sendToAFriend(app, QStringLiteral("best.friend@example.org")));
        const QJsonObject sent = app.send(waitFor("send_confirm", 60000), 65000);
        QVERIFY2(sent.value("ok").toBool(), qPrintable(AppSession::text(sent) + app.log().right(2000)));
        QVERIFY(sink.waitFor(1, 30000));
        const QByteArray picture = attachmentOf(sink.messages().front().data);
        QVERIFY(!picture.isEmpty());
        QVERIFY2(picture.size() < 2048000, qPrintable(QString::number(picture.size())));
        QVERIFY(!QImage::fromData(picture).isNull());
        QVERIFY2(app.log().contains("to stay under 2048000 bytes"), qPrintable(app.log().right(2000)));
        QVERIFY(!app.log().contains("File too big"));
    }

    // When the picture cannot be written, the form says it could not be saved (not that the
    // connection failed), and the diagnostic line says why.
    void aPictureThatCannotBeWrittenSaysSo_data()
    {
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no folder for it") << "file" << "its folder cannot be made";
        QTest::newRow("storage full") << "full" << "the storage is full";
    }
    void aPictureThatCannotBeWrittenSaysSo()
    {
        QFETCH(QString, storage);
        QFETCH(QString, reason);
        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"),
                                   QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath(QStringLiteral("assets/photos/dog_photo_1.jpg")));
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        const QString img = app.storageDir() + QStringLiteral("/img");
        QDir().rmdir(img);
        if (storage == "file") {
            QFile blocker(img);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            // A folder too small for any picture (a mount needs the rights to make one).
            QVERIFY(QDir().mkpath(img));
            if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=8k", "tmpfs", img}) != 0)
                QSKIP("cannot mount a small file system here");
        }
        auto unmount = qScopeGuard([&] {
            if (storage == "full")
                QProcess::execute("umount", {img});
        });
        QVERIFY(sendToAFriend(app, QStringLiteral("best.friend@example.org")));
        ASK(app, waitFor("GenericMessage"));
        QStringList texts;
        for (const QJsonValue &node : app.send({{"cmd", "find"}, {"name", "message_txt"}}).value("nodes").toArray()) {
            if (node.toObject().value("path").toString().contains("GenericMessage"))
                texts << node.toObject().value("text").toString();
        }
        QCOMPARE(texts, QStringList{QStringLiteral("Your photo could not be saved at this time.")});
        QVERIFY2(app.log().contains("[BitmapFile]: Could not save img/bramble_") && app.log().contains(reason),
                 qPrintable(app.log().right(2000)));
        QVERIFY(!app.log().contains("Unknown error"));
    }
};

QTEST_GUILESS_MAIN(TestPhotoSend)
#include "tst_photosend.moc"
