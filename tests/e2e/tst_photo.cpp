#include "AppSession.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Funky photos played as a child would, with the fake camera showing a dog photo: take the
// photo, decorate it, save it, and find it in the album folder under the home folder.
class TestPhotoEndToEnd : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<AppSession> m_app;
    QString m_photoFile;

    QJsonObject ask(const QJsonObject &request)
    {
        const QJsonObject reply = m_app->send(request);
        if (!reply["ok"].toBool())
            qWarning().noquote() << AppSession::text(request) << "->" << AppSession::text(reply);
        return reply;
    }
    QJsonObject node(const QString &name) { return m_app->shownNode(name); }
    static QRectF rectOf(const QJsonObject &n) { return AppSession::rectOf(n); }
    static QJsonArray point(QPointF p) { return QJsonArray{p.x(), p.y()}; }
    bool drag(QPointF from, QPointF to)
    {
        return ask({{"cmd", "drag"}, {"from", point(from)}, {"to", point(to)}, {"ms", 400}, {"steps", 16}})["ok"].toBool();
    }
    static bool near(QRgb a, QRgb b, int tolerance)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
               && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }

private slots:
    void initTestCase()
    {
        m_photoFile = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath("assets/photos/dog_photo_1.jpg");
        QVERIFY2(QFileInfo(m_photoFile).isFile(), qPrintable(m_photoFile));
        AppSession::Options options;
        options.screen = QStringLiteral("1024x768");
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), m_photoFile);
        options.environment.insert(QStringLiteral("HOME"), m_home.path());
        options.environment.insert(QStringLiteral("XDG_PICTURES_DIR"), m_home.filePath("Pictures"));
        m_app = std::make_unique<AppSession>(options);
        QVERIFY2(m_app->start(), qPrintable(m_app->errorString()));
        QVERIFY2(m_app->waitForScreen("MenuScreen", 30000), qPrintable(m_app->errorString()));
    }

    void photoDecoratedAndSaved()
    {
        // Menu -> photo (the buttons pop up after a random delay of up to a second).
        const QJsonObject photoButton = node("pimp_button");
        QVERIFY(!photoButton.isEmpty());
        QVERIFY(m_app->tapWhenReady(photoButton["path"].toString())["ok"].toBool());
        QVERIFY2(m_app->waitForScreen("CameraScreen"), qPrintable(m_app->errorString()));
        QVERIFY(ask({{"cmd", "wait"}, {"name", "video"}})["ok"].toBool());
        QTest::qWait(300);

        // Capture -> the sticker editor.
        QVERIFY(ask({{"cmd", "tap"}, {"path", "CameraScreen/CameraCaptureBtn"}})["ok"].toBool());
        QVERIFY2(m_app->waitForScreen("StickerScreen"), qPrintable(m_app->errorString()));

        // A sticker dragged straight up from the bar.
        const QRectF crown = rectOf(node("2"));
        QVERIFY(crown.isValid());
        QVERIFY(drag(crown.center(), crown.center() - QPointF(0, 330)));
        QJsonObject sticker = node("dispObj");
        QVERIFY2(!sticker.isEmpty(), "no sticker on the photo");
        // Moved...
        const QPointF at = rectOf(sticker).center();
        QVERIFY(drag(at, QPointF(560, 300)));
        const QRectF moved = rectOf(node("dispObj"));
        QVERIFY2(QLineF(moved.center(), QPointF(560, 300)).length() < 6, qPrintable(QString::number(moved.center().x())));
        // ...then turned and scaled by its bottom-right handle.
        const QRectF handle = rectOf(node("_brHandler"));
        QVERIFY(drag(handle.center(), handle.center() + QPointF(70, 60)));
        const QRectF turned = rectOf(node("dispObj"));
        QVERIFY2(turned.width() > moved.width() * 1.2, "the handle did not scale the sticker");
        QVERIFY2(QLineF(turned.center(), moved.center()).length() < 8, "the centre moved");

        // A second sticker (the top hat, right under the bin) let go on the bin is thrown away.
        const QRectF hat = rectOf(node("1"));
        QJsonObject bin = ask({{"cmd", "find"}, {"name", "CameraBinBtn"}})["nodes"].toArray().first().toObject();
        const QPointF binCentre = rectOf(bin).center();
        QVERIFY(drag(hat.center(), QPointF(hat.center().x(), binCentre.y())));
        QJsonObject tree = ask({{"cmd", "tree"}, {"path", "StickerScreen/sticker_layer"}})["root"].toObject();
        int stickers = 0;
        for (const auto &child : tree["children"].toArray())
            stickers += child.toObject()["name"].toString() == "dispObj" || child.toObject()["name"].toString() == "sticker";
        QCOMPARE(stickers, 1);

        // The handles of the sticker left active, to look for them in the picture.
        QVERIFY(ask({{"cmd", "tap"}, {"x", turned.center().x()}, {"y", turned.center().y()}})["ok"].toBool());
        const QPointF topLeftHandle = rectOf(node("_tlHandler")).center();
        QVERIFY(!topLeftHandle.isNull());

        // Forward -> the options -> Save -> the dialog.
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/CameraArrowBtn_forward"}})["ok"].toBool());
        const QJsonObject save = node("save_btn");
        QVERIFY(!save.isEmpty());
        QVERIFY(ask({{"cmd", "tap"}, {"path", save["path"]}})["ok"].toBool());
        QVERIFY(ask({{"cmd", "wait"}, {"name", "ConfirmMessage"}})["ok"].toBool());

        // The album holds one new picture: the photo, the sticker and the logo, no controls.
        const QDir album(m_home.filePath("Pictures/Bramble a Fidget"));
        const QStringList files = album.entryList({"*.jpg", "*.png"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QImage saved(album.filePath(files.first()));
        QCOMPARE(saved.size(), QSize(1024, 768));
        // The live view covers the screen with the photo: scaled to fill it, centred, cropped.
        const QImage filled = QImage(m_photoFile).scaled(1024, 768, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QImage photo = filled.copy(QRect(QPoint((filled.width() - 1024) / 2, (filled.height() - 768) / 2), QSize(1024, 768)));
        // Where the bar, the arrows, the home and instruction buttons were, the photo shows.
        for (QPoint p : {QPoint(512, 760), QPoint(40, 730), QPoint(980, 730), QPoint(60, 384), QPoint(965, 384),
                         QPoint(960, 60), QPoint(850, 60)})
            QVERIFY2(near(saved.pixel(p), photo.pixel(p), 40), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // No handle: the photo shows where the top-left one stood (an empty corner of the crown).
        QVERIFY2(near(saved.pixel(topLeftHandle.toPoint()), photo.pixel(topLeftHandle.toPoint()), 40), "a handle in the picture");
        // The sticker (a yellow crown) where it was left, and the logo over the top-left corner.
        QVERIFY(!near(saved.pixel(turned.center().toPoint() + QPoint(0, 12)), photo.pixel(turned.center().toPoint() + QPoint(0, 12)), 40));
        int logo = 0;
        for (int y = 14; y < 70; y += 3)
            for (int x = 14; x < 150; x += 3)
                logo += near(saved.pixel(x, y), photo.pixel(x, y), 40) ? 0 : 1;
        QVERIFY2(logo > 60, qPrintable(QString::number(logo)));
    }

    void cleanupTestCase()
    {
        if (m_app)
            QVERIFY(m_app->quit());
    }
};

QTEST_MAIN(TestPhotoEndToEnd)
#include "tst_photo.moc"
