/*
 * Exercises StateManager on a test stage: registering screens, switching between them, and fading
 * from one to the next. The screens write their construction, ready and purge calls to a shared
 * log, from which the order of a switch is read. Time moves through the fixture, so a test
 * advances it to let a transition finish. StateManager is a process-wide singleton, so init()
 * destroys it and clears the log before each test.
 */
#include "common/StageFixture.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "core/TransitionManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/display/RectShape.h"
#include "platform/io/SingletonGuard.h"
#include "platform/io/Ticker.h"

#include <QtTest>

namespace {

QStringList g_log;

class LoggingScreen : public State
{
    Q_OBJECT
public:
    // The member initialiser of m_id runs before this body, so the number that instance() assigns
    // here is kept.
    LoggingScreen() { g_log << QStringLiteral("construct %1").arg(instance()); }
    // Adds a red 100 x 100 panel at the top left corner, whose size and colour
    // stillImageIsStageSizedAndOpaque() depends on.
    void onReady() override
    {
        g_log << QStringLiteral("ready %1").arg(m_id);
        auto *panel = new RectShape(QRectF(0, 0, 100, 100), Qt::red);
        addChild(panel);
    }
    void purge() override
    {
        g_log << QStringLiteral("purge %1").arg(m_id);
        State::purge();
    }

private:
    // The counter lives as long as the process and is not reset by init(). The first screen built
    // gets 1, the next 2, across test boundaries.
    int instance()
    {
        static int counter = 0;
        m_id = ++counter;
        return m_id;
    }
    int m_id = 0;
};

class OtherScreen : public State
{
    Q_OBJECT
};

namespace other {
// Same unqualified name as the screen above, in another namespace.
class LoggingScreen : public State
{
    Q_OBJECT
};
} // namespace other

// Fades the two images and completes after a second on the ticker.
class FadeTransition : public TransitionType
{
    Q_OBJECT
public:
    using TransitionType::TransitionType;
    void start() override
    {
        // The delay runs on the ticker, so the transition stays open until a test advances the
        // fixture by at least 1000 ms.
        Ticker::instance().callLater(1000, this, [this] { stop(); });
    }
};

} // namespace

class TestStateManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        g_log.clear();
        // A second StateManager::init() is ignored while names are registered, so without this a
        // test would inherit the screens of the one before it, such as the lone name left by
        // duplicateNameStopsRegistration().
        StateManager::destroy();
    }

    // Expects instance numbers 1 and 2, so it has to be the first test that builds a
    // LoggingScreen. QtTest runs the slots in the order they are declared.
    void switchOrderIsPurgeConstructReady()
    {
        StageFixture fx;
        StateManager::init(&fx.stage(), {ScreenClass::of<LoggingScreen>(), ScreenClass::of<OtherScreen>()});
        StateManager::state<LoggingScreen>();
        State *first = StateManager::current();
        QVERIFY(first->isReady());
        // The same class again gives a fresh instance, after the old one is purged.
        StateManager::state<LoggingScreen>();
        QVERIFY(StateManager::current() != first);
        // The log holds five entries by now: "construct 1" and "ready 1" from the first switch,
        // then the three compared here.
        QCOMPARE(g_log.mid(g_log.size() - 3),
                 QStringList({"purge 1", "construct 2", "ready 2"}));
        QCOMPARE(fx.stage().topChild(), StateManager::current());
        QCOMPARE(fx.stage().numChildren(), 1);
        StateManager::destroy();
    }

    void namesAreUnqualified()
    {
        QCOMPARE(ScreenClass::of<LoggingScreen>().name(), QStringLiteral("LoggingScreen"));
        // Both separators count: everything up to the last dot or double colon is dropped.
        QCOMPARE(ScreenClass::unqualified("a.b::SplashScreen"), QStringLiteral("SplashScreen"));
    }

    void duplicateNameStopsRegistration()
    {
        StageFixture fx;
        try {
            StateManager::init(&fx.stage(), {ScreenClass::of<LoggingScreen>(),
                                              ScreenClass::of<other::LoggingScreen>(),
                                              ScreenClass::of<OtherScreen>()});
            QFAIL("no error raised");
        } catch (const BrambleError &error) {
            QCOMPARE(error.message(), QStringLiteral("Duplicate state with the name 'LoggingScreen'"));
        }
        // Names are registered in list order and the error ends the run. The first entry stays,
        // and OtherScreen is absent although its own name is unique, because it comes after the
        // duplicate.
        QCOMPARE(StateManager::registeredNames(), QStringList({"LoggingScreen"}));
        // A later init changes nothing.
        StateManager::init(&fx.stage(), {ScreenClass::of<OtherScreen>()});
        QCOMPARE(StateManager::registeredNames(), QStringList({"LoggingScreen"}));
    }

    // An unknown screen must be refused before the current one is touched, so that a failed switch
    // leaves the old screen on the stage and unpurged.
    void unregisteredScreenLeavesCurrent()
    {
        StageFixture fx;
        StateManager::init(&fx.stage(), {ScreenClass::of<LoggingScreen>()});
        StateManager::state<LoggingScreen>();
        State *current = StateManager::current();
        try {
            StateManager::state<OtherScreen>();
            QFAIL("no error raised");
        } catch (const BrambleError &error) {
            QCOMPARE(error.message(), QStringLiteral("A state with the name 'OtherScreen' does not exist"));
        }
        QCOMPARE(StateManager::current(), current);
        QVERIFY(current->isOnStage());
        QVERIFY(!current->isPurged());
        StateManager::destroy();
    }

    void singletonRefusesDirectConstruction()
    {
        try {
            StateManager manager;
            QFAIL("constructed");
        } catch (const BrambleError &error) {
            QCOMPARE(error.message(), SingletonGuard::REFUSAL);
        }
        QVERIFY(StateManager::getInstance());
    }

    void transitionEndsWithNewScreenOnTop()
    {
        StageFixture fx({800, 480});
        StateManager::init(&fx.stage(), {ScreenClass::of<LoggingScreen>(), ScreenClass::of<OtherScreen>()});
        StateManager::state<LoggingScreen>();
        StateManager::stateTransition(ScreenClass::of<OtherScreen>(), transitionOf<FadeTransition>());
        // The new screen is already current when the transition begins, though it stays
        // transparent and deaf to the mouse until the end.
        State *fresh = StateManager::current();
        QCOMPARE(fx.stage().numChildren(), 3); // screen, "from", "to"
        QCOMPARE(fresh->opacity(), 0.0);
        QVERIFY(!fresh->mouseChildren());
        // 1100 ms passes the 1000 ms of FadeTransition, so stop() has run and both images are
        // gone.
        fx.advance(1100);
        QCOMPARE(fx.stage().numChildren(), 1);
        QCOMPARE(fx.stage().topChild(), fresh);
        QCOMPARE(fresh->opacity(), 1.0);
        QVERIFY(fresh->mouseChildren());
        StateManager::destroy();
    }

    void stillImageIsStageSizedAndOpaque()
    {
        StageFixture fx({200, 100});
        LoggingScreen screen;
        fx.stage().addChild(&screen); // builds a red 100 x 100 panel
        const QImage image = TransitionManager::bitmapDisplayObject(&fx.stage(), &screen);
        QCOMPARE(image.size(), QSize(200, 100));
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::red));
        // x = 150 lies on the 200 wide stage but right of the 100 wide panel, so it shows the
        // background that fills the empty part.
        QCOMPARE(image.pixelColor(150, 50), QColor(Qt::white));
        // The screen is a local variable that is destroyed before the fixture, so it is taken off
        // the stage while both still exist.
        fx.stage().removeChild(&screen);
    }
};

QTEST_MAIN(TestStateManager)
#include "tst_statemanager.moc"
