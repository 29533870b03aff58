/*
 * Walks through the race's set-up screens as a player would, from the choice of input to the start
 * of the race and the score. One Bramble entry on a 1024 x 768 stage serves the whole run; tests
 * open a screen by name, tap or hover over nodes found by path, and move time on with advance().
 * They then check the current screen, the values left in Global and the sounds played. Global,
 * Save and the current screen carry over from one test to the next, so each test sets what it
 * relies on before it opens a screen, mostly with RaceSetup::start().
 */
#include "app/Bramble.h"
#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "common/Spin.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/SettingsManager.h"
#include "content/TextField.h"
#include "content/XMLManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "platform/device/Microphone.h"
#include "platform/io/Ticker.h"
#include "screens/menu/MenuScreen.h"
#include "screens/race/CloseUpScreen.h"
#include "screens/race/DogPickerScreen.h"
#include "screens/race/InfoScreen.h"
#include "screens/race/InputSelectionScreen.h"
#include "screens/race/MapScreen.h"
#include "screens/race/RaceSetup.h"
#include "screens/race/ScoreScreen.h"
#include "ui/SoundEmbed.h"
#include "ui/Swiper.h"

#include <QtTest>

namespace stand_in {
// Registered as "GameScreen": records what the screen that started the race left in Global.
class GameScreen : public State
{
    Q_OBJECT
public:
    // The state manager creates the screen, so tests have no instance to ask; the results go into
    // statics instead. The picture is taken out of Global, so a later test that finds one there
    // knows it is new.
    GameScreen()
    {
        ++entered;
        freeze = Global::screenFreeze;
        Global::screenFreeze = QImage();
    }
    static inline int entered = 0;
    static inline QImage freeze;
};
} // namespace stand_in

namespace {

// Gives the current screen's class name without its namespace, so stand_in::GameScreen reads as
// "GameScreen". The result is an empty string while no screen is shown.
QString current()
{
    return StateManager::current() ? ScreenClass::unqualified(StateManager::current()->metaObject()->className()) : QString();
}

// Follows a path such as "track2btn/track2text" from the current screen. Each step searches all
// descendants of the node before it, so levels in between may be left out. A step that is not
// found, or a last node that is not a T, gives nullptr, which is why tests also use this to check
// that a button is absent.
template <typename T = QGraphicsObject> T *node(const QString &path)
{
    QGraphicsObject *at = StateManager::current();
    for (const QString &name : path.split('/')) {
        auto *parent = qobject_cast<DisplayObject *>(at);
        at = parent ? parent->findDescendant(name) : nullptr;
        if (!at)
            return nullptr;
    }
    return qobject_cast<T *>(at);
}

} // namespace

// The test slots share one stage and one entry, which initTestCase() builds. The helpers above the
// slots are not run as tests because they are not slots.
class TestRaceSetup : public QObject
{
    Q_OBJECT

    std::unique_ptr<StageFixture> m_stage;
    Bramble *m_entry = nullptr;
    // Sounds in the order they were played since init(). A trailing "!" means the observer's
    // stopped flag was set, which tells "woof1" from "woof1!".
    QStringList m_sounds;

