#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "common/RaceFixture.h"
#include "content/Clip.h"
#include "content/scene/SpritesheetLoaderDO.h"
#include "content/scene/SpritesheetManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/gl/Camera3D.h"
#include "platform/gl/Gpu2DImage.h"
#include "platform/gl/Gpu2DText.h"
#include "platform/device/Microphone.h"
#include "platform/device/SoundEffectPlayer.h"
#include "platform/gl/Sprite3D.h"
#include "platform/gl/GpuWindow.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/display/NodeBounds.h"
#include "platform/display/SnapshotWriter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/io/Ticker.h"
#include "platform/gl/View3D.h"
#include "screens/race/GameScreen.h"
#include "screens/race/GameScreenUI.h"
#include "ui/SoundEmbed.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

// Stand-ins for the screens around the race: the race ends on the score screen, the back key
// leads to the menu.
namespace fixture {
class ScoreScreen : public State
{
    Q_OBJECT
};
class MenuScreen : public State
{
    Q_OBJECT
};
} // namespace fixture

namespace {

bool near(QRgb pixel, QRgb expected, int tolerance = 12)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

int countNear(const QImage &image, QRect area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            count += near(image.pixel(x, y), colour) ? 1 : 0;
    return count;
}

// A loud recording: a 440 Hz tone at 0.8 of full scale, 1 s, 16-bit mono.
QString writeShout(const QString &dir)
{
    const int rate = 22050;
    QByteArray pcm;
    for (int i = 0; i < rate; ++i) {
        const qint16 v = qint16(0.8 * 32767 * std::sin(2 * M_PI * 440 * i / rate));
        char b[2];
        qToLittleEndian(v, b);
        pcm.append(b, 2);
    }
    QByteArray wav("RIFF");
    auto le32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto le16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    le32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    le32(16); le16(1); le16(1); le32(rate); le32(rate * 2); le16(2); le16(16);
    wav.append("data");
    le32(quint32(pcm.size()));
    wav.append(pcm);
    const QString path = dir + QStringLiteral("/shout.wav");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    return path;
}

} // namespace

class TestRaceScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<RaceFixture> m_fixture;
    std::unique_ptr<Microphone> m_mic;

    GameScreen *enterRace(QSize screen, bool voice, double time = 30)
    {
        m_fixture = std::make_unique<RaceFixture>(screen);
        if (!m_fixture->ready())
            return nullptr;
        Global::currentTrack = std::make_shared<Track>(QStringLiteral("Track1"), time, 10);
        if (voice) {
            m_mic = Microphone::fromRecording(writeShout(m_fixture->dir()));
            m_mic->setGain(85);
            Global::mic = m_mic.get();
        }
        QImage still(screen, QImage::Format_RGB32);
        still.fill(Qt::darkCyan);
        Global::screenFreeze = still;
        StateManager::init(&m_fixture->stage(), {ScreenClass::of<fixture::MenuScreen>(), ScreenClass::of<GameScreen>(),
                                                  ScreenClass::of<fixture::ScoreScreen>()});
        StateManager::stateNamed(QStringLiteral("GameScreen"));
        return qobject_cast<GameScreen *>(StateManager::current());
    }

    bool advanceUntil(GameScreen *race, GameScreen::Phase phase, qint64 limitMs)
    {
        for (qint64 t = 0; t < limitMs; t += 42) {
            if (race->phase() == phase)
                return true;
            m_fixture->advance(42);
        }
        return race->phase() == phase;
    }

    // Saves frames for a look by eye when BRAMBLE_RACE_FRAMES names a folder.
    static void keep(const QImage &image, const QString &name)
    {
        const QString dir = qEnvironmentVariable("BRAMBLE_RACE_FRAMES");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        image.save(dir + '/' + name + QStringLiteral(".png"));
    }

