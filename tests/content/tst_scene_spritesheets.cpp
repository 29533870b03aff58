/*
 * Runs SpritesheetManager through its static interface on real PNG and JSON sheets written to
 * temporary folders. Sheets are queued with init and read with load, which reports the end through
 * the complete signal; after that pictures are asked for by sheet and frame name. The stage size
 * picks the folder and the scale of the rectangles, so the tests set it before they queue sheets.
 * The manager is one shared instance, and cleanup empties it after each test so that no sheet or
 * cached picture reaches the next.
 */
#include "core/DisplayValues.h"
#include "content/scene/SpritesheetLoaderDO.h"
#include "content/scene/SpritesheetManager.h"
#include "platform/io/BrambleError.h"
#include "platform/io/SingletonGuard.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

using scene::SpritesheetManager;

// A full-size sheet (x4) in a temporary folder: "box" is a red 100 x 60 rectangle at (40, 20)
// on blue, "dot" a green 10 x 10 square, "random" a real frame of that name in "named".
class SheetFolder
{
public:
    SheetFolder()
    {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPainter painter(&image);
        painter.fillRect(40, 20, 100, 60, Qt::red);
        painter.fillRect(160, 0, 10, 10, Qt::green);
        // Ends the drawing before the image is saved.
        painter.end();
        writeSheet(QStringLiteral("props"), image, {{"box", QRect(40, 20, 100, 60)}, {"dot", QRect(160, 0, 10, 10)}});
        // Here "random" has the dot's 10 x 10 rectangle, so its size tells it from the 100 x 60
        // box.
        writeSheet(QStringLiteral("named"), image, {{"random", QRect(160, 0, 10, 10)}, {"box", QRect(40, 20, 100, 60)}});
    }

    // The nodes are handles into m_doc, so they hold until the next call loads another text into
    // it, and no longer than this object lives.
    std::vector<pugi::xml_node> elements(const QStringList &names)
    {
        QString xml = QStringLiteral("<spritesheets>");
        // Both values go in with one arg() call, so a percent sign in the folder's path is not
        // taken for a marker. The asterisk stays in the address for the manager to replace with
        // the size folder.
        for (const QString &name : names)
            xml += QStringLiteral("<spritesheet name=\"%1\"><img loc=\"%2/*/%1/%1.png\"/><json loc=\"%2/*/%1/%1.json\"/></spritesheet>")
                       .arg(name, m_dir.path());
        m_doc.load_string((xml + QStringLiteral("</spritesheets>")).toUtf8().constData());
        std::vector<pugi::xml_node> list;
        for (pugi::xml_node n : m_doc.child("spritesheets").children())
            list.push_back(n);
        return list;
    }

private:
    void writeSheet(const QString &name, const QImage &image, const QList<QPair<QString, QRect>> &frames)
    {
        // Sheets are written for x4 alone, so they are found just when the stage's long side is
        // over 1024.
        const QString dir = m_dir.filePath(QStringLiteral("x4/") + name);
        QDir().mkpath(dir);
        image.save(dir + '/' + name + QStringLiteral(".png"));
        QJsonObject all;
        for (const auto &[frame, r] : frames)
            all.insert(frame, QJsonObject{{"frame", QJsonObject{{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}}},
                                          {"rotated", false}});
        QFile json(dir + '/' + name + QStringLiteral(".json"));
        json.open(QIODevice::WriteOnly);
        // The file is flushed and closed as json goes out of scope, before a test loads it.
        json.write(QJsonDocument(QJsonObject{{"frames", all}}).toJson());
    }

    QTemporaryDir m_dir;
    pugi::xml_document m_doc;
};

class TestSceneSpritesheets : public QObject
{
    Q_OBJECT

    bool loadSheets(const QStringList &names)
    {
        // A long side of 1920 selects x4, the folder SheetFolder writes.
        DisplayValues::stageWidth = 1920;
        DisplayValues::stageHeight = 1080;
        SpritesheetManager::init(m_sheets.elements(names));
        // Attached after init and before load, because complete can be emitted while load is still
        // running, and a later spy would miss it.
        QSignalSpy complete(SpritesheetManager::getInstance(), &SpritesheetManager::complete);
        SpritesheetManager::load();
        // wait() sees just signals that come after it starts, so one already received is counted
        // first. Without a signal in 5 seconds the result is false.
        return complete.count() == 1 || complete.wait(5000);
    }

    SheetFolder m_sheets;

private slots:
    void cleanup() { SpritesheetManager::killAll(); }

    void refusesDirectConstruction()
    {
        QVERIFY_THROWS_EXCEPTION(BrambleError, SpritesheetManager());
    }

