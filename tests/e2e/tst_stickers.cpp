#include "AppSession.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

// The sticker editor played with a mouse through the real app, on a small phone-sized window
// and on a large one: pulls from the bar, no jump on drop, handles at their drawn size, the
// wheel and the Delete key, the bin seen while dragging, undo, and the buttons above every
// sticker.
class TestStickersEndToEnd : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AppSession> m_app;
    QSize m_size;

    QJsonObject ask(const QJsonObject &request)
    {
        const QJsonObject reply = m_app->send(request);
        if (!reply["ok"].toBool())
            qWarning().noquote() << AppSession::text(request) << "->" << AppSession::text(reply);
        return reply;
    }
    QJsonObject node(const QString &name) { return m_app->shownNode(name); }
    QRectF rectOf(const QString &name) { return rectOf(node(name)); }
    static QRectF rectOf(const QJsonObject &n) { return AppSession::rectOf(n); }
    static QJsonArray point(QPointF p) { return QJsonArray{p.x(), p.y()}; }
    bool drag(QPointF from, QPointF to, bool hold = false)
    {
        return ask({{"cmd", "drag"}, {"from", point(from)}, {"to", point(to)}, {"ms", 320}, {"steps", 16}, {"hold", hold}})["ok"].toBool();
    }
    bool tap(QPointF at) { return ask({{"cmd", "tap"}, {"x", at.x()}, {"y", at.y()}})["ok"].toBool(); }
    bool wheel(double notches, bool shift = false)
    {
        return ask({{"cmd", "wheel"}, {"x", 5}, {"y", 5}, {"notches", notches}, {"shift", shift}})["ok"].toBool();
    }
    // The stickers on the photo, bottom first.
    QList<QJsonObject> stickers()
    {
        QList<QJsonObject> out;
        const QJsonObject layer = ask({{"cmd", "tree"}, {"path", "StickerScreen/sticker_layer"}})["root"].toObject();
        for (const auto &child : layer["children"].toArray()) {
            const QString name = child.toObject()["name"].toString();
            if (name == "sticker" || name == "dispObj")
                out << child.toObject();
        }
        return out;
    }
    QRectF active() { return rectOf(node("dispObj")); }
    static bool near(QPointF a, QPointF b, double px) { return QLineF(a, b).length() <= px; }
    static bool near(const QRectF &a, const QRectF &b, double px)
    {
        return near(a.topLeft(), b.topLeft(), px) && near(a.bottomRight(), b.bottomRight(), px);
    }
    bool toStickers()
    {
        if (!m_app->waitForScreen("MenuScreen", 30000))
            return false;
        const QJsonObject photo = node("pimp_button");
        if (photo.isEmpty() || !m_app->tapWhenReady(photo["path"].toString())["ok"].toBool())
            return false;
        if (!m_app->waitForScreen("CameraScreen") || !ask({{"cmd", "wait"}, {"name", "video"}})["ok"].toBool())
            return false;
        QTest::qWait(300);
        return ask({{"cmd", "tap"}, {"path", "CameraScreen/CameraCaptureBtn"}})["ok"].toBool() && m_app->waitForScreen("StickerScreen")
               && ask({{"cmd", "wait"}, {"name", "sticker_row"}})["ok"].toBool();
    }