private slots:
    void cleanup()
    {
        Global::mic = nullptr;
        m_mic.reset();
        m_fixture.reset();
    }

    void sceneIsBuiltFromTheTrackClip_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("raceScale");
        QTest::addColumn<int>("tiles");
        QTest::newRow("800x480") << QSize(800, 480) << 0.5 << 16;
        QTest::newRow("1024x768") << QSize(1024, 768) << 0.75 << 36;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.0 << 64;
    }
    void sceneIsBuiltFromTheTrackClip()
    {
        QFETCH(QSize, screen);
        QFETCH(double, raceScale);
        QFETCH(int, tiles);
        GameScreen *race = enterRace(screen, false);
        QVERIFY(race);
        QCOMPARE(race->spritesheetNames(), QStringList({"props", "nosuchsheet", "clouds"}));
        QVERIFY(advanceUntil(race, GameScreen::Phase::Building, 5000));
        QCOMPARE(race->raceScale(), raceScale);
        QCOMPARE(race->groundTileCount(), tiles);
        QVERIFY(Global::stage3DProxy->visible());
        QVERIFY(Global::screenFreeze.isNull());
        QVERIFY(race->childByName(QStringLiteral("screenFreeze")));
        // One material for the six trees and one for the four sausages.
        QCOMPARE(race->materialCount(), 2);
        QCOMPARE(race->sausageSprites().size(), size_t(4));
        for (Sprite3D *sausage : race->sausageSprites())
            QVERIFY(!sausage->visible());
        // The camera stands on marker 1 at 26 x s, facing from marker 0 to marker 1 (along +x).
        const double s = raceScale;
        QCOMPARE(race->camera()->x(), 550 * s - 400);
        QCOMPARE(race->camera()->z(), 400 - 250 * s);
        QVERIFY(qFuzzyCompare(race->camera()->y(), 26 * s));
        QCOMPARE(race->camera()->rotationY(), 90.0);
        QCOMPARE(race->ui()->time(), 30.0);
        QCOMPARE(race->ui()->timeText()->text(), QStringLiteral("30"));
        QVERIFY(race->ui()->paw());

        // A second later the still and the loading screen give way to the dog and the countdown.
        m_fixture->advance(1000);
        QCOMPARE(race->phase(), GameScreen::Phase::Countdown);
        QVERIFY(!race->childByName(QStringLiteral("screenFreeze")));
        QVERIFY(!race->childByName(QStringLiteral("LoaderScreen")));
        QVERIFY(race->dog());
        QCOMPARE(race->dog()->scaleX(), s);
        QVERIFY(race->childByName(QStringLiteral("Three")));
        QCOMPARE(race->childIndex(race->childByName(QStringLiteral("SausageStars"))) + 1, race->childIndex(race->dog()));
        QCOMPARE(race->camera()->fieldOfView, 45.0);
    }

    void renderedFrameShowsSkyGroundAndProps_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800x480") << QSize(800, 480);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void renderedFrameShowsSkyGroundAndProps()
    {
        QFETCH(QSize, screen);
        GameScreen *race = enterRace(screen, false);
        QVERIFY(race);
        QVERIFY(advanceUntil(race, GameScreen::Phase::Countdown, 8000));
        m_fixture->advance(500);
        const QImage frame = Global::stage3DProxy->frameImage();
        keep(frame, QStringLiteral("frame-%1x%2").arg(screen.width()).arg(screen.height()));
        QCOMPARE(frame.size(), screen);
        // Sky at the top, the ground ahead below the horizon, the trees standing on it. The
        // clouds lie at random places in the sky: most of the top rows, not one pixel, is sky.
        const QRect top(0, 0, screen.width(), 4);
        const int samples = ((top.height() + 1) / 2) * ((top.width() + 1) / 2); // every other pixel
        QVERIFY(countNear(frame, top, 0xff79f4f6) * 2 > samples);
        QVERIFY(countNear(frame, QRect(0, screen.height() * 3 / 4, screen.width(), screen.height() / 4 - 1), RaceFixture::GRASS) > 50);
        QVERIFY(countNear(frame, QRect(0, 0, screen.width(), screen.height() - 1), RaceFixture::TREE) > 4);
        // Drawn with the ground and props out of the camera's sight left out.
        QVERIFY(race->view()->drawnCount() > 0);
        QVERIFY(race->view()->culledCount() > 0);
        // The overlay's badges sit in the top left corner.
        const QRgb timer = frame.pixel(int(race->ui()->timerBadge()->x + 4), int(race->ui()->timerBadge()->y + 4));
        QVERIFY2(near(timer, qRgb(0xe0, 0x40, 0x40)), qPrintable(QString::number(timer, 16)));

        // Drawing the stage into an image (snapshots) shows the 3D scene under the clips.
        const QImage drawn = m_fixture->stage().root()->drawToImage(screen);
        keep(drawn, QStringLiteral("stage-%1x%2").arg(screen.width()).arg(screen.height()));
        QVERIFY(near(drawn.pixel(screen.width() / 2, 2), 0xff79f4f6));
        QVERIFY(near(drawn.pixel(screen.width() / 2, screen.height() / 2), qRgb(255, 0, 255))); // the countdown digit
    }

    void raceRunsToTheEnd_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<int>("tapsPerSecond");
        QTest::addColumn<int>("minScore");
        QTest::addColumn<int>("maxScore");
        QTest::addColumn<int>("storedBest");
        QTest::addColumn<int>("time");
        // The square track: a lap is 1200 units, a sausage every 300 (picked up 100 early).
        // Idle: the first side at full speed, the second at 28 (the speed fell by 1 a frame),
        // then 10. Keeping on: 99 a second. Shorter races keep the suite quick.
        QTest::newRow("voice, shouting, 30 s") << QSize(1024, 768) << true << 0 << 8 << 11 << 0 << 30;
        QTest::newRow("touch, idle, below the best") << QSize(800, 480) << false << 0 << 2 << 2 << 50 << 10;
        QTest::newRow("touch, tapping") << QSize(800, 480) << false << 6 << 3 << 4 << 0 << 10;
    }
    void raceRunsToTheEnd()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, voice);
        QFETCH(int, tapsPerSecond);
        QFETCH(int, minScore);
        QFETCH(int, maxScore);
        QFETCH(int, storedBest);
        QFETCH(int, time);
        GameScreen *race = enterRace(screen, voice, time);
        QVERIFY(race);
        Save::setBestScore(1, storedBest);
        QVERIFY(advanceUntil(race, GameScreen::Phase::Running, 10000));
        QCOMPARE(bool(race->childByName(QStringLiteral("GameClick"))), !voice);
        QCOMPARE(bool(race->ui()->paw()), !voice);
        const qint64 start = Ticker::instance().now();
        QList<double> shown;
        QPointer<GameScreen> guard(race);
        while (guard && race->phase() == GameScreen::Phase::Running && Ticker::instance().now() - start < (time + 5) * 1000) {
            if (tapsPerSecond && (Ticker::instance().now() - start) % 1000 < 42) {
                for (int i = 0; i < tapsPerSecond; ++i)
                    m_fixture->stage().click(QPointF(screen.width() / 2.0, screen.height() / 2.0));
            }
            m_fixture->advance(42);
            if (shown.isEmpty() || shown.last() != race->ui()->time())
                shown << race->ui()->time();
            // The billboards show what the rules say.
            for (size_t i = 0; i < race->sausageSprites().size(); ++i)
                QCOMPARE(race->sausageSprites()[i]->visible(), race->rules().sausages()[i].visible);
        }
        QCOMPARE(race->phase(), GameScreen::Phase::Ended);
        const qint64 length = Ticker::instance().now() - start;
        // The clock shows time, time - 1, ... 0, holds 0 for a second and ends at time + 1.
        QVERIFY2(length >= (time + 1) * 1000 && length <= (time + 1) * 1000 + 100, qPrintable(QString::number(length)));
        QCOMPARE(shown.first(), double(time));
        QCOMPARE(shown.last(), 0.0);
        QCOMPARE(shown.size(), time + 1);
        const int score = int(race->ui()->score());
        QVERIFY2(score >= minScore && score <= maxScore, qPrintable(QString::number(score)));
        QCOMPARE(Global::currentContestant->score(), double(score));
        QCOMPARE(Global::best_score, score >= storedBest);
        QCOMPARE(Save::bestScore(1), std::max(score, storedBest));
        // The last frame lies frozen at the bottom; the GPU slot is hidden.
        QVERIFY(race->endFrame());
        QCOMPARE(race->childIndex(race->endFrame()), 0);
        QCOMPARE(race->endFrame()->image().size(), screen);
        QVERIFY(near(race->endFrame()->image().pixel(screen.width() / 2, 2), 0xff79f4f6));
        QVERIFY(!Global::stage3DProxy->visible());
        // A second later the score screen follows.
        m_fixture->advance(1100);
        QCOMPARE(ScreenClass::unqualified(StateManager::current()->metaObject()->className()), QStringLiteral("ScoreScreen"));
        QVERIFY(scene::SpritesheetManager::getInstance()->completed().size() > 0);
        for (auto *sheet : scene::SpritesheetManager::getInstance()->completed())
            QVERIFY(sheet->isFreed());
    }

    // The race is shown in the GPU slot's own window laid over the view: it shows what the
    // stage's picture shows, its pointer and key events reach the stage, and once the race is
    // left the view paints again.
    void raceIsShownInTheSlotWindow()
    {
        const QSize screen(800, 480);
        GameScreen *race = enterRace(screen, false);
        QVERIFY(race);
        QVERIFY(advanceUntil(race, GameScreen::Phase::Running, 10000));
        Stage3DProxy *proxy = Global::stage3DProxy;
        StageView *view = m_fixture->view();
        QVERIFY(proxy->covered());
        QVERIFY(view->cover() && view->cover()->isVisible());
        QVERIFY(!view->viewport()->updatesEnabled());
        GpuWindow *window = proxy->window();
        QVERIFY(QTest::qWaitFor([window] { return window->isExposed(); }, 5000));
        // A frame is drawn into the window on the tick and shown by the window's next paint.
        Ticker::instance().advance(42);
        const QImage shown = window->grab();
        const QImage picture = SnapshotWriter::capture(view);
        QCOMPARE(shown.size(), screen);
        QCOMPARE(picture.size(), screen);
        keep(shown, QStringLiteral("slot-window"));
        keep(picture, QStringLiteral("slot-picture"));
        // The 3D frame reaches the window: the ground below the horizon and the overlay's badges.
        QVERIFY(countNear(shown, QRect(0, screen.height() * 3 / 4, screen.width(), screen.height() / 4 - 1), RaceFixture::GRASS) > 50);
        const QRgb timer = shown.pixel(int(race->ui()->timerBadge()->x + 4), int(race->ui()->timerBadge()->y + 4));
        QVERIFY2(near(timer, qRgb(0xe0, 0x40, 0x40)), qPrintable(QString::number(timer, 16)));
        // The dog and the paw button are drawn by the display tree, over the 3D frame.
        QList<QRect> areas;
        for (const QGraphicsItem *node : {static_cast<const QGraphicsItem *>(race->dog()),
                                          static_cast<const QGraphicsItem *>(race->childByName(QStringLiteral("GameClick")))}) {
            QVERIFY(node);
            areas << (NodeBounds::visibleInScene(node).toAlignedRect() & QRect(QPoint(0, 0), screen));
        }
        for (const QRect &area : areas) {
            QVERIFY(!area.isEmpty());
            double difference = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = picture.pixel(x, y);
                    difference += (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) / 3.0;
                }
            }
            difference /= double(area.width()) * area.height();
            QVERIFY2(difference < 8, qPrintable(QStringLiteral("mean difference %1 in %2,%3 %4x%5")
                                                     .arg(difference).arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        }

        QSignalSpy downs(&m_fixture->stage(), &Stage::pointerDown);
        int keys = 0;
        connect(&m_fixture->stage(), &Stage::keyDown, this, [&keys] { ++keys; });
        const QPointF at(screen.width() / 2.0, screen.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, QPointF(window->mapToGlobal(at.toPoint())), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, QPointF(window->mapToGlobal(at.toPoint())), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        QCOMPARE(downs.count(), 1);
        QCOMPARE(downs.first().first().toPointF(), at);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(window, &key);
        QCOMPARE(keys, 1);

        StateManager::stateNamed(QStringLiteral("MenuScreen"));
        QVERIFY(!proxy->covered());
        QVERIFY(!view->cover()->isVisible());
        QVERIFY(view->viewport()->updatesEnabled());
    }

    void leavingDuringLoadingReleasesEverything()
    {
        GameScreen *race = enterRace(QSize(800, 480), false);
        QVERIFY(race);
        QCOMPARE(race->phase(), GameScreen::Phase::Loading);
        QVERIFY(SoundEmbed::player().playingCount() > 0); // the race music
        // The back key leads to the menu.
        StateManager::stateNamed(QStringLiteral("MenuScreen"));
        QCOMPARE(SoundEmbed::player().playingCount(), 0);
        QVERIFY(!Global::stage3DProxy->visible());
        QVERIFY(Global::screenFreeze.isNull());
        m_fixture->advance(3000);
        QVERIFY(!Global::stage3DProxy->visible());
        QCOMPARE(ScreenClass::unqualified(StateManager::current()->metaObject()->className()), QStringLiteral("MenuScreen"));
        for (auto *sheet : scene::SpritesheetManager::getInstance()->completed())
            QVERIFY(sheet->isFreed());
    }

    void leavingDuringTheRaceStopsTheMusic()
    {
        GameScreen *race = enterRace(QSize(800, 480), false);
        QVERIFY(race);
        QVERIFY(advanceUntil(race, GameScreen::Phase::Running, 10000));
        QVERIFY(SoundEmbed::player().playingCount() > 0);
        StateManager::stateNamed(QStringLiteral("MenuScreen"));
        QCOMPARE(SoundEmbed::player().playingCount(), 0);
        QVERIFY(!Global::stage3DProxy->visible());
        QVERIFY(!Global::currentContestant->hasScore()); // a race left early stores nothing
        QCOMPARE(Save::bestScore(1), 0);
        for (auto *sheet : scene::SpritesheetManager::getInstance()->completed())
            QVERIFY(sheet->isFreed());
    }
};

QTEST_MAIN(TestRaceScreen)
#include "tst_race_gl_screen.moc"
