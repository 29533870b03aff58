/*
 * Checks the race's rules as plain numbers: scale, camera path, speed from taps or voice,
 * sausages, clock and best scores, and how a track clip's children are read. Most tests build a
 * fresh RaceRules, feed it frames, positions or times by direct calls and compare its getters with
 * values worked out by hand, so the clock test need not wait in real time. The camera tests call
 * placeAtStart() before nextSegment(), because the path begins there. Save and the asset libraries
 * are reached through static calls, so the tests that need them build a fixture first.
 */
#include "screens/Global.h"
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "core/Save.h"
#include "platform/io/BrambleError.h"
#include "screens/race/RaceRules.h"
#include "screens/race/TrackClipReader.h"

#include <QTest>

namespace {

// A track clip with markers at the given places, plus a prop and a sausage.
SymbolDef trackSymbol(const QString &name, const QList<QPair<int, QPointF>> &markers)
{
    SymbolDef track = LibraryFixture::symbol(name);
    LibraryFixture::rect(track, QRectF(0, 0, 800, 800), QColor(0x66, 0x99, 0x33));
    for (const auto &[n, at] : markers) {
        PartDef marker;
        marker.kind = PartDef::Instance;
        marker.symbol = QStringLiteral("Marker");
        // The number in the instance name, not the order of the parts, becomes the CamPoint's id,
        // so a test can add markers in any order.
        marker.name = QStringLiteral("camPoint_%1").arg(n);
        marker.transform = QTransform::fromTranslate(at.x(), at.y());
        track.parts.push_back(marker);
    }
    return track;
}

// Builds a race on an 800 x 800 clip with markers at the corners of a 600-unit square. The points
// are multiplied by s here because setCamPoints() takes them already scaled: at s = 0.5 marker 1
// at (700, 100) goes in as (350, 50).
RaceRules squareRace(double s = 1)
{
    RaceRules rules(s, 30, SceneMapping::forClip(s, 800, 800));
    rules.setCamPoints({CamPoint(0, QPointF(100, 100) * s), CamPoint(1, QPointF(700, 100) * s),
                        CamPoint(2, QPointF(700, 700) * s), CamPoint(3, QPointF(100, 700) * s)});
    return rules;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data only fills a table; the slot of
// the same name without the ending then runs once per row and reads the row with QFETCH, so column
// names and types must agree between the two.
class TestRaceRules : public QObject
{
    Q_OBJECT

private slots:
    // The factor is rounded up to the next quarter, and an exact quarter stays as it is: 0.4167
    // gives 0.5, 0.5333 gives 0.75, and 0.76, just past a quarter, gives 1.0.
    void raceScale_data()
    {
        QTest::addColumn<double>("scaleFactor");
        QTest::addColumn<double>("raceScale");
        QTest::newRow("0.2") << 0.2 << 0.25;
        QTest::newRow("0.25") << 0.25 << 0.25;
        QTest::newRow("800x480") << 0.4167 << 0.5;
        QTest::newRow("0.5") << 0.5 << 0.5;
        QTest::newRow("1024x768") << 0.5333 << 0.75;
        QTest::newRow("0.75") << 0.75 << 0.75;
        QTest::newRow("0.76") << 0.76 << 1.0;
        QTest::newRow("1920x1080") << 1.0 << 1.0;
    }
    void raceScale()
    {
        QFETCH(double, scaleFactor);
        QFETCH(double, raceScale);
        QCOMPARE(RaceRules::raceScale(scaleFactor), raceScale);
        // The ranges depend on the scale alone, so an empty mapping will do. At 0.25 they are 75
        // and 25.
        const RaceRules rules(raceScale, 30, {});
        QCOMPARE(rules.droppingRange(), 300 * raceScale);
        QCOMPARE(rules.collisionRange(), 100 * raceScale);
    }

    void cameraStartsAtMarkerOneFacingFromMarkerZero()
    {
        RaceRules rules = squareRace();
        const RaceRules::Segment start = rules.placeAtStart(26);
        // The scene's origin is the clip's centre, and z grows upwards where the clip's y grows
        // downwards. Marker 1 at (700, 100) therefore lies at x = 300, z = 300, with the height
        // passed through as given.
        QCOMPARE(start.to, QVector3D(700 - 400, 26, 400 - 100));
        QCOMPARE(start.heading, 90.0); // along +x: from marker 0 to marker 1
        // The lap is turned round so that the next target comes first: 1, 2, 3, 0. Marker 0 goes
        // last because the first lap ends there.
        QCOMPARE(rules.camPointsLap().size(), 4);
        QCOMPARE(rules.camPointsLap().first().id(), 1);
        QCOMPARE(rules.camPointsLap().last().id(), 0);
        // The first segment runs from marker 1 to marker 2, down the clip (towards -z).
        const RaceRules::Segment first = rules.nextSegment(26);
        // Segments join end to end. Headings count from +z towards +x, so the turn from +x to -z
        // is 90 to 180.
        QCOMPARE(first.from, start.to);
        QCOMPARE(first.heading, 180.0);
    }

    // The duration is the clip distance divided by the speed. Both scale with s, so s cancels out:
    // 600 units at speed 100 take 6 s at scale 1 and at 0.5, and speed 50 takes 12 s. Speeds below
    // 10 are counted as 10, which gives 60 s and avoids a division by zero.
    void segmentDurationsFromSpeed_data()
    {
        QTest::addColumn<double>("s");
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("duration");
        // 600 clip units between markers 1 and 2.
        QTest::newRow("full speed") << 1.0 << 100 << 6.0;
        QTest::newRow("full speed, scale 0.5") << 0.5 << 100 << 6.0;
        QTest::newRow("speed 50, scale 0.25") << 0.25 << 50 << 12.0;
        QTest::newRow("below the least speed starts at 10") << 1.0 << 3 << 60.0;
        QTest::newRow("stopped starts at 10") << 0.75 << 0 << 60.0;
    }
    void segmentDurationsFromSpeed()
    {
        QFETCH(double, s);
        QFETCH(int, speed);
        QFETCH(double, duration);
        RaceRules rules = squareRace(s);
        rules.placeAtStart(26 * s);
        rules.setSpeed(speed);
        QVERIFY(qFuzzyCompare(rules.nextSegment(26 * s).duration, duration));
        // nextSegment() writes the least speed back rather than using it just for the duration, so
        // a race set to 0 reads 10 afterwards.
        QCOMPARE(rules.speed(), std::max(speed, int(RaceRules::MIN_SPEED)));
    }

    void lapsGoOnAfterThePathEnds()
    {
        RaceRules rules = squareRace();
        rules.placeAtStart(26);
        QList<int> targets;
        // Nine segments on four markers make two full laps and one step more, so the wrap from the
        // last marker to the first is passed twice.
        for (int i = 0; i < 9; ++i) {
            rules.nextSegment(26);
            targets << rules.camPointsLap().first().id();
        }
        QCOMPARE(targets, QList<int>({2, 3, 0, 1, 2, 3, 0, 1, 2}));
    }

    // Without taps the speed starts at 100 and loses 1 a frame until it stops at 0; the row with
    // 150 frames shows that it does not go negative.
    void touchSpeedDecay_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("clickVel");
        QTest::newRow("idle: one frame") << 1 << 0 << 99 << 0.0;
        QTest::newRow("idle: 100 frames") << 100 << 0 << 0 << 0.0;
        QTest::newRow("idle: stays at 0") << 150 << 0 << 0 << 0.0;
        // One tap gives 20, decaying 1 % a frame; it lifts the speed once the speed falls below.
        QTest::newRow("one tap, 10 frames") << 10 << 1 << 90 << 20 * std::pow(0.99, 10);
        // After 85 frames the tap's 20 has shrunk to about 8.5, still below the speed of 15. In
        // both tap rows the speed therefore matches the plain countdown, and only the click
        // velocity shows the tap.
        QTest::newRow("one tap, 85 frames") << 85 << 1 << 15 << 20 * std::pow(0.99, 85);
    }
    void touchSpeedDecay()
    {
        QFETCH(int, frames);
        QFETCH(int, taps);
        QFETCH(int, speed);
        QFETCH(double, clickVel);
        RaceRules rules(1, 30, {});
        for (int i = 0; i < taps; ++i)
            rules.tapUp();
        for (int i = 0; i < frames; ++i)
            rules.stepSpeedTouch();
        QCOMPARE(rules.speed(), speed);
        // qFuzzyCompare() compares relative to the size of its arguments, which does not work
        // against 0. Adding 1 to both sides keeps the idle rows, where the velocity is 0,
        // meaningful.
        QVERIFY(qFuzzyCompare(1 + rules.clickVelocity(), 1 + clickVel));
    }

    // The first tap gives 20 and each later one adds 10 while the result stays below 110: nine
    // taps make 20 + 8 * 10 = 100, and the tenth and later ones change nothing.
    void tapsBeforeTheStart_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<double>("clickVel");
        QTest::newRow("one") << 1 << 20.0;
        QTest::newRow("two") << 2 << 30.0;
        QTest::newRow("nine") << 9 << 100.0;
        QTest::newRow("stays below 110") << 20 << 100.0;
    }
    void tapsBeforeTheStart()
    {
        QFETCH(int, taps);
        QFETCH(double, clickVel);
        RaceRules rules(1, 30, {});
        for (int i = 0; i < taps; ++i)
            rules.tapUp();
        QCOMPARE(rules.clickVelocity(), clickVel);
        QCOMPARE(rules.speed(), 100); // nothing decays before the race runs
    }