private slots:
    void play_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x480") << QSize(800, 480);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void play()
    {
        QFETCH(QSize, size);
        m_size = size;
        const QString photoFile = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath("assets/photos/dog_photo_1.jpg");
        AppSession::Options options;
        options.screen = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), photoFile);
        m_app = std::make_unique<AppSession>(options);
        QVERIFY2(m_app->start(), qPrintable(m_app->errorString()));
        QVERIFY2(toStickers(), qPrintable(m_app->errorString()));
        const double w = size.width(), h = size.height();

        // A slanting pull out of the bar (about 40 degrees) takes the sticker, and it lands
        // centred where it was let go.
        const QRectF crown = rectOf("2");
        QVERIFY(crown.isValid());
        const QPointF dropAt(crown.center().x() + (crown.center().y() - 0.42 * h) * 1.2, 0.42 * h);
        QVERIFY(drag(crown.center(), dropAt));
        QCOMPARE(stickers().size(), 1);
        QRectF sticker = active();
        QVERIFY2(near(sticker.center(), dropAt, 2), qPrintable(QStringLiteral("centre %1,%2 for %3,%4")
                                                                  .arg(sticker.center().x()).arg(sticker.center().y())
                                                                  .arg(dropAt.x()).arg(dropAt.y())));

        // The handles are at least 48 px across; one grabbed near the edge of its drawn size
        // and dragged outwards scales the sticker about its centre.
        const QRectF handle = rectOf("_brHandler");
        QVERIFY2(handle.width() >= 48 && handle.height() >= 48, qPrintable(QString::number(handle.width())));
        QCOMPARE(node("_brHandler")["alpha"].toDouble(), 1.0);
        const QPointF grab = handle.center() + QPointF(handle.width(), handle.height()) * 0.42;
        QVERIFY(drag(grab, grab + (grab - sticker.center()) * 0.25));
        QRectF grown = active();
        QVERIFY2(grown.width() > sticker.width() * 1.1, qPrintable(QString::number(grown.width() / sticker.width())));
        QVERIFY(near(grown.center(), sticker.center(), 2));

        // The wheel scales it, Shift+wheel turns it; undo steps back through both.
        QVERIFY(wheel(2));
        const QRectF wheeled = active();
        QVERIFY2(std::abs(wheeled.width() / grown.width() - 1.21) < 0.03, qPrintable(QStringLiteral("%1 to %2").arg(grown.width()).arg(wheeled.width())));
        QVERIFY(wheel(2, true));
        QVERIFY(!near(active(), wheeled, 2));
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/CameraUndoBtn"}})["ok"].toBool());
        QVERIFY(near(active(), wheeled, 1));
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/CameraUndoBtn"}})["ok"].toBool());
        QVERIFY(near(active(), grown, 1));

        // A new sticker held over the bin: the bin shows, lit up; let go, the sticker is gone.
        const QPointF bin = rectOf(ask({{"cmd", "find"}, {"name", "CameraBinBtn"}})["nodes"].toArray().first().toObject()).center();
        const QRectF hat = rectOf("1");
        QVERIFY(drag(hat.center(), QPointF(hat.center().x(), 0.5 * h), true));
        QJsonObject shown = node("CameraBinBtn");
        QVERIFY2(!shown.isEmpty(), "no bin while dragging");
        QCOMPARE(shown["frame"].toInt(), 1);
        QVERIFY(drag(QPointF(hat.center().x(), 0.5 * h), bin, true));
        QCOMPARE(node("CameraBinBtn")["frame"].toInt(), 2);
        QVERIFY(drag(bin, bin + QPointF(1, 0)));
        QCOMPARE(stickers().size(), 1);
        QVERIFY(node("CameraBinBtn").isEmpty());

        // The sticker on the photo dragged past the bin and let go elsewhere stays...
        const QPointF elsewhere(0.45 * w, 0.35 * h);
        QVERIFY(drag(active().center(), bin, true));
        QCOMPARE(node("CameraBinBtn")["frame"].toInt(), 2);
        QVERIFY(drag(bin, elsewhere));
        QCOMPARE(stickers().size(), 1);
        const QRectF before = active();
        QVERIFY(near(before.center(), elsewhere, 2));
        // ...and let go on the shown bin it goes, until undo brings it back where it was.
        QVERIFY(drag(before.center(), bin));
        QCOMPARE(stickers().size(), 0);
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/CameraUndoBtn"}})["ok"].toBool());
        QCOMPARE(stickers().size(), 1);
        QVERIFY(near(rectOf(stickers().first()), before, 1));

        // Delete removes the active sticker.
        QVERIFY(tap(rectOf(stickers().first()).center()));
        QVERIFY(ask({{"cmd", "key"}, {"key", "Delete"}})["ok"].toBool());
        QCOMPARE(stickers().size(), 0);
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/CameraUndoBtn"}})["ok"].toBool());
        QCOMPARE(stickers().size(), 1);

        // Grown as large as it goes right over the home and instructions buttons, the sticker
        // stays below them: home still goes home.
        QVERIFY(tap(rectOf(stickers().first()).center()));
        const QRectF home = rectOf("HomeBtn");
        QVERIFY(drag(active().center(), home.center() + QPointF(-0.15 * w, 0.15 * h)));
        QVERIFY(wheel(40));
        const QPointF offset = home.center() - active().center();
        QVERIFY(drag(active().center(), active().center() + offset * 0.9));
        QVERIFY2(active().contains(home.center()), qPrintable(QString::number(active().width())));
        QVERIFY(ask({{"cmd", "tap"}, {"path", "StickerScreen/HomeBtn"}})["ok"].toBool());
        QVERIFY2(m_app->waitForScreen("MenuScreen"), qPrintable(m_app->errorString()));
        QVERIFY(m_app->quit());
        m_app.reset();
    }
};

QTEST_GUILESS_MAIN(TestStickersEndToEnd)
#include "tst_stickers.moc"
