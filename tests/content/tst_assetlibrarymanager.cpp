/*
 * Tests the asset library manager from its settings list through loading to the clips and bitmaps
 * it hands out. Libraries are built with LibraryFixture and read from real files where contents
 * matter; tests of the list alone use made-up paths. The usual order is init, connect to
 * "complete", then load, since the signal can come during load itself. The manager is shared by
 * the process, so cleanup destroys it after each test.
 */
#include "common/LibraryFixture.h"
#include "content/AssetLibraryLoaderDO.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/LibraryLoader.h"
#include "content/StringFormat.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/io/SingletonGuard.h"

#include <QSignalSpy>
#include <QTest>
#include <pugixml.hpp>

class TestAssetLibraryManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        AssetLibraryManager::destroy();
        // Static as well, and lowered to 512 by one of the tests; without this the small slices
        // would carry over into the later ones.
        LibraryLoader::sliceBytes = 256 * 1024;
    }

    // The name runs from the last slash to the first dot after it: "a/b.c.d" gives "b", and the
    // dot in "dir.x/" does not count.
    void filename_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder and extension") << "assets/Tracks.bal" << "Tracks";
        QTest::newRow("sub-folder") << "assets/libraries/scenes.bal" << "scenes";
        QTest::newRow("several dots") << "a/b.c.d" << "b";
        QTest::newRow("dotted folder") << "dir.x/name.bal" << "name";
        QTest::newRow("bare name") << "dogs" << "dogs";
    }
    void filename()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(StringFormat::filename(path), name);
    }

    void refusesDirectConstruction()
    {
        try {
            AssetLibraryManager manager;
            // Reached only if the constructor did not throw. The manager is meant to be had
            // through init and getInstance.
            QFAIL("constructed");
        } catch (const BrambleError &e) {
            QCOMPARE(e.message(), SingletonGuard::REFUSAL);
        }
    }

    void noLibraryCompletesAtOnce()
    {
        pugi::xml_document doc;
        doc.load_string("<xml><swfAssets/></xml>");
        AssetLibraryManager::init(doc.child("xml").child("swfAssets"));
        // The spy must be in place before load(): with nothing to load the signal is sent inside
        // that call, and no event loop runs here to deliver it later.
        QSignalSpy complete(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete);
        AssetLibraryManager::load();
        QCOMPARE(complete.count(), 1);
    }

    // Covers both forms of init, from settings elements and from a list of paths. The files need
    // not exist, because load() is never called.
    void initTakesLocsFromTheSettingsElementsOnce()
    {
        pugi::xml_document doc;
        doc.load_string("<swfAssets><swf loc=\"assets/Tracks.bal\"/><swf loc=\"assets/libraries/dogs.bal\"/></swfAssets>");
        AssetLibraryManager::init(doc.child("swfAssets"));
        AssetLibraryManager::init(QStringList{"other/lib.bal"}); // later calls do nothing
        const auto &pending = AssetLibraryManager::getInstance()->pending();
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending[0]->name(), QStringLiteral("Tracks"));
        QCOMPARE(pending[1]->name(), QStringLiteral("dogs"));
        QCOMPARE(pending[1]->urlRequest(), QStringLiteral("assets/libraries/dogs.bal"));
        // Each loader is a QObject child of its record, so deleting the record deletes the loader
        // too.
        QCOMPARE(pending[1]->loader()->parent(), pending[1]);
    }

    // A large library listed first finishes after a small one listed second; the completed
    // list still follows the settings order and "complete" comes once, after both.
    void completionsInAnotherOrder()
    {
        LibraryFixture fixture;
        SymbolDef big = LibraryFixture::symbol(QStringLiteral("Big"));
        // Two hundred shapes against one make this file many times longer than the second, so at
        // 512 bytes a slice it needs many more turns.
        for (int i = 0; i < 200; ++i)
            LibraryFixture::rect(big, QRectF(i, i, 10, 10), Qt::red);
        SymbolDef small = LibraryFixture::symbol(QStringLiteral("Small"));
        LibraryFixture::rect(small, QRectF(0, 0, 10, 10), Qt::blue);
        const QString first = fixture.write(QStringLiteral("first"), {big});
        const QString second = fixture.write(QStringLiteral("second"), {small});
        LibraryLoader::sliceBytes = 512;

        AssetLibraryManager::init(QStringList{first, second});
        AssetLibraryManager *manager = AssetLibraryManager::getInstance();
        QStringList finished;
        // Connects while the records are still pending, because that list is empty once everything
        // has loaded.
        for (AssetLibraryLoaderDO *record : manager->pending())
            connect(record->loader(), &LibraryLoader::complete, this, [&finished, record] { finished << record->name(); });
        QSignalSpy complete(manager, &AssetLibraryManager::complete);
        AssetLibraryManager::load();
        QCOMPARE(complete.count(), 0); // never within load()
        QVERIFY(complete.wait(5000));
        // Gives a wrongly repeated signal the chance to arrive before the count is taken again.
        QCoreApplication::processEvents();
        QCOMPARE(complete.count(), 1);
        QCOMPARE(finished, (QStringList{"second", "first"}));
        QVERIFY(manager->pending().isEmpty());
        QCOMPARE(manager->completed().size(), 2);
        QCOMPARE(manager->completed()[0]->name(), QStringLiteral("first"));
        QCOMPARE(manager->completed()[1]->name(), QStringLiteral("second"));
        QCOMPARE(manager->completed()[0]->classNames(), QStringList{"Big"});
    }

    void missingLibraryNeverCompletes()
    {
        AssetLibraryManager::init(QStringList{QStringLiteral("/nonexistent/missing.bal")});
        QSignalSpy complete(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete);
        AssetLibraryManager::load();
        // Runs the event loop so that a completion could arrive. The failed record stays in the
        // pending list, which is what holds "complete" back.
        QTest::qWait(50);
        QCOMPARE(complete.count(), 0);
        QCOMPARE(AssetLibraryManager::getInstance()->pending().size(), 1);
    }

    void errorsNameTheMissingItem_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("message");
        // Each row has one wrong name only: "Box" does exist in "lib", and the library "lib" is
        // loaded in the second row.
        QTest::newRow("unknown library") << "nope" << "Box" << "An asset library with the name 'nope' does not exist";
        QTest::newRow("unknown symbol") << "lib" << "Nothing" << "A symbol with the name 'Nothing' does not exist";
    }
    void errorsNameTheMissingItem()
    {
        QFETCH(QString, library);
        QFETCH(QString, symbol);
        QFETCH(QString, message);
        LibraryFixture fixture;
        SymbolDef box = LibraryFixture::symbol(QStringLiteral("Box"));
        LibraryFixture::rect(box, QRectF(0, 0, 10, 10), Qt::red);
        QVERIFY(LibraryFixture::loadLibraries({fixture.write(QStringLiteral("lib"), {box})}));
        // The unary plus turns each lambda into a plain function pointer, giving both the same
        // type so that they fit in one list. With two rows, four lookups are checked.
        for (auto get : {+[](const QString &l, const QString &s) { delete AssetLibraryManager::getMC(l, s); },
                         +[](const QString &l, const QString &s) { delete AssetLibraryManager::getBitmap(l, s); }}) {
            try {
                get(library, symbol);
                // QFAIL returns from the test, so a getter that does not throw ends it here.
                QFAIL("no error");
            } catch (const BrambleError &e) {
                QCOMPARE(e.message(), message);
            }
        }
    }

    // Symbols share one namespace: any completed library's name serves for any symbol.
    void symbolsShareOneNamespace()
    {
        LibraryFixture fixture;
        SymbolDef a = LibraryFixture::symbol(QStringLiteral("A"));
        LibraryFixture::rect(a, QRectF(0, 0, 10, 10), Qt::red);
        SymbolDef b = LibraryFixture::symbol(QStringLiteral("B"));
        LibraryFixture::rect(b, QRectF(0, 0, 20, 20), Qt::blue);
        QVERIFY(LibraryFixture::loadLibraries({fixture.write(QStringLiteral("one"), {a}), fixture.write(QStringLiteral("two"), {b})}));
        // "B" was written to library "two" but is asked for through "one". The caller owns the
        // returned clip, hence the unique_ptr.
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("one"), QStringLiteral("B")));
        QCOMPARE(clip->symbolName(), QStringLiteral("B"));
    }

    // The image is the instance's width x height with the symbol's origin at its top-left
    // corner: art left of or above the origin is cut off.
    void getBitmapCutsArtAtTheOrigin()
    {
        LibraryFixture fixture;
        SymbolDef s = LibraryFixture::symbol(QStringLiteral("Offset"));
        // The rectangle covers x from -20 to 30 and y from -10 to 20. The image is still 50 x 30
        // but starts at (0, 0), so only 30 x 20 pixels of red remain in it and the rest is
        // transparent.
        LibraryFixture::rect(s, QRectF(-20, -10, 50, 30), Qt::red);
        QVERIFY(LibraryFixture::loadLibraries({fixture.write(QStringLiteral("lib"), {s})}));
        std::unique_ptr<Bitmap> bitmap(AssetLibraryManager::getBitmap(QStringLiteral("lib"), QStringLiteral("Offset")));
        const QImage &image = bitmap->image();
        QCOMPARE(image.size(), QSize(50, 30));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));    // symbol (0, 0)
        QCOMPARE(image.pixelColor(29, 19), QColor(Qt::red));  // symbol (29, 19), the rect's last pixel
        QCOMPARE(image.pixelColor(35, 5).alpha(), 0);         // right of the rect
        QCOMPARE(image.pixelColor(5, 25).alpha(), 0);         // below it
    }
};

// Painting and bitmaps need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestAssetLibraryManager)
#include "tst_assetlibrarymanager.moc"
