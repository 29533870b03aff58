/*
 * Checks which size class the interface atlas takes for a stage, how large its pictures then
 * appear, and what becomes of a picture taken off the stage. The stage size and the chosen class
 * are static and outlast a test, so the tests call initFor before they ask for anything. Expected
 * widths are read straight from the shipped sheet description, which keeps them independent of the
 * manager's own arithmetic. Pictures come back as plain pointers that the tests must delete.
 */
#include "core/DisplayValues.h"
#include "common/StageFixture.h"
#include "content/atlas/SpritesheetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Storage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using atlas::SpritesheetManager;

// The shipped atlas, built from art/atlas by assetc.
class TestInterfaceAtlas : public QObject
{
    Q_OBJECT

    static void initFor(int width, int height)
    {
        DisplayValues::stageWidth = width;
        DisplayValues::stageHeight = height;
        // Must follow the two assignments, so that the class is chosen for the new stage size.
        SpritesheetManager::init();
    }

    // The width at full scale, before jsonScale is applied. A missing file or name gives 0, which
    // makes the comparisons with a real picture fail.
    static int fullWidth(const QString &name)
    {
        QFile file(Storage::appFile(QStringLiteral("assets/atlas/spritesheet.json")));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll())["frames"][name]["frame"]["w"].toInt();
    }

private slots:
    void sizeClass_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("sizeClass");
        QTest::addColumn<double>("jsonScale");
        // The scale is the class divided by 4. The rows at 1200 and 1201 sit on either side of the
        // step from class 2 to class 4.
        QTest::newRow("480 x 320") << 480 << 320 << "1" << 0.25;
        QTest::newRow("800 x 480") << 800 << 480 << "2" << 0.5;
        QTest::newRow("1200 x 800") << 1200 << 800 << "2" << 0.5;
        QTest::newRow("1201 x 800") << 1201 << 800 << "4" << 1.0;
        QTest::newRow("1920 x 1080") << 1920 << 1080 << "4" << 1.0;
    }
    void sizeClass()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, sizeClass);
        QFETCH(double, jsonScale);
        initFor(width, height);
        QCOMPARE(SpritesheetManager::sizeClass(), sizeClass);
        QCOMPARE(SpritesheetManager::jsonScale(), jsonScale);
        // Whatever the class, a picture shows at 0.8 x scaleFactor of its design size.
        const double scaleFactor = std::min(width / 1920.0, height / 1080.0);
        std::unique_ptr<Bitmap> logo(SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo")));
        QVERIFY(std::abs(logo->width() - fullWidth("sml_logo") * 0.8 * scaleFactor) <= 4 * SpritesheetManager::assetScale());
    }

    void assetScaleAt800x480()
    {
        initFor(800, 480);
        // 800 / 1920 = 0.4167 is smaller than 480 / 1080 = 0.4444, so the width decides: 0.4167 x
        // 0.8 / 0.5 = 0.6667.
        QCOMPARE(qRound(SpritesheetManager::assetScale() * 10000), 6667);
        std::unique_ptr<Bitmap> picture(SpritesheetManager::getAssetAsBitmap(QStringLiteral("presenter"), true, 12, 34));
        // The image holds the half-size pixels, with the fraction cut off; assetScale is not part
        // of this width.
        QCOMPARE(picture->image().width(), int(fullWidth("presenter") * 0.5));
        QCOMPARE(picture->pos(), QPointF(12, 34));
        QVERIFY(!picture->image().isNull());
    }

    void everyInterfacePictureIsShipped_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"presenter", "sml_logo", "bramble_side", "dog_sit", "dog_hang"})
            QTest::newRow(name) << name;
    }
    void everyInterfacePictureIsShipped()
    {
        QFETCH(QString, name);
        // The largest class, so the minimum of 100 pixels is measured at full scale.
        initFor(1920, 1080);
        std::unique_ptr<Bitmap> picture(SpritesheetManager::getAssetAsBitmap(name));
        const QImage &image = picture->image();
        QVERIFY(image.width() > 100 && image.height() > 100);
        QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 0); // drawn, not empty
    }

    void removedPictureShowsNothingWhenAddedAgain()
    {
        StageFixture fixture({800, 480});
        initFor(800, 480);
        Bitmap *picture = SpritesheetManager::getAssetAsBitmap(QStringLiteral("dog_sit"));
        fixture.stage().addChild(picture);
        QVERIFY(!picture->image().isNull());
        fixture.stage().removeChild(picture);
        fixture.stage().addChild(picture);
        QVERIFY(picture->image().isNull());
        // A new picture of the same name must be whole, which shows that removal emptied that one
        // node and not the shared sheet.
        std::unique_ptr<Bitmap> fresh(SpritesheetManager::getAssetAsBitmap(QStringLiteral("dog_sit")));
        QVERIFY(!fresh->image().isNull());
        delete picture;
    }

    void unknownPictureRaises()
    {
        initFor(1920, 1080);
        try {
            // If the call returns instead of raising, delete frees the picture before QFAIL
            // reports it.
            delete SpritesheetManager::getAssetAsBitmap(QStringLiteral("cat"));
            QFAIL("no error");
        } catch (const BrambleError &e) {
            QCOMPARE(e.message(), QStringLiteral("An interface picture with the name 'cat' does not exist"));
        }
    }
};

QTEST_MAIN(TestInterfaceAtlas)
#include "tst_interface_atlas.moc"
