/*
 * Runs the app's whole start-up on a simulated screen and checks where it ends: on the splash, the
 * menu or the error screen. A case first prepares its files and environment variables, then builds
 * an AppRun, which clears the global state and puts the entry point on a stage. reachRunning()
 * waits for start-up to end, and advance() moves time on past the splash and the entrance
 * animation. The screen shown is then looked up through StateManager, so a case may use feature()
 * or current() only for what has been built by that time.
 */
#include "TestContentServer.h"
#include "app/Bramble.h"
#include "screens/Global.h"
#include "app/Preloader.h"
#include "app/StartupErrorScreen.h"
#include "common/LibraryFixture.h"
#include "common/Spin.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/SettingsManager.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "platform/device/SoundEffectPlayer.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "ui/SoundEmbed.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One run of the app's start-up on a real stage: the singletons and globals start empty, as in
// a fresh process, and the content server is wherever BRAMBLE_CONTENT_SERVER points.
class AppRun
{
public:
    // The order matters: the variables are set and the globals cleared before the stage and the
    // entry point exist, so start-up sees this run's screen and server and nothing of the run
    // before. The default server is what the offline cases run with.
    explicit AppRun(QSize screen, const QString &server = QStringLiteral("http://127.0.0.1:9/app/"))
    {
        qputenv("BRAMBLE_SCREEN", QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()));
        qputenv("BRAMBLE_CONTENT_SERVER", server.toUtf8());
        resetGlobals();
        m_stage = std::make_unique<StageFixture>(screen);
        entry = new Bramble;
        m_stage->stage().addChild(entry);
    }
    // The state manager goes first, while the stage and the entry point still exist. The entry
    // point leaves the stage before it is deleted, and the globals are cleared while m_stage is
    // still alive, so Global::stage does not outlast the stage it points to.
    ~AppRun()
    {
        StateManager::destroy();
        m_stage->stage().removeChild(entry);
        delete entry;
        resetGlobals();
    }

    Stage &stage() { return m_stage->stage(); }
    // Failed ends the wait as well, so a broken start-up does not have to run into the time limit;
    // the result is true for Running alone.
    bool reachRunning() { return spinUntil([this] { return entry->phase() == Bramble_EntryPoint::Phase::Running ||
                                                          entry->phase() == Bramble_EntryPoint::Phase::Failed; })
                                 && entry->phase() == Bramble_EntryPoint::Phase::Running; }
    void advance(qint64 ms) { m_stage->advance(ms); }
    // Empty while there is no current screen, so callers can compare it without a null check.
    QString current() const { return StateManager::current() ? ScreenClass::unqualified(StateManager::current()->metaObject()->className()) : QString(); }

    Bramble *entry = nullptr;

private:
    // Runs both before and after a run: without it a case would inherit the language, the saved
    // data, the screens or the scale factor of the one before.
    static void resetGlobals()
    {
        // Every singleton, the scene spritesheets' too.
        SingletonGuard::resetAllForTesting();
        Lang::resetForTesting();
        Save::closeForTesting();
        Global::stage = nullptr;
        Global::stage3DManager = nullptr;
        Global::stage3DProxy = nullptr;
        Global::gamesLoader = nullptr;
        Global::scaleFactor = 1;
        Global::back_screen.clear();
    }
    std::unique_ptr<StageFixture> m_stage;
};

// Needs a current screen. The result is null when the descendant found is not a Clip, and callers
// use it unchecked, so a wrong name shows up as a crash and not as a failed comparison.
Clip *feature(const QString &clip)
{
    return qobject_cast<Clip *>(StateManager::current()->findDescendant(clip));
}

} // namespace