    // The held speeds fit four times the level, at most 100, less the 1 lost each frame: level 10
    // gives 40 - 1 = 39, level 24 gives 96 - 1 = 95, and 25 or more gives 99. With 200 frames the
    // start value of 100 has long run out, so what is left comes from the level.
    void voiceSpeed_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("speed");
        QTest::newRow("silent: one frame") << 0 << 1 << 99;
        QTest::newRow("silent: 100 frames") << 0 << 100 << 0;
        QTest::newRow("25 holds 99") << 25 << 200 << 99;
        QTest::newRow("100 holds 99") << 100 << 200 << 99;
        QTest::newRow("10 holds 39") << 10 << 200 << 39;
        QTest::newRow("24 holds 95") << 24 << 200 << 95;
    }
    void voiceSpeed()
    {
        QFETCH(int, level);
        QFETCH(int, frames);
        QFETCH(int, speed);
        RaceRules rules(1, 30, {});
        for (int i = 0; i < frames; ++i)
            rules.stepSpeedVoice(level);
        QCOMPARE(rules.speed(), speed);
    }

    // Follows one sausage from hidden to dropped to picked up, with a second one 1000 units away
    // as a control that must stay hidden. At scale 1 the drop range is 300 and the pick-up range
    // 100.
    void sausagesDropAndArePickedUp()
    {
        RaceRules rules(1, 30, {});
        // addSausage() returns an index into sausages(). The same indices appear in waiting() and
        // collected(). The second argument is the ground height at which the fall ends.
        const int near = rules.addSausage(QVector3D(0, 110, 0), 10);
        const int far = rules.addSausage(QVector3D(1000, 110, 0), 10);
        // Out of range: nothing shows.
        rules.checkSausages(-400, 0);
        QVERIFY(!rules.sausages()[size_t(near)].visible);
        // In drop range (strictly): it shows and falls 2 a frame, landing after 50 frames.
        rules.checkSausages(-299, 0);
        QVERIFY(rules.sausages()[size_t(near)].visible);
        // The fall starts in the very frame the sausage appears, so one call already takes it from
        // 110 to 108.
        QCOMPARE(rules.sausages()[size_t(near)].pos.y(), 108.f);
        // 49 more frames would reach the ground at 10. The loop runs 60 to show that the sausage
        // stops there and does not sink below it.
        for (int i = 0; i < 60; ++i)
            rules.checkSausages(-299, 299);
        QCOMPARE(rules.sausages()[size_t(near)].pos.y(), 10.f);
        // Back out of range it stays visible.
        rules.checkSausages(-1000, 0);
        QVERIFY(rules.sausages()[size_t(near)].visible);
        // The edge of the pick-up range does not count; inside it does.
        QCOMPARE(rules.checkSausages(-100, 0).pickedUp, 0);
        // Each axis is compared on its own: (-99, 99) is about 140 away in a straight line and
        // still counts, because both differences are below 100.
        const RaceRules::SausageStep step = rules.checkSausages(-99, 99);
        QCOMPARE(step.pickedUp, 1);
        QVERIFY(!step.starBurst); // the race's first pick-up
        QVERIFY(!rules.sausages()[size_t(near)].visible);
        QCOMPARE(rules.waiting(), QVector<int>({far}));
        QCOMPARE(rules.collected(), QVector<int>({near}));
        QCOMPARE(rules.score(), 1);
        QVERIFY(rules.sausageStart());
        QVERIFY(!rules.sausages()[size_t(far)].visible);
    }

    // On the first lap any waiting sausage can be picked up, in any order. Picking up the last one
    // brings them all back, and from then on they count only in the order of the first lap.
    void allSausagesReappearAfterTheFirstLap()
    {
        RaceRules rules(1, 30, {});
        const int a = rules.addSausage(QVector3D(0, 110, 0), 10);
        const int b = rules.addSausage(QVector3D(1000, 110, 0), 10);
        const int c = rules.addSausage(QVector3D(2000, 110, 0), 10);
        // The sausages are still up at 110 here: height plays no part in a pick-up, and no earlier
        // call has to drop them.
        rules.checkSausages(1000, 0); // b first
        rules.checkSausages(0, 0);    // then a
        const RaceRules::SausageStep last = rules.checkSausages(2000, 0);
        QVERIFY(last.reappeared);
        QVERIFY(last.starBurst);
        QVERIFY(!rules.firstLap());
        // In the order they were picked up, all on the ground and visible at once.
        QCOMPARE(rules.waiting(), QVector<int>({b, a, c}));
        QVERIFY(rules.collected().isEmpty());
        for (const auto &sausage : rules.sausages()) {
            QVERIFY(sausage.visible);
            QCOMPARE(sausage.pos.y(), 10.f);
        }
        QCOMPARE(rules.score(), 3);
        // Only the first waiting sausage counts now: passing over a or c does nothing.
        QCOMPARE(rules.checkSausages(0, 0).pickedUp, 0);
        QCOMPARE(rules.checkSausages(2000, 0).pickedUp, 0);
        // b leads the waiting list, so it counts, and that moves a to the front. The same spot
        // that gave nothing three calls earlier now counts.
        QCOMPARE(rules.checkSausages(1000, 0).pickedUp, 1);
        QCOMPARE(rules.checkSausages(0, 0).pickedUp, 1);
        QCOMPARE(rules.score(), 5);
        QCOMPARE(rules.waiting(), QVector<int>({c}));
    }

    // Time is passed in as milliseconds, so the test plays the whole race at once. The clock shows
    // 29 after one second and 0 after thirty, and the race ends one second after that.
    void clockCountsDownAndEndsAfter31Seconds()
    {
        RaceRules rules(1, 30, {});
        rules.setCurrentTime(30);
        rules.startRace(5000);
        QList<double> shown;
        qint64 endedAt = -1;
        // The step is 41 ms, as 1000 / 24 is an integer division. The upper bound ends the loop
        // should the race never end; endedAt then stays -1 and the check below fails.
        for (qint64 t = 5000; t <= 40000 && endedAt < 0; t += 1000 / 24) {
            if (rules.stepTime(t))
                shown << rules.currentTime();
            if (rules.gameEnded())
                endedAt = t - 5000;
        }
        QList<double> expected;
        for (int i = 29; i >= 0; --i)
            expected << i;
        QCOMPARE(shown, expected);
        // The end may come at most one frame late, here at 757 * 41 = 31037 ms. This also rules
        // out drift: were each second counted from the frame that noticed the last one, it would
        // take 25 frames or 1025 ms, and the end would come at 31775 ms.
        QVERIFY(endedAt >= 31000 && endedAt < 31000 + 1000 / 24 + 1);
        QCOMPARE(rules.currentTime(), 0.0);
    }

    // A score equal to the stored one counts as a best, so a first race with 0 sausages does too.
    // A track name other than the three known ones is never a best and leaves all three slots as
    // they were.
    void bestScores_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("best");
        QTest::addColumn<QList<int>>("after"); // map1score, map2score, map3score
        QTest::newRow("first race, 0 sausages") << "Track1" << 0 << 0 << true << QList<int>{0, 0, 0};
        QTest::newRow("beats") << "Track2" << 5 << 6 << true << QList<int>{0, 6, 0};
        QTest::newRow("equals") << "Track3" << 7 << 7 << true << QList<int>{0, 0, 7};
        QTest::newRow("below") << "Track1" << 9 << 8 << false << QList<int>{9, 0, 0};
        QTest::newRow("other name") << "Track4" << 0 << 12 << false << QList<int>{0, 0, 0};
        QTest::newRow("empty name") << "" << 0 << 3 << false << QList<int>{0, 0, 0};
    }
    void bestScores()
    {
        QFETCH(QString, track);
        QFETCH(int, stored);
        QFETCH(int, score);
        QFETCH(bool, best);
        QFETCH(QList<int>, after);
        StageFixture fixture; // its own storage folder
        // Save keeps its state between rows, so it is closed before init() opens it again in the
        // folder of the new fixture. It is closed once more at the end, before the fixture goes.
        Save::closeForTesting();
        Save::init();
        if (track == QLatin1String("Track1"))
            Save::setBestScore(1, stored);
        else if (track == QLatin1String("Track2"))
            Save::setBestScore(2, stored);
        else if (track == QLatin1String("Track3"))
            Save::setBestScore(3, stored);
        QCOMPARE(RaceRules::storeBestScore(track, score), best);
        QCOMPARE(QList<int>({Save::bestScore(1), Save::bestScore(2), Save::bestScore(3)}), after);
        Save::closeForTesting();
    }

    // A name is split at its underscores: the first part gives the kind, the second the sheet and
    // the third the frame, and further parts are ignored. "obj_misc_bench_3" is thus a prop with
    // sheet "misc" and frame "bench". A name with no known first part is ground.
    void childNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("frame");
        QTest::newRow("prop") << "obj_trees_oak" << int(TrackClipReader::Kind::Prop) << "trees" << "oak";
        QTest::newRow("prop, extra parts") << "obj_misc_bench_3" << int(TrackClipReader::Kind::Prop) << "misc" << "bench";
        QTest::newRow("random") << "obj_trees_random" << int(TrackClipReader::Kind::Prop) << "trees" << "random";
        QTest::newRow("sausage") << "collectable_app_sausage" << int(TrackClipReader::Kind::Collectable) << "app" << "sausage";
        QTest::newRow("marker") << "camPoint_4" << int(TrackClipReader::Kind::CamPoint) << "4" << "";
        QTest::newRow("ground") << "pond" << int(TrackClipReader::Kind::Ground) << "" << "";
        QTest::newRow("unnamed") << "" << int(TrackClipReader::Kind::Ground) << "" << "";
    }
    void childNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, frame);
        QCOMPARE(int(TrackClipReader::kindOf(name)), kind);
        // Only props and collectables have a sheet and a frame to look up, so those columns are
        // not compared for the other kinds.
        if (kind == int(TrackClipReader::Kind::Prop) || kind == int(TrackClipReader::Kind::Collectable)) {
            QCOMPARE(TrackClipReader::sheetOf(name), sheet);
            QCOMPARE(TrackClipReader::frameOf(name), frame);
        }
    }

    void cameraPathFromMarkers()
    {
        LibraryFixture libraries;
        SymbolDef marker = LibraryFixture::symbol(QStringLiteral("Marker"));
        LibraryFixture::rect(marker, QRectF(-5, -5, 10, 10), Qt::red);
        // Markers out of order, one missing (2) and one numbered past the clip's child count.
        const SymbolDef track = trackSymbol(QStringLiteral("Loop"), {{3, {100, 700}}, {0, {100, 100}}, {1, {700, 100}},
                                                                     {40, {5, 5}}});
        QVERIFY(LibraryFixture::loadLibraries({libraries.write(QStringLiteral("Tracks"), {marker, track})}));
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("Tracks"), QStringLiteral("Loop")));
        const QVector<CamPoint> points = TrackClipReader::readCamPoints(clip.get(), 0.5, QStringLiteral("Loop"));
        // The points come out sorted by number, and the gap at 2 is skipped without ending the
        // search. Number 40 is left out because the clip has far fewer children than that.
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].id(), 0);
        QCOMPARE(points[1].id(), 1);
        QCOMPARE(points[2].id(), 3);
        QCOMPARE(points[1].point(), QPointF(350, 50));
        // Markers that are read are hidden, as they only guide the camera. Number 40 was not read
        // and so keeps its full opacity.
        QCOMPARE(clip->childByName(QStringLiteral("camPoint_1"))->opacity(), 0.0);
        QCOMPARE(clip->childByName(QStringLiteral("camPoint_40"))->opacity(), 1.0);
    }

    // A path needs two markers at different places. Fewer, or several on one spot, would leave the
    // camera no distance to travel and no heading.
    void unusableCameraPathsAreRefused_data()
    {
        QTest::addColumn<QList<QPointF>>("markers");
        QTest::newRow("none") << QList<QPointF>{};
        QTest::newRow("one") << QList<QPointF>{{100, 100}};
        QTest::newRow("all at one place") << QList<QPointF>{{300, 300}, {300, 300}, {300, 300}};
    }
    void unusableCameraPathsAreRefused()
    {
        QFETCH(QList<QPointF>, markers);
        LibraryFixture libraries;
        SymbolDef marker = LibraryFixture::symbol(QStringLiteral("Marker"));
        LibraryFixture::rect(marker, QRectF(-5, -5, 10, 10), Qt::red);
        QList<QPair<int, QPointF>> numbered;
        for (int i = 0; i < markers.size(); ++i)
            numbered.append({i, markers[i]});
        QVERIFY(LibraryFixture::loadLibraries(
            {libraries.write(QStringLiteral("Tracks"), {marker, trackSymbol(QStringLiteral("Stuck"), numbered)})}));
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("Tracks"), QStringLiteral("Stuck")));
        try {
            TrackClipReader::readCamPoints(clip.get(), 1, QStringLiteral("Stuck"));
            // Reached only if nothing was thrown: QFAIL records the failure and leaves the test.
            QFAIL("the path was accepted");
        } catch (const BrambleError &error) {
            // The message must name the clip in quotes, so that whoever edits the tracks can find
            // the one to mend.
            QVERIFY2(error.message().contains(QLatin1String("'Stuck'")), qPrintable(error.message()));
        }
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class.
QTEST_MAIN(TestRaceRules)
#include "tst_race_rules.moc"