    Stage &stage() { return m_stage->stage(); }
    void advance(qint64 ms) { m_stage->advance(ms); }
    // A press and release at the node's centre, through the stage's hit-testing.
    void tap(const QString &path)
    {
        auto *target = node<DisplayObject>(path);
        // The macro returns from this helper only. A missing node marks the test as failed, but
        // the calling test goes on.
        QVERIFY2(target, qPrintable(path));
        stage().click(target->mapToScene(target->boundingRect().center()));
    }
    // The pointer stays where it was put, so a test must move it to an empty corner to undo the
    // roll-over.
    void hover(const QString &path)
    {
        auto *target = node<DisplayObject>(path);
        QVERIFY2(target, qPrintable(path));
        stage().pointerMove(target->mapToScene(target->boundingRect().center()));
    }
    // Goes straight to a screen, past the buttons that normally lead there. The switch is done
    // when stateNamed() returns, so the nodes can be looked up at once.
    void show(const QString &screen)
    {
        StateManager::stateNamed(screen);
        QCOMPARE(current(), screen);
    }

private slots:
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        // The variables are set before the stage and the entry are built, so that they are in
        // place when the entry starts. The content address is on the local machine, which keeps
        // the run independent of any real server.
        qputenv("BRAMBLE_SCREEN", "1024x768");
        qputenv("BRAMBLE_CONTENT_SERVER", "http://127.0.0.1:9/app/");
        m_stage = std::make_unique<StageFixture>(QSize(1024, 768));
        m_entry = new Bramble;
        stage().addChild(m_entry);
        // The entry gets to Running through the event loop, so the test has to keep it turning.
        // Later tests read what was loaded on the way, such as Global::gamesLoader.
        QVERIFY(spinUntil([this] { return m_entry->phase() == Bramble_EntryPoint::Phase::Running; }));
        // The real screens of the race's set-up, with a stand-in for the race itself.
        StateManager::destroy();
        // The list holds every screen a test here ends on. MenuScreen belongs to it because the
        // home button and the Escape key lead there.
        StateManager::init(&stage(), {ScreenClass::of<MenuScreen>(), ScreenClass::of<InputSelectionScreen>(),
                                      ScreenClass::of<InfoScreen>(), ScreenClass::of<DogPickerScreen>(),
                                      ScreenClass::of<CloseUpScreen>(), ScreenClass::of<MapScreen>(),
                                      ScreenClass::of<stand_in::GameScreen>(), ScreenClass::of<ScoreScreen>()});
        SoundEmbed::setPlayObserver([this](const QString &sound, bool stopped, double) {
            m_sounds << sound + (stopped ? QStringLiteral("!") : QString());
        });
    }

    void cleanupTestCase()
    {
        // The observer has captured this object, so it is taken out before the object goes.
        SoundEmbed::setPlayObserver({});
        StateManager::destroy();
        RaceSetup::releaseMicrophone();
        qunsetenv("BRAMBLE_MIC");
        qunsetenv("BRAMBLE_NO_MIC");
    }

    // Runs before each row. It undoes what rows change for themselves: the language, the recorded
    // sounds, the count of entered games and the microphone variables.
    void init()
    {
        Lang::setLanguage(QStringLiteral("en"));
        m_sounds.clear();
        stand_in::GameScreen::entered = 0;
        qunsetenv("BRAMBLE_NO_MIC");
        // A sound file takes the microphone's place, so the voice choice also works on a machine
        // without one.
        qputenv("BRAMBLE_MIC", QFINDTESTDATA("../../../art/sounds/woof_1.wav").toUtf8());
    }

    void choiceScreenShowsItsButtonsAndStartsASetUp_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("voice");
        QTest::newRow("touch") << "touch_btn" << false;
        QTest::newRow("voice") << "voice_btn" << true;
    }
    void choiceScreenShowsItsButtonsAndStartsASetUp()
    {
        QFETCH(QString, button);
        QFETCH(bool, voice);
        // An old contestant with a dog, and no track, make it visible below that the button starts
        // a new set-up and does not keep the last one.
        Global::contestant1 = std::make_shared<Contestant>();
        Global::contestant1->setDogID(2);
        // Holding the old contestant keeps it alive, so a new one cannot get the same address and
        // pass for it.
        auto before = Global::contestant1;
        Global::currentTrack.reset();
        show(QStringLiteral("InputSelectionScreen"));
        QCOMPARE(stage().frameRate(), 24.0);
        QCOMPARE(node<TextField>("StingScreen/touch_btn/btn_lbl")->text(), QStringLiteral("Touch"));
        QCOMPARE(node<TextField>("StingScreen/voice_btn/btn_lbl")->text(), QStringLiteral("Voice"));
        // The choice is the first step of the set-up, so it has no back button.
        QVERIFY(node("HomeBtn") && node("InfoBtn") && !node("BackBtn"));
        advance(500);
        QCOMPARE(m_sounds, QStringList({"zoomalong!"}));

        tap("StingScreen/" + button);
        QCOMPARE(current(), QStringLiteral("DogPickerScreen"));
        // A microphone is opened for the voice choice only, even though one is available in both
        // rows.
        QCOMPARE(Global::mic != nullptr, voice);
        QVERIFY(Global::currentTrack);
        QCOMPARE(Global::currentTrack->name(), QStringLiteral("Track1"));
        QCOMPARE(Global::currentTrack->time(), 30.0);
        QVERIFY(Global::contestant1 != before);
        // Both names refer to the same object, so the dog picked later is seen through either. Its
        // dog is 0 until then.
        QCOMPARE(Global::currentContestant, Global::contestant1);
        QCOMPARE(Global::currentContestant->dogID(), 0);
        if (voice)
            QCOMPARE(Global::mic->gain(), 85.0);
    }

    // The buttons react to the pointer only once the entrance animation has reached its last
    // frame.
    void choiceButtonsGrowOnlyAfterTheEntrance()
    {
        show(QStringLiteral("InputSelectionScreen"));
        auto *art = node<Clip>("StingScreen");
        auto *touch = node<Clip>("StingScreen/touch_btn");
        QVERIFY(art->currentFrame() < art->totalFrames());
        hover("StingScreen/touch_btn");
        QCOMPARE(touch->scaleX(), 1.0);
        // The pointer leaves the button before the wait. Otherwise it would already be over it
        // when the animation ends, and the second hover would not be a new roll-over.
        stage().pointerMove({1, 760});
        // Long enough for every frame at 24 a second, plus 100 ms to spare: 48 frames would give
        // 2000 + 100 ms.
        advance(1000 * art->totalFrames() / 24 + 100);
        QCOMPARE(art->currentFrame(), art->totalFrames());
        hover("StingScreen/touch_btn");
        QCOMPARE(touch->scaleX(), 1.1);
        stage().pointerMove({1, 760});
        QCOMPARE(touch->scaleX(), 1.0);
    }

    void voiceWithoutMicrophone_data()
    {
        QTest::addColumn<QByteArray>("noMic");
        QTest::addColumn<QByteArray>("mic");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("no support: dimmed") << QByteArray("1") << QByteArray() << true;
        QTest::newRow("supported, none found") << QByteArray() << QByteArray("/nonexistent/mic.wav") << false;
    }
    // The two cases differ in when the lack is noticed. Without support the button is dimmed and a
    // tap does nothing. With support but no usable device the button looks normal, and the set-up
    // goes on to the dogs with Global::mic left null.
    void voiceWithoutMicrophone()
    {
        QFETCH(QByteArray, noMic);
        QFETCH(QByteArray, mic);
        QFETCH(bool, dimmed);
        // Set before the screen is shown, because it dims the button while it is being built.
        qputenv("BRAMBLE_NO_MIC", noMic);
        qputenv("BRAMBLE_MIC", mic);
        show(QStringLiteral("InputSelectionScreen"));
        auto *voice = node<Clip>("StingScreen/voice_btn");
        QCOMPARE(voice->opacity(), dimmed ? 0.5 : 1.0);
        tap("StingScreen/voice_btn");
        if (dimmed) {
            QCOMPARE(current(), QStringLiteral("InputSelectionScreen"));
        } else {
            QCOMPARE(current(), QStringLiteral("DogPickerScreen"));
            QVERIFY(!Global::mic);
        }
    }

    void dogPickerBarksAndKeepsTheDog_data()
    {
        QTest::addColumn<int>("dog");
        QTest::addColumn<QString>("bark");
        QTest::newRow("1") << 1 << "woof1";
        // The number of the bark does not follow from the number of the dog: dog 2 has woof5.
        QTest::newRow("2") << 2 << "woof5";
        QTest::newRow("3") << 3 << "woof3";
        QTest::newRow("4") << 4 << "woof4";
    }
    void dogPickerBarksAndKeepsTheDog()
    {
        QFETCH(int, dog);
        QFETCH(QString, bark);
        RaceSetup::start(false);
        show(QStringLiteral("DogPickerScreen"));
        QCOMPARE(node<TextField>("choose_txt")->text(), QStringLiteral("Choose a dog..."));
        // node() searches all descendants, so finding the label does not tell where it hangs. The
        // check makes sure that it belongs to the screen itself and not to the art inside it.
        QCOMPARE(node<TextField>("choose_txt")->parentItem(), StateManager::current());
        QVERIFY(node("BackBtn") && node("HomeBtn") && node("InfoBtn"));
        const QString path = QStringLiteral("DogSelection/dog%1Btn").arg(dog);
        hover(path);
        QCOMPARE(node<Clip>(path)->scaleX(), 1.05);
        // The whole list is compared, so the roll-over must bark exactly once.
        QCOMPARE(m_sounds, QStringList({bark}));
        stage().pointerMove({1, 1});
        QCOMPARE(node<Clip>(path)->scaleX(), 1.0);
        tap(path);
        QCOMPARE(current(), QStringLiteral("CloseUpScreen"));
        QCOMPARE(Global::currentContestant->dogID(), dog);
        QVERIFY(node(QStringLiteral("CloseUp%1").arg(dog)));
        advance(500);
        // The close-up barks again by itself within half a second, this time with the stopped
        // flag. Only the last entry is compared, since the hover and the tap have added sounds of
        // their own.
        QCOMPARE(m_sounds.last(), bark + "!");
    }

    void closeUpLeadsToTheMapOnce_data()
    {
        QTest::addColumn<bool>("press");
        QTest::newRow("after 3 s") << false;
        QTest::newRow("a press first") << true;
    }
    // The close-up goes on to the map after 3 s, or at once on a press. Whichever comes first must
    // cancel the other, so the map is entered only once.
    void closeUpLeadsToTheMapOnce()
    {
        QFETCH(bool, press);
        RaceSetup::start(false);
        Global::currentContestant->setDogID(3);
        show(QStringLiteral("CloseUpScreen"));
        // Created after the close-up is shown, so that its own entry is not counted.
        QSignalSpy switches(StateManager::getInstance(), &StateManager::stateChanged);
        QVERIFY(!node("HomeBtn") && !node("BackBtn"));
        if (press) {
            advance(1000);
            tap("CloseUp3");
        } else {
            // Checks both sides of the 3 s limit: 2990 ms is too early, 3010 ms is past it.
            advance(2990);
            QCOMPARE(current(), QStringLiteral("CloseUpScreen"));
            advance(20);
        }
        QCOMPARE(current(), QStringLiteral("MapScreen"));
        // In the row with the press, 1000 ms have passed so far. Another 5000 go well beyond the 3
        // s mark, where a timer left running would cause a second switch.
        advance(5000);
        QCOMPARE(switches.count(), 1);
        QCOMPARE(current(), QStringLiteral("MapScreen"));
        QCOMPARE(Global::currentContestant->dogID(), 3);
    }

    // Leaving early must stop both the delayed bark and the 3 s switch. Five seconds cover the
    // two, so either would show up as a sound or as a change away from the menu.
    void closeUpLeftByTheBackKeyCancelsItsTimers()
    {
        RaceSetup::start(false);
        Global::currentContestant->setDogID(2);
        show(QStringLiteral("CloseUpScreen"));
        stage().keyPress(Qt::Key_Escape);
        QCOMPARE(current(), QStringLiteral("MenuScreen"));
        m_sounds.clear();
        advance(5000);
        QCOMPARE(current(), QStringLiteral("MenuScreen"));
        QVERIFY(!m_sounds.contains(QStringLiteral("woof5!")));
    }

    void mapShowsStoredBestsAndStartsTheRace_data()
    {
        QTest::addColumn<int>("best");
        QTest::addColumn<bool>("star");
        QTest::newRow("never played: no star") << 0 << false;
        QTest::newRow("best 12") << 12 << true;
    }
    void mapShowsStoredBestsAndStartsTheRace()
    {
        QFETCH(int, best);
        QFETCH(bool, star);
        RaceSetup::start(false);
        Global::currentContestant->setDogID(3);
        // Written before the map is shown, since it reads the scores as it is built. Each track
        // gets its own value, so a star that reads the wrong slot would be noticed.
        Save::setBestScore(1, 0);
        Save::setBestScore(2, best);
        Save::setBestScore(3, 7);
        show(QStringLiteral("MapScreen"));
        QCOMPARE(node<TextField>("choose_txt")->text(), QStringLiteral("Choose a Track..."));
        QCOMPARE(node<TextField>("track2btn/track2text")->text(), QStringLiteral("The Beach"));
        QVERIFY(!node("track1star")->isVisible());
        QCOMPARE(node("track2star")->isVisible(), star);
        if (star)
            QCOMPARE(node<TextField>("track2star/star_text")->text(), QString::number(best));
        QCOMPARE(node<TextField>("track3star/star_text")->text(), QStringLiteral("7"));
        auto *button = node<Clip>("MapSelection/track2btn");
        // The track buttons rest at 0.9 and grow to full size, unlike those of the choice screen,
        // which go from 1.0 to 1.1.
        QCOMPARE(button->scaleX(), 0.9);
        hover("MapSelection/track2btn");
        QCOMPARE(button->scaleX(), 1.0);
        stage().pointerMove({1, 760});
        QCOMPARE(button->scaleX(), 0.9);
        advance(500);
        QCOMPARE(m_sounds.last(), QStringLiteral("choose_track!"));

        tap("MapSelection/track2btn");
        QCOMPARE(current(), QStringLiteral("GameScreen"));
        QCOMPARE(stand_in::GameScreen::entered, 1);
        QCOMPARE(Global::currentTrack->name(), QStringLiteral("Track2"));
        // The map leaves a picture of the whole stage in Global for the race to start from. It has
        // to be opaque, so nothing behind it shows through.
        QCOMPARE(stand_in::GameScreen::freeze.size(), QSize(1024, 768));
        QVERIFY(!stand_in::GameScreen::freeze.hasAlphaChannel());
        QCOMPARE(Global::currentContestant->dogID(), 3);
    }

    // A track button whose entry has no name must do nothing at all: no switch, no picture and no
    // change of the current track.
    void mapIgnoresATrackWithoutName()
    {
        RaceSetup::start(false);
        // The node is a handle into the loaded document, not a copy, so the edit below changes
        // what the map screen reads.
        pugi::xml_node entry = Global::gamesLoader->xml()->document_element().child("game2");
        // Copied into a QString before the attribute is removed, as its text belongs to the
        // document.
        const QString name = QString::fromUtf8(entry.attribute("trackName").value());
        entry.remove_attribute("trackName");
        show(QStringLiteral("MapScreen"));
        tap("MapSelection/track2btn");
        QCOMPARE(current(), QStringLiteral("MapScreen"));
        QCOMPARE(stand_in::GameScreen::entered, 0);
        // Still the track that RaceSetup::start() chose.
        QCOMPARE(Global::currentTrack->name(), QStringLiteral("Track1"));
        QVERIFY(Global::screenFreeze.isNull());
        // The other buttons still work.
        tap("MapSelection/track3btn");
        QCOMPARE(current(), QStringLiteral("GameScreen"));
        // The whole run shares the document, so the name is put back for the tests that follow.
        entry.append_attribute("trackName") = name.toUtf8().constData();
    }

    void instructionsReturnWhereTheyWereOpened_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("choice") << "InputSelectionScreen";
        QTest::newRow("dogs") << "DogPickerScreen";
        QTest::newRow("map") << "MapScreen";
    }
    // The instructions can be opened from three screens. Each leaves its own name in
    // Global::back_screen, and the back button returns there with the contestant unchanged.
    void instructionsReturnWhereTheyWereOpened()
    {
        QFETCH(QString, from);
        RaceSetup::start(false);
        Global::currentContestant->setDogID(4);
        show(from);
        tap("InfoBtn");
        QCOMPARE(current(), QStringLiteral("InfoScreen"));
        QCOMPARE(Global::back_screen, from);
        QVERIFY(node("BackBtn") && node("HomeBtn") && !node("InfoBtn"));
        auto *swiper = node<Swiper>("Swiper");
        QCOMPARE(swiper->pages().size(), 5);
        QCOMPARE(node<TextField>("InfoImage1/info_txt")->text(), Lang::text("game_instruc_1"));
        QCOMPARE(node<TextField>("InfoImage1/voice_btn/btn_lbl")->text(), QStringLiteral("Voice"));
        QCOMPARE(node<TextField>("InfoImage5/info_txt")->text(), Lang::text("game_instruc_5"));
        auto *arrow = node<Clip>("InfoImage1/arrow_right_btn");
        // The arrow shows its roll-over by frame and not by size: 1 at rest, 2 under the pointer.
        QCOMPARE(arrow->currentFrame(), 1);
        hover("InfoImage1/arrow_right_btn");
        QCOMPARE(arrow->currentFrame(), 2);
        stage().pointerMove({1, 1});
        QCOMPARE(arrow->currentFrame(), 1);
        // Time has not moved on in this test, so the delayed prompts of the choice and map screens
        // have not come due. Any sound here would be from the instructions.
        QVERIFY(m_sounds.isEmpty());
        tap("BackBtn");
        QCOMPARE(current(), from);
        QCOMPARE(Global::currentContestant->dogID(), 4);
    }

    void cornerButtonsLeadBackAndHome_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("dogs back") << "DogPickerScreen" << "BackBtn" << "InputSelectionScreen";
        QTest::newRow("map back") << "MapScreen" << "BackBtn" << "DogPickerScreen";
        QTest::newRow("choice home") << "InputSelectionScreen" << "HomeBtn" << "MenuScreen";
        QTest::newRow("info home") << "InfoScreen" << "HomeBtn" << "MenuScreen";
        QTest::newRow("dogs home") << "DogPickerScreen" << "HomeBtn" << "MenuScreen";
        QTest::newRow("map home") << "MapScreen" << "HomeBtn" << "MenuScreen";
        QTest::newRow("score home") << "ScoreScreen" << "HomeBtn" << "MenuScreen";
    }
    void cornerButtonsLeadBackAndHome()
    {
        QFETCH(QString, screen);
        QFETCH(QString, button);
        QFETCH(QString, target);
        RaceSetup::start(false);
        Global::currentContestant->setDogID(1);
        // Cleared so that a value from an earlier test cannot decide where a button of the
        // instructions leads.
        Global::back_screen.clear();
        show(screen);
        auto *corner = node<DisplayObject>(button);
        const double sf = Global::scaleFactor;
        const double margin = 40 * sf;
        QCOMPARE(corner->scaleX(), sf);
        // The button's origin is at its centre, so half its size and the margin separate it from
        // the edge. The height is cut to a whole number and halved as an integer, as the layout
        // does: 75.6 becomes 75 and then 37.
        QCOMPARE(corner->y(), int(corner->height()) / 2 + margin);
        // Home sits in the right-hand corner and is measured from the right edge of the stage.
        if (button == QLatin1String("HomeBtn"))
            QCOMPARE(corner->x(), Global::stageWidth - int(corner->width()) / 2 - margin);
        tap(button);
        QCOMPARE(current(), target);
    }

    void scoreScreenShowsTheRace_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<bool>("best");
        QTest::addColumn<QString>("language");
        QTest::newRow("0, no best") << 0.0 << false << "en";
        QTest::newRow("12, best, Welsh") << 12.0 << true << "cy";
    }
    void scoreScreenShowsTheRace()
    {
        QFETCH(double, score);
        QFETCH(bool, best);
        QFETCH(QString, language);
        // Must come before the screen is shown, as the labels take their texts when it is built.
        Lang::setLanguage(language);
        RaceSetup::start(false);
        Global::currentContestant->setDogID(2);
        Global::currentContestant->setScore(score);
        Global::best_score = best;
        show(QStringLiteral("ScoreScreen"));
        QVERIFY(node("ScoreScreen2"));
        // The sound plays as soon as the screen appears; no time has been moved on yet.
        QCOMPARE(m_sounds, QStringList({"well_done!"}));
        QCOMPARE(node<TextField>("scr_txt")->text(), QString::number(int(score)));
        auto *banner = node<Clip>("personnal_best");
        QCOMPARE(banner->isVisible(), best);
        QCOMPARE(node<TextField>("best_txt")->text(), Lang::text("best_txt"));
        auto *again = node<Clip>("again_btn");
        auto *fresh = node<Clip>("new_btn");
        const double sf = Global::scaleFactor;
        QCOMPARE(again->parentItem(), StateManager::current());
        QCOMPARE(again->scaleX(), sf);
        // The third is cut to a whole number before it is doubled: a stage 1024 wide puts the
        // buttons at 341 and 682.
        QCOMPARE(again->x(), double(int(Global::stageWidth / 3)));
        QCOMPARE(fresh->x(), double(2 * int(Global::stageWidth / 3)));
        QCOMPARE(node<TextField>("again_btn/btn_lbl")->text(), Lang::text("again_btn"));
        QCOMPARE(node<TextField>("new_btn/btn_lbl")->text(), Lang::text("new_btn"));
        auto *wellDone = node<Clip>("well_done_banner");
        QCOMPARE(wellDone->parentItem(), StateManager::current());
        QCOMPARE(wellDone->x(), double(int(Global::stageWidth) / 2));
        QCOMPARE(node<TextField>("well_done_txt")->text(), Lang::text("well_done_txt"));
        hover("new_btn");
        QCOMPARE(fresh->scaleX(), sf * 1.1);
        stage().pointerMove({1, 1});
        QCOMPARE(fresh->scaleX(), sf);
        // The personal best shows for 4 s, then fades out over 1 s.
        advance(3950);
        // The fade runs in both rows: without a best score the banner is hidden but its opacity
        // still changes.
        QCOMPARE(banner->opacity(), 1.0);
        // That makes 4550 ms, a little over half way through the fade. The next step reaches 5150
        // ms, past its end at 5000.
        advance(600);
        QVERIFY(banner->opacity() > 0 && banner->opacity() < 1);
        advance(600);
        QCOMPARE(banner->opacity(), 0.0);
    }

    // "Again" repeats the race with the same track and contestant, while "new" goes back to the
    // first choice.
    void scoreScreenButtons()
    {
        RaceSetup::start(false);
        Global::currentContestant->setDogID(3);
        Global::currentContestant->setScore(5);
        // Not the track that start() sets, so a button that began a new set-up would be caught by
        // the name check.
        Global::currentTrack = RaceSetup::trackFromEntry(QStringLiteral("game3"));
        auto contestant = Global::currentContestant;
        show(QStringLiteral("ScoreScreen"));
        tap("again_btn");
        QCOMPARE(current(), QStringLiteral("GameScreen"));
        QCOMPARE(stand_in::GameScreen::freeze.size(), QSize(1024, 768));
        QCOMPARE(Global::currentTrack->name(), QStringLiteral("Track3"));
        QCOMPARE(Global::currentContestant, contestant);
        // The tap has led to the race, so the score screen is opened again to try the second
        // button.
        show(QStringLiteral("ScoreScreen"));
        tap("new_btn");
        QCOMPARE(current(), QStringLiteral("InputSelectionScreen"));
    }

    void trackEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("game1") << "game1" << "Track1";
        QTest::newRow("game3") << "game3" << "Track3";
        QTest::newRow("missing entry: empty name") << "game9" << "";
    }
    // An unknown entry still gives a track object, so callers can read its name without a null
    // check.
    void trackEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QCOMPARE(RaceSetup::trackFromEntry(entry)->name(), name);
    }
};

// Both GameScreen and the test class carry Q_OBJECT in this .cpp file, so the moc output is
// included after them.
QTEST_MAIN(TestRaceSetup)
#include "tst_race_setup.moc"