// The process environment carries over from case to case. AppRun sets the screen and the server
// anew each time, but a case that sets another variable has to unset it itself, or the next cases
// run with it.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first case. Clearing the two device variables keeps a
    // value from the calling shell from changing which menu buttons are dimmed.
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        qunsetenv("BRAMBLE_CAMERA");
        qunsetenv("BRAMBLE_NO_WEBVIEW");
    }

    void screenValues_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSizeF>("landscape");
        QTest::addColumn<double>("scaleFactor");
        // In all four rows the factor is the landscape width over 1920: 800 / 1920 is about 0.417.
        // The portrait row expects its sides swapped, so 768 x 1024 gives the same values as 1024
        // x 768.
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QSizeF(1024, 768) << 1024.0 / 1920;
        QTest::newRow("1920 x 1200") << QSize(1920, 1200) << QSizeF(1920, 1200) << 1.0;
        QTest::newRow("800 x 480") << QSize(800, 480) << QSizeF(800, 480) << 800.0 / 1920;
        QTest::newRow("portrait 768 x 1024") << QSize(768, 1024) << QSizeF(1024, 768) << 1024.0 / 1920;
    }

    void screenValues()
    {
        QFETCH(QSize, screen);
        QFETCH(QSizeF, landscape);
        QFETCH(double, scaleFactor);
        AppRun app(screen);
        QVERIFY(app.reachRunning());
        QCOMPARE(QSizeF(Global::stageWidth, Global::stageHeight), landscape);
        QCOMPARE(Global::scaleFactor, scaleFactor);
        QCOMPARE(Global::stage, &app.stage());
        QCOMPARE(Global::gain, 85.0);
    }

    void offlineStartShowsSplashThenMenu()
    {
        AppRun app({1024, 768});
        QVERIFY(app.reachRunning());
        QCOMPARE(app.current(), QStringLiteral("SplashScreen"));
        // Only the first two names are compared, so further screens can be registered after them
        // without a change here.
        QCOMPARE(StateManager::registeredNames().mid(0, 2), QStringList({"SplashScreen", "MenuScreen"}));
        // The rate once start-up is over; secondReadyCallOnlyResetsTheDisplay() expects 60 after
        // another onReady().
        QCOMPARE(Ticker::instance().frameRate(), 24.0);
        QVERIFY(QFile::exists(Storage::privateFile("bramble_data.json")));
        app.advance(SplashScreen::SHOW_MS);
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
        // A fresh install is in Welsh, with the shipped texts.
        QCOMPARE(Lang::language(), QStringLiteral("cy"));
        QCOMPARE(feature("poll_mc")->textField("poll_btn_lbl")->text(), Lang::text("poll_button"));
        QVERIFY(!Lang::text("poll_button").isEmpty());
    }

    // Publishes a copy of the shipped Welsh document with one label changed, then starts the app
    // against that server. The new label on the menu shows that the published copy was used and
    // not the shipped one.
    void onlineStartUsesARaisedDocument()
    {
        TestContentServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QTemporaryDir work;
        QFile shipped(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/lang_cy.xml"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray text = shipped.readAll();
        const QByteArray oldLabel = "<poll_button>";
        const int at = text.indexOf(oldLabel);
        QVERIFY(at >= 0);
        const int end = text.indexOf("</poll_button>", at);
        // Replaces only the bytes between the two tags, so the document stays well formed. The
        // opening tag is 13 bytes long: with at = 100 and end = 120, the 7 bytes from 113 on are
        // replaced.
        text.replace(at + oldLabel.size(), end - at - oldLabel.size(), "Pleidlais newydd");
        QFile raised(work.filePath("lang_cy.xml"));
        QVERIFY(raised.open(QIODevice::WriteOnly));
        raised.write(text);
        // Closing writes out what is still buffered, so the file is complete when its name goes to
        // the server.
        raised.close();
        QVERIFY(server.publish(raised.fileName()));

        AppRun app({1024, 768}, server.baseUrlString());
        QVERIFY(app.reachRunning());
        app.advance(SplashScreen::SHOW_MS);
        QCOMPARE(feature("poll_mc")->textField("poll_btn_lbl")->text(), QStringLiteral("Pleidlais newydd"));
    }

    void backKeyDuringSplashGivesOneMenu()
    {
        AppRun app({800, 480});
        // Swallowed while starting (from the first frame on): no screen is registered yet.
        app.advance(20);
        QVERIFY(app.entry->phase() != Bramble_EntryPoint::Phase::Running);
        QVERIFY(app.stage().keyPress(Qt::Key_Escape));
        QVERIFY(!StateManager::isInitialised());
        QVERIFY(app.reachRunning());
        // Made after start-up has ended, so the switch to the splash is not counted.
        QSignalSpy changes(StateManager::getInstance(), &StateManager::stateChanged);
        QVERIFY(app.stage().keyPress(Qt::Key_Escape));
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
        // Runs well past the splash's own end. A count of 1 afterwards shows that the splash does
        // not open the menu a second time once the back key has done so.
        app.advance(SplashScreen::SHOW_MS + 1000);
        QCOMPARE(changes.count(), 1);
        // The device back key does the same; on the menu it rebuilds the menu.
        State *menu = StateManager::current();
        QVERIFY(app.stage().keyPress(Qt::Key_Back));
        QVERIFY(StateManager::current() != menu);
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
        QVERIFY(!app.stage().keyPress(Qt::Key_Menu));
        // Keys whose Qt codes equal the back key's or 94 leave the menu alone.
        State *rebuilt = StateManager::current();
        QVERIFY(!app.stage().keyPress(Qt::Key_PageUp));
        QVERIFY(!app.stage().keyPress(Qt::Key_AsciiCircum));
        QCOMPARE(StateManager::current(), rebuilt);
    }

    void secondReadyCallOnlyResetsTheDisplay()
    {
        AppRun app({800, 480});
        QVERIFY(app.reachRunning());
        const int children = app.entry->numChildren();
        // Called by hand a second time: the frame rate goes to 60, while the same child count and
        // the same screen show that nothing was built twice.
        app.entry->onReady();
        QCOMPARE(Ticker::instance().frameRate(), 60.0);
        QCOMPARE(app.entry->numChildren(), children);
        QCOMPARE(app.current(), QStringLiteral("SplashScreen"));
    }

    // Each row lists the buttons expected to be dim: poll_button depends on the web view and
    // pimp_button on the camera.
    void menuDimsWhatTheDeviceLacks_data()
    {
        QTest::addColumn<bool>("webView");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QStringList>("dimmed");
        // This machine's offscreen display has no OpenGL, so the race is dimmed in every case.
        QTest::newRow("neither") << false << false << QStringList({"poll_button", "game_button", "pimp_button"});
        QTest::newRow("web view only") << true << false << QStringList({"game_button", "pimp_button"});
        QTest::newRow("both") << true << true << QStringList({"game_button"});
    }

    void menuDimsWhatTheDeviceLacks()
    {
        QFETCH(bool, webView);
        QFETCH(bool, camera);
        QFETCH(QStringList, dimmed);
        QTemporaryDir dir;
        const QString fakeCamera = dir.filePath("camera.png");
        QImage(8, 8, QImage::Format_RGB32).save(fakeCamera);
        // Both variables have to be set before AppRun starts the app. BRAMBLE_NO_WEBVIEW takes the
        // web view away, and BRAMBLE_CAMERA names a picture file that serves as the camera; the
        // file lasts as long as dir, to the end of the case.
        if (!webView)
            qputenv("BRAMBLE_NO_WEBVIEW", "1");
        if (camera)
            qputenv("BRAMBLE_CAMERA", fakeCamera.toUtf8());
        AppRun app({1920, 1080});
        QVERIFY(app.reachRunning());
        app.advance(SplashScreen::SHOW_MS);
        app.advance(3000); // the entrance is over
        for (const MenuScreen::Feature &f : MenuScreen::features()) {
            Clip *button = feature(f.clip)->button(f.button);
            const bool isDimmed = dimmed.contains(QString::fromLatin1(f.button));
            QCOMPARE(button->opacity(), isDimmed ? 0.5 : 1.0);
            QCOMPARE(feature(f.clip)->scaleX(), 1.0);
            // A dimmed button takes no touch: a press on its centre does not reach it.
            const QPointF centre = button->mapToScene(button->bounds().center());
            // Checks both directions: a live button has to be the target at its own centre, and a
            // dimmed one must not be.
            QCOMPARE(app.stage().targetAt(centre) == button, !isDimmed);
        }
        qunsetenv("BRAMBLE_NO_WEBVIEW");
        qunsetenv("BRAMBLE_CAMERA");
    }

    // The GPU context is made while the splash is up; a menu that comes first keeps the race
    // button live, and a press on it waits for the context.
    void raceButtonWaitsForTheGpuContext_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("made: the press goes on") << true;
        QTest::newRow("cannot be had: dimmed, no switch") << false;
    }

    void raceButtonWaitsForTheGpuContext()
    {
        QFETCH(bool, created);
        AppRun app({1024, 768});
        QVERIFY(app.reachRunning());
        // Put in place after start-up and before the splash ends, so the menu is built while this
        // context is still pending. The case then decides the outcome itself, by emitting
        // contextCreated() or calling fail().
        auto *pending = new Stage3DProxy(app.entry);
        Global::stage3DProxy = pending;
        app.advance(SplashScreen::SHOW_MS);
        app.advance(3000);
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
        Clip *button = feature("game_mc")->button("game_button");
        QCOMPARE(button->opacity(), 1.0);
        app.stage().click(button->mapToScene(button->bounds().center()));
        // The press alone must not change the screen; the switch comes with the context, and
        // without one the menu stays and the button goes from 1.0 to 0.5.
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
        if (created) {
            emit pending->contextCreated();
            QCOMPARE(app.current(), QStringLiteral("InputSelectionScreen"));
        } else {
            pending->fail();
            QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
            QCOMPARE(button->opacity(), 0.5);
        }
    }

    void presenterRestartsTheWelcome()
    {
        AppRun app({1024, 768});
        QVERIFY(app.reachRunning());
        app.advance(SplashScreen::SHOW_MS);
        app.advance(3000); // the presenter has risen
        auto *presenter = StateManager::current()->findDescendant("presenter");
        QVERIFY(presenter);
        // Both spies watch the shared player that the app's built-in sounds go through. They are
        // made after the entrance, so sounds started before the clicks are not counted.
        QSignalSpy started(&SoundEmbed::player(), &SoundEffectPlayer::started);
        QSignalSpy stopped(&SoundEmbed::player(), &SoundEffectPlayer::stopped);
        // The cast is unchecked and relies on the presenter being a DisplayObject, whose bounds()
        // is needed to find its centre on the stage.
        const QPointF centre = presenter->mapToScene(static_cast<DisplayObject *>(presenter)->bounds().center());
        app.stage().click(centre);
        app.stage().click(centre);
        QCOMPARE(started.count(), 2);
        // The first index picks the second click's signal, the second index that signal's second
        // argument, the sound's URL.
        QVERIFY(started.at(1).at(1).toUrl().toString().contains("c_welcom_to_the_app"));
        // At least one, because the second click has to cut off the sound of the first; whether
        // the first click stopped something too is left open.
        QVERIFY(stopped.count() >= 1);
    }

    void settingsButtonRemembersTheMenu()
    {
        AppRun app({800, 480});
        QVERIFY(app.reachRunning());
        app.advance(SplashScreen::SHOW_MS);
        auto *settings = static_cast<DisplayObject *>(StateManager::current()->findDescendant("SettingsBtn"));
        QVERIFY(settings);
        // In the top right corner, inside the screen.
        const QRectF box = settings->mapRectToScene(settings->bounds());
        // The box is in scene coordinates, like the click that follows. A left edge beyond 400
        // puts the whole button in the right half of the 800 wide screen.
        QVERIFY(box.right() <= 800 && box.top() >= 0 && box.left() > 400);
        app.stage().click(box.center());
        QCOMPARE(Global::back_screen, QStringLiteral("MenuScreen"));
    }

    void missingShippedFileShowsTheErrorScreen_data()
    {
        QTest::addColumn<bool>("withXml");
        QTest::addColumn<QString>("file");
        // The expected names follow the loading order: without the xml folder start-up stops at
        // the settings document, and with it start-up gets as far as the libraries and stops at
        // the tracks. A change in that order changes these rows.
        QTest::newRow("no documents") << false << "xml/settings.xml";
        QTest::newRow("no libraries") << true << "assets/Tracks.bal";
    }

    void missingShippedFileShowsTheErrorScreen()
    {
        QFETCH(bool, withXml);
        QFETCH(QString, file);
        QTemporaryDir install;
        // The interface atlas is read before the documents and the libraries.
        QVERIFY(QDir().mkpath(install.filePath("assets")));
        QVERIFY(QFile::link(Storage::appFile("assets/atlas"), install.filePath("assets/atlas")));
        if (withXml)
            QVERIFY(QFile::link(Storage::appFile("xml"), install.filePath("xml")));
        // Set only after the links are made, because their sources are looked up in the real
        // installation.
        qputenv("BRAMBLE_APP_DIR", install.path().toUtf8());
        AppRun app({800, 480});
        // A wait that runs out gives false here too; the checks on the failed file and the error
        // screen show that start-up really failed.
        QVERIFY(!app.reachRunning());
        qunsetenv("BRAMBLE_APP_DIR");
        QCOMPARE(app.entry->failedFile(), file);
        auto *error = app.entry->errorScreen();
        QVERIFY(error);
        QVERIFY(error->text().contains(file));
        QVERIFY(!StateManager::isInitialised());
    }

    // A copy of the installation in which one file is replaced (or removed, when bytes is
    // null): start-up ends on the error screen, naming the file or the error, and never
    // aborts or leaves the launch image up.
    void brokenInstallShowsTheErrorScreen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // True when the cause has to be File and failedFile() has to give the file's name; false
        // when the cause has to be another one and the error text has to contain the last column.
        QTest::addColumn<bool>("isFileError");
        QTest::addColumn<QString>("named");
        QByteArray noise(4096, 0);
        // A fixed formula and not a random generator, so each run writes the same bytes: 13 first,
        // then (7919 + 13) % 251 = 151.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QFile scenes(Storage::appFile("assets/libraries/scenes.bal"));
        QVERIFY(scenes.open(QIODevice::ReadOnly));
        const QByteArray whole = scenes.readAll();
        QTest::newRow("library of random bytes") << "assets/libraries/dogs.bal" << noise << true
                                                 << "assets/libraries/dogs.bal";
        QTest::newRow("truncated library") << "assets/libraries/scenes.bal" << whole.left(whole.size() / 2) << true
                                           << "assets/libraries/scenes.bal";
        QTest::newRow("no atlas frame data") << "assets/atlas/spritesheet.json" << QByteArray() << true
                                             << "assets/atlas/spritesheet.json";
        QTest::newRow("atlas frame data not JSON") << "assets/atlas/spritesheet.json" << noise << true
                                                   << "assets/atlas/spritesheet.json";
        QTest::newRow("no atlas image") << "assets/atlas/spritesheet_2.png" << QByteArray() << true
                                        << "assets/atlas/spritesheet_2.png";
        // Decoded on a worker thread: a picture that does not decode still stops start-up.
        QTest::newRow("atlas image of random bytes") << "assets/atlas/spritesheet_2.png" << noise << true
                                                     << "assets/atlas/spritesheet_2.png";
        // Errors thrown while a screen builds, from inside the event loop.
        QTest::newRow("a frame missing from the atlas") << "assets/atlas/spritesheet.json"
                                                        << QByteArray(R"({"frames":{}})") << false << "presenter";
        // A readable library that holds some other symbol: it loads, and the error comes only when
        // a screen asks for a symbol it lacks. The row carries the bytes and not the path, so it
        // does not depend on the fixture, which ends with this function.
        LibraryFixture fixture;
        QFile other(fixture.write("scenes", {LibraryFixture::symbol("SomethingElseMC")}));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QTest::newRow("a symbol missing from a library") << "assets/libraries/scenes.bal" << other.readAll() << false
                                                         << "does not exist";
    }

    void brokenInstallShowsTheErrorScreen()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isFileError);
        QFETCH(QString, named);
        QTemporaryDir install;
        linkTree(Storage::appFile(QString()), install.path());
        // The link has to go before the new file is written: opening it for writing would follow
        // it and overwrite the file in the real installation.
        QVERIFY(QFile::remove(install.filePath(file)));
        if (!bytes.isNull()) {
            QFile replaced(install.filePath(file));
            QVERIFY(replaced.open(QIODevice::WriteOnly));
            replaced.write(bytes);
        }
        qputenv("BRAMBLE_APP_DIR", install.path().toUtf8());
        AppRun app({800, 480});
        // The result is left unchecked on purpose: a bad file stops start-up before Running, but
        // an error thrown while a screen builds can come later, with the menu. The phase is
        // therefore compared after the splash time.
        app.reachRunning();
        // The menu is where the presenter picture is cut from the atlas.
        app.advance(SplashScreen::SHOW_MS);
        qunsetenv("BRAMBLE_APP_DIR");
        QCOMPARE(app.entry->phase(), Bramble_EntryPoint::Phase::Failed);
        StartupErrorScreen *error = app.entry->errorScreen();
        QVERIFY(error);
        QCOMPARE(error->cause() == StartupErrorScreen::Cause::File, isFileError);
        QVERIFY2(error->text().contains(named), qPrintable(error->text()));
        if (isFileError)
            QCOMPARE(app.entry->failedFile(), file);
        // On top of everything, and the launch image is gone.
        QCOMPARE(app.stage().topChild(), error);
        for (QGraphicsItem *child : app.entry->childItems())
            QVERIFY(!dynamic_cast<Preloader *>(child));
        QVERIFY(!StateManager::current());
        // The back key no longer leads anywhere.
        app.stage().keyPress(Qt::Key_Escape);
        QVERIFY(!StateManager::current());
    }

    void unknownStoredLanguageStartsInTheDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        // The two known codes are kept as stored; the other rows, the empty one included, expect
        // "cy".
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("cy") << "cy" << "cy";
        QTest::newRow("fr") << "fr" << "cy";
        QTest::newRow("empty") << "" << "cy";
        QTest::newRow("a path") << "../../settings" << "cy";
    }

    void unknownStoredLanguageStartsInTheDefault()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        AppRun app({800, 480});
        // AppRun's constructor has closed the saved data, so it is opened again here. The language
        // has to be stored before reachRunning() lets start-up go on and read it.
        Save::init();
        Save::setLanguage(stored);
        QVERIFY(app.reachRunning());
        QCOMPARE(Lang::language(), used);
        // The saved language has to read back as the fallback as well, not only the one in use.
        QCOMPARE(Save::language(), used);
        app.advance(SplashScreen::SHOW_MS);
        QCOMPARE(app.current(), QStringLiteral("MenuScreen"));
    }

private:
    // Mirrors a folder as real folders holding links to its files.
    static void linkTree(const QString &from, const QString &to)
    {
        // Folders are made for real, because a linked folder would lead back into the installation
        // and a file removed from the copy would be gone there too.
        QDir().mkpath(to);
        for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            // A link gets an absolute target, since a relative one would be resolved from the
            // folder that holds the link.
            if (entry.isDir())
                linkTree(entry.filePath(), target);
            else
                QFile::link(entry.absoluteFilePath(), target);
        }
    }
};

// Supplies main() and runs the private slots in the order they are declared; a slot ending in
// _data fills the table of rows for the slot it is named after.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