    void sizeClassFollowsTheLongSide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<double>("scale");
        // The limits belong to the smaller class: 480 is still x1 and 1024 still x2. The scale is
        // the folder's number over 4, so x2 gives 0.5. The portrait row swaps the sides and must
        // get the same class as the landscape one.
        QTest::newRow("480") << 480 << 320 << "x1" << 0.25;
        QTest::newRow("480 portrait") << 320 << 480 << "x1" << 0.25;
        QTest::newRow("481") << 481 << 320 << "x2" << 0.5;
        QTest::newRow("1024") << 1024 << 768 << "x2" << 0.5;
        QTest::newRow("1025") << 1025 << 768 << "x4" << 1.0;
        QTest::newRow("1920") << 1920 << 1080 << "x4" << 1.0;
    }
    void sizeClassFollowsTheLongSide()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, folder);
        QFETCH(double, scale);
        DisplayValues::stageWidth = width;
        DisplayValues::stageHeight = height;
        pugi::xml_document doc;
        // These files need not exist, since the test reads the addresses of the queued sheet and
        // never calls load.
        doc.load_string("<spritesheet name=\"trees\"><img loc=\"assets/spritesheets/*/trees/trees.png\"/>"
                        "<json loc=\"assets/spritesheets/*/trees/trees.json\"/></spritesheet>");
        SpritesheetManager::init({doc.first_child()});
        SpritesheetManager *manager = SpritesheetManager::getInstance();
        QCOMPARE(manager->jsonScale(), scale);
        QCOMPARE(manager->pending().size(), 1);
        QCOMPARE(manager->pending()[0]->imgUrlRequest(), QStringLiteral("assets/spritesheets/%1/trees/trees.png").arg(folder));
        QCOMPARE(manager->pending()[0]->jsonUrlRequest(), QStringLiteral("assets/spritesheets/%1/trees/trees.json").arg(folder));
        SpritesheetManager::init(); // drop the pending sheet again
        QVERIFY(manager->pending().isEmpty());
    }

    void loadWithNoSheetCompletesWithinLoad()
    {
        SpritesheetManager::init();
        QSignalSpy complete(SpritesheetManager::getInstance(), &SpritesheetManager::complete);
        SpritesheetManager::load();
        // Counted with no wait, so the signal must come before load returns.
        QCOMPARE(complete.count(), 1);
    }

    void powTwoPictureIsBottomCentred()
    {
        QVERIFY(loadSheets({"props"}));
        auto box = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"), true);
        const QImage &image = box->bitmap();
        // The third argument asks for sides that are powers of two, so 100 x 60 grows to 128 x 64.
        // The spare 28 px are split into 14 left and 14 right and the spare 4 px go on top, which
        // puts the red at x 14 to 113 and y 4 to 63.
        QCOMPARE(image.size(), QSize(128, 64));
        QCOMPARE(image.pixelColor(14, 4), QColor(Qt::red));
        QCOMPARE(image.pixelColor(113, 63), QColor(Qt::red));
        // One pixel further left, up and right must be clear. Blue here would mean that the copy
        // took in the sheet around the frame.
        QCOMPARE(image.pixelColor(13, 4).alpha(), 0);
        QCOMPARE(image.pixelColor(14, 3).alpha(), 0);
        QCOMPARE(image.pixelColor(114, 63).alpha(), 0);
        QCOMPARE(box->name(), QStringLiteral("box"));
        QCOMPARE(box->data().value("frame").toObject().value("w").toInt(), 100);
    }

    void opaquePictureHasNoTransparency()
    {
        QVERIFY(loadSheets({"props"}));
        auto box = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"), true, false);
        QVERIFY(!box->bitmap().hasAlphaChannel());
        // Pixel 0,0 lies in the padding, which is filled with black when the picture has no alpha.
        QCOMPARE(box->bitmap().pixelColor(0, 0), QColor(Qt::black));
    }

    // The cache is keyed by name alone: the form of the first request wins.
    void cacheKeyedByNameFirstFormWins()
    {
        QVERIFY(loadSheets({"props"}));
        auto plain = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"));
        auto again = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"), true);
        QCOMPARE(again.get(), plain.get());
        QCOMPARE(again->bitmap().size(), QSize(100, 60));
        // The last argument keeps this picture out of the cache, so the next request makes
        // another. The test still holds this one, so the two cannot share an address.
        auto uncached = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("dot"), false, true, false);
        QVERIFY(SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("dot")).get() != uncached.get());
    }

    void randomGivesARealFrame()
    {
        QVERIFY(loadSheets({"props", "named"}));
        QSet<QString> seen;
        // If both frames are equally likely, 40 draws miss one of them with a chance of 2 in 2^40,
        // so the check for two names below does not fail by luck.
        for (int i = 0; i < 40; ++i) {
            auto object = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("random"), true);
            QVERIFY(object->name() == "box" || object->name() == "dot");
            // A random pick is cached under the frame's real name, so asking for that name gives
            // the same object, even without the power-of-two argument.
            QCOMPARE(SpritesheetManager::getObjectByName(QStringLiteral("props"), object->name()).get(), object.get());
            seen << object->name();
        }
        QCOMPARE(seen.size(), 2);
        // A frame really named "random" is that frame.
        QCOMPARE(SpritesheetManager::getObjectByName(QStringLiteral("named"), QStringLiteral("random"))->bitmap().size(), QSize(10, 10));
    }

    void unknownNamesRaise_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("message");
        QTest::newRow("sheet") << "trees" << "box" << "A spritesheet object with the name 'trees' does not exist";
        QTest::newRow("picture") << "props" << "tree" << "A spritesheet object with the name 'tree' does not exist in props";
    }
    void unknownNamesRaise()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, picture);
        QFETCH(QString, message);
        QVERIFY(loadSheets({"props"}));
        try {
            SpritesheetManager::getObjectByName(sheet, picture);
            // Reached when nothing was thrown; without it the test would pass with no message
            // compared.
            QFAIL("no error");
        } catch (const BrambleError &e) {
            QCOMPARE(e.message(), message);
        }
        // No row loads "trees", so removing it has to raise as well.
        QVERIFY_THROWS_EXCEPTION(BrambleError, SpritesheetManager::killSpritesheet(QStringLiteral("trees")));
    }

    void killAllThenInitStartsAfresh()
    {
        QVERIFY(loadSheets({"props", "named"}));
        auto box = SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"));
        // The result is the number of sheets removed, which is why the second call below gives 0.
        QCOMPARE(SpritesheetManager::killAll(), 2);
        QVERIFY(box->bitmap().isNull()); // the sheet's pictures die with it
        // The freed sheets stay in completed() until the next init empties the list.
        QVERIFY(SpritesheetManager::getInstance()->completed()[0]->isFreed());
        SpritesheetManager::init();
        QVERIFY(SpritesheetManager::getInstance()->completed().isEmpty());
        QVERIFY(SpritesheetManager::getInstance()->pending().isEmpty());
        QCOMPARE(SpritesheetManager::killAll(), 0);
        QVERIFY(loadSheets({"props"}));
        QCOMPARE(SpritesheetManager::getObjectByName(QStringLiteral("props"), QStringLiteral("box"))->bitmap().size(), QSize(100, 60));
    }

    void halfSizeSheetScalesTheRectangles()
    {
        // The x2 folder holds the same frame data over a half-size image.
        DisplayValues::stageWidth = 1024;
        DisplayValues::stageHeight = 768;
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("x2/half"));
        QImage image(100, 50, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        // The unnamed painter ends with this statement, so the image is finished before it is
        // saved.
        QPainter(&image).fillRect(20, 10, 50, 30, Qt::red);
        image.save(dir.filePath("x2/half/half.png"));
        QFile json(dir.filePath("x2/half/half.json"));
        json.open(QIODevice::WriteOnly);
        // The frame is given in full-size pixels. At scale 0.5 its 40, 20, 100, 60 become 20, 10,
        // 50, 30, the red rectangle drawn above, and the corner checks at 0,0 and 49,29 would meet
        // blue if the cut were off by a pixel.
        json.write(R"({"frames":{"box":{"frame":{"x":40,"y":20,"w":100,"h":60}}}})");
        // Closed by hand, because json lives on to the end of this test and its data could still
        // be buffered when load reads the file.
        json.close();
        pugi::xml_document doc;
        doc.load_string(QStringLiteral("<spritesheet name=\"half\"><img loc=\"%1/*/half/half.png\"/><json loc=\"%1/*/half/half.json\"/></spritesheet>")
                            .arg(dir.path()).toUtf8().constData());
        SpritesheetManager::init({doc.first_child()});
        QSignalSpy complete(SpritesheetManager::getInstance(), &SpritesheetManager::complete);
        SpritesheetManager::load();
        QVERIFY(complete.wait(5000));
        auto box = SpritesheetManager::getObjectByName(QStringLiteral("half"), QStringLiteral("box"));
        QCOMPARE(box->bitmap().size(), QSize(50, 30));
        QCOMPARE(box->bitmap().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(box->bitmap().pixelColor(49, 29), QColor(Qt::red));
    }
};

QTEST_MAIN(TestSceneSpritesheets)
#include "tst_scene_spritesheets.moc"
