#include "common/StageFixture.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "screens/photo/FreeTransformManager.h"

#include <QPointingDevice>
#include <QtTest>
#include <cmath>
#include <numbers>

namespace {

// A 100 x 60 object at (400, 300) on a screen at the stage's origin: its centre is (450, 330).
DisplayObject *makeSticker(DisplayObject *screen, QPointF at = {400, 300})
{
    auto *sticker = new DisplayObject;
    sticker->addChild(new RectShape(QRectF(0, 0, 100, 60), Qt::red));
    sticker->setPos(at);
    screen->addChild(sticker);
    return sticker;
}

// What the manager reported: each finished change with the transform from before it.
struct Change
{
    QString what; // "changed", "stepwise", "dropped" or "removing"
    QTransform before;
};

struct Scene
{
    StageFixture fixture;
    DisplayObject *screen = new DisplayObject;
    DisplayObject *binNode = new DisplayObject;
    FreeTransformManager *manager = new FreeTransformManager;
    QList<FreeTransformEvent> events;
    QList<Change> changes;
    QList<bool> binOver;

    Scene()
    {
        screen->addChild(new RectShape(QRectF(0, 0, 1920, 1080), Qt::gray));
        fixture.stage().addChild(screen);
        binNode->setPos(100, 900);
        binNode->setVisible(false);
        screen->addChild(binNode);
        manager->setBin(binNode);
        QObject::connect(manager, &FreeTransformManager::ontransform, manager,
                         [this](const FreeTransformEvent &e) { events << e; });
        QObject::connect(manager, &FreeTransformManager::changed, manager, [this](DisplayObject *, const QTransform &t, bool stepwise) {
            changes << Change{stepwise ? "stepwise" : "changed", t};
        });
        QObject::connect(manager, &FreeTransformManager::dropped, manager,
                         [this](DisplayObject *, const QTransform &t, QPointF) { changes << Change{"dropped", t}; });
        QObject::connect(manager, &FreeTransformManager::removing, manager,
                         [this](DisplayObject *, const QTransform &t) { changes << Change{"removing", t}; });
        QObject::connect(manager, &FreeTransformManager::binOverChanged, manager, [this](bool over) { binOver << over; });
    }
    ~Scene() { manager->cleanup(); }

    Stage &stage() { return fixture.stage(); }
    void drag(QPointF from, QPointF to, int steps = 5)
    {
        stage().pointerPress(from);
        for (int i = 1; i <= steps; ++i)
            stage().pointerMove(from + (to - from) * i / steps);
        stage().pointerRelease(to);
        fixture.advance(0);
    }
    QPointF centreOf(DisplayObject *object) const
    {
        return object->sceneTransform().map(QPointF(50, 30));
    }
};

bool near(QPointF a, QPointF b, double eps = 1e-6)
{
    return QLineF(a, b).length() < eps;
}

} // namespace

class TestFreeTransformManager : public QObject
{
    Q_OBJECT
private slots:
    void pressActivatesAndMoves()
    {
        Scene s;
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        QVERIFY(s.manager->noActiveTarget());
        s.drag(QPointF(420, 310), QPointF(620, 410));
        QCOMPARE(s.manager->getDispObj(), sticker);
        QCOMPARE(sticker->name(), QStringLiteral("dispObj"));
        QVERIFY(near(s.centreOf(sticker), QPointF(650, 430)));
        // The manager sits above the object in the same parent, its handles on the corners.
        QCOMPARE(s.manager->parentItem(), s.screen);
        QVERIFY(s.screen->childIndex(s.manager) > s.screen->childIndex(sticker));
        QVERIFY(near(s.manager->handler(FreeTransformManager::TopLeft)->pos(), QPointF(600, 400)));
        QVERIFY(near(s.manager->handler(FreeTransformManager::BottomRight)->pos(), QPointF(700, 460)));
        QVERIFY(!s.binNode->isVisible()); // shown only while the object moves
        QVERIFY(!s.events.isEmpty());
        QCOMPARE(s.events.last().type(), FreeTransformEvent::ON_TRANSFORM);
        QCOMPARE(s.events.last().x(), 600.0);
        QCOMPARE(s.events.last().y(), 400.0);
        // A second drag starts on the hit box that now lies over the object.
        s.drag(QPointF(650, 430), QPointF(660, 440));
        QVERIFY(near(s.centreOf(sticker), QPointF(660, 440)));
    }

    void cornerHandleTurnsAndScalesAboutTheCentre_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("degrees");
        // The bottom-right corner starts at (500, 360), 58.3 px from the centre (450, 330).
        QTest::newRow("twice as far") << QPointF(550, 390) << 2.0 << 0.0;
        QTest::newRow("very far: 10") << QPointF(1450, 930) << 10.0 << 0.0;
        QTest::newRow("a quarter turn") << QPointF(420, 380) << 1.0 << 90.0;
    }
    void cornerHandleTurnsAndScalesAboutTheCentre()
    {
        QFETCH(QPointF, to);
        QFETCH(double, scale);
        QFETCH(double, degrees);
        Scene s;
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.manager->activateSprite(sticker);
        const QPointF corner = s.manager->handler(FreeTransformManager::BottomRight)->scenePos();
        QVERIFY(near(corner, QPointF(500, 360)));
        s.drag(corner, to);
        QVERIFY(std::abs(s.manager->rules()._storedScale - scale) < 1e-6);
        QVERIFY(std::abs(s.events.last().rotationInDeg() - degrees) < 1e-6);
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330)));
        QCOMPARE(QPointer(sticker).isNull(), false);
    }

    // The bin shows while the object moves, says when its centre is within 80 px, and takes
    // the object when it is let go there.
    void aMoveLetGoOverTheBinDeletes()
    {
        Scene s;
        QPointer<DisplayObject> sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        const QTransform start = sticker->sceneTransform();
        s.stage().pointerPress(QPointF(450, 330));
        QVERIFY(!s.binNode->isVisible()); // a press alone shows the handles only
        s.stage().pointerMove(QPointF(460, 340));
        QVERIFY(s.binNode->isVisible());
        QVERIFY(!s.manager->binOver());
        s.stage().pointerMove(QPointF(181, 900)); // centre 81 px from the bin
        QVERIFY(!s.manager->binOver());
        s.stage().pointerMove(QPointF(179, 900)); // 79 px
        QVERIFY(s.manager->binOver());
        QCOMPARE(s.binOver, QList<bool>({true}));
        s.stage().pointerRelease(QPointF(179, 900));
        s.fixture.advance(0);
        QVERIFY(sticker.isNull());
        QVERIFY(s.manager->noActiveTarget());
        QVERIFY(!s.binNode->isVisible());
        QCOMPARE(s.binOver, QList<bool>({true, false}));
        QCOMPARE(s.changes.size(), 1);
        QCOMPARE(s.changes[0].what, QStringLiteral("removing"));
        QCOMPARE(s.changes[0].before, start);
    }

    // Nothing else deletes: a move that passed over the bin and went on, a tap anywhere while
    // the centre lies near the bin, a handle drag there.
    void onlyThatDeletes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("passed over the bin") << "past";
        QTest::newRow("a tap elsewhere") << "tap";
        QTest::newRow("a handle drag") << "handle";
    }
    void onlyThatDeletes()
    {
        QFETCH(QString, how);
        Scene s;
        QPointer<DisplayObject> sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.manager->activateSprite(sticker);
        if (how == "past") {
            s.stage().pointerPress(QPointF(450, 330));
            s.stage().pointerMove(QPointF(170, 900));
            QVERIFY(s.manager->binOver());
            s.stage().pointerMove(QPointF(800, 500));
            QVERIFY(!s.manager->binOver());
            s.stage().pointerRelease(QPointF(800, 500));
        } else {
            s.manager->setPos(120, 870); // the centre on the bin
            if (how == "tap") {
                s.stage().click(QPointF(1500, 200));
            } else {
                const QPointF corner = s.manager->handler(FreeTransformManager::BottomRight)->scenePos();
                s.drag(corner, corner + QPointF(20, 10));
            }
        }
        s.fixture.advance(0);
        QVERIFY(sticker);
        QVERIFY(!s.binNode->isVisible());
    }

    // Each finished change is reported with the transform before it: a drag at its release
    // (a move says where it was let go first), setters and wheel and gesture steps at once.
    void changesReportWhereTheObjectWas()
    {
        Scene s;
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        const QTransform start = sticker->sceneTransform();
        s.drag(QPointF(450, 330), QPointF(550, 330));
        QCOMPARE(s.changes.size(), 2);
        QCOMPARE(s.changes[0].what, QStringLiteral("dropped"));
        QCOMPARE(s.changes[1].what, QStringLiteral("changed"));
        QCOMPARE(s.changes[1].before, start);
        s.changes.clear();
        s.stage().click(QPointF(550, 330)); // a tap changes nothing
        QVERIFY(s.changes.isEmpty());
        const QTransform moved = sticker->sceneTransform();
        const QPointF corner = s.manager->handler(FreeTransformManager::BottomRight)->scenePos();
        s.drag(corner, corner + QPointF(50, 30));
        QCOMPARE(s.changes.size(), 1);
        QCOMPARE(s.changes[0].what, QStringLiteral("changed"));
        QCOMPARE(s.changes[0].before, moved);
        s.changes.clear();
        const QTransform handled = sticker->sceneTransform();
        s.manager->setScale(1.5);
        QCOMPARE(s.changes.size(), 1);
        QCOMPARE(s.changes[0].what, QStringLiteral("changed"));
        QCOMPARE(s.changes[0].before, handled);
        s.changes.clear();
        // A listener of `dropped` deleting the object: no `changed` follows.
        QObject::connect(s.manager, &FreeTransformManager::dropped, s.manager,
                         [&s](DisplayObject *object, const QTransform &, QPointF) { s.manager->deleteSprite(object); });
        QPointer<DisplayObject> kept = sticker;
        s.drag(QPointF(550, 330), QPointF(700, 700));
        QCOMPARE(s.changes.size(), 1);
        QCOMPARE(s.changes[0].what, QStringLiteral("dropped"));
        s.fixture.advance(0);
        QVERIFY(kept.isNull());
        QVERIFY(s.manager->noActiveTarget());
    }

    // The wheel: scales about the centre (1.1 per notch) or turns with Shift (15 degrees per
    // notch), step by step, within the limits.
    void wheelStepsScaleAndTurnAboutTheCentre()
    {
        Scene s;
        DisplayObject *sticker = makeSticker(s.screen);
        TransformConfig limits;
        limits.maxScale = 2;
        s.manager->registerSprite(sticker, limits);
        s.manager->activateSprite(sticker);
        s.manager->wheelStep(2, false);
        QVERIFY(std::abs(s.manager->rules()._storedScale - 1.21) < 1e-9);
        s.manager->wheelStep(1, true);
        QVERIFY(std::abs(s.events.last().rotationInDeg() - 15) < 1e-9);
        s.manager->wheelStep(-3, true);
        QVERIFY(std::abs(s.events.last().rotationInDeg() + 30) < 1e-9);
        s.manager->wheelStep(20, false);
        QCOMPARE(s.manager->rules()._storedScale, 2.0);
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330)));
        QCOMPARE(s.changes.size(), 4);
        for (const Change &c : s.changes)
            QCOMPARE(c.what, QStringLiteral("stepwise"));
    }

    // Handles drawn by the owner: the art on each corner over a square hit area of the given
    // size, at full opacity wherever the pointer goes.
    void handleArtAndItsHitArea()
    {
        Scene s;
        s.manager->setHandleArt([] { return new RectShape(QRectF(-20, -20, 40, 40), Qt::yellow); }, 60);
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.manager->activateSprite(sticker);
        DisplayObject *handle = s.manager->handler(FreeTransformManager::BottomRight);
        QCOMPARE(handle->mapRectToScene(handle->bounds()), QRectF(470, 330, 60, 60));
        const QGraphicsItem *art = handle->childItems().last(); // drawn 40 across, fitted to 60
        QCOMPARE(art->mapRectToScene(art->boundingRect()), QRectF(470, 330, 60, 60));
        s.stage().pointerMove(QPointF(1500, 1000)); // far from the manager
        QCOMPARE(s.manager->handlerContainer()->opacity(), 1.0);
        // A press inside the hit area but outside the art still takes the handle, and the
        // drag is measured from that point: the first move makes no jump.
        s.stage().pointerPress(QPointF(527, 387));
        s.stage().pointerMove(QPointF(528, 387));
        QVERIFY(std::abs(s.manager->rules()._storedScale - 1) < 0.02);
        QVERIFY(std::abs(s.events.last().rotationInDeg()) < 1);
        s.stage().pointerMove(QPointF(527 + 50, 387 + 30));
        s.stage().pointerRelease(QPointF(527 + 50, 387 + 30));
        QVERIFY(s.manager->rules()._storedScale > 1.5);
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330)));
    }

    void secondObjectRaisedAndMovedWithTheSamePress()
    {
        Scene s;
        DisplayObject *first = makeSticker(s.screen, {100, 100});
        DisplayObject *second = makeSticker(s.screen, {700, 500});
        s.manager->registerSprite(first);
        s.manager->registerSprite(second);
        s.drag(QPointF(150, 130), QPointF(250, 230));
        const QTransform kept = first->sceneTransform();
        s.drag(QPointF(750, 530), QPointF(760, 540));
        QCOMPARE(s.manager->getDispObj(), second);
        QVERIFY(s.screen->childIndex(second) > s.screen->childIndex(first));
        QVERIFY(near(s.centreOf(second), QPointF(760, 540)));
        QCOMPARE(first->sceneTransform(), kept);
    }

    void disabledIgnoresPressesAndSetters()
    {
        Scene s;
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.manager->activateSprite(sticker);
        s.manager->setEnabled(false);
        QVERIFY(!s.manager->parentItem());
        s.manager->setScale(3);
        s.drag(QPointF(450, 330), QPointF(800, 800));
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330)));
        s.manager->setEnabled(true);
        QCOMPARE(s.manager->parentItem(), s.screen);
        s.manager->setScale(3);
        QCOMPARE(s.manager->rules()._storedScale, 3.0);
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330)));
    }

    void activationWaitsForTheStage()
    {
        Scene s;
        auto *sticker = new DisplayObject;
        sticker->addChild(new RectShape(QRectF(0, 0, 100, 60), Qt::red));
        s.manager->activateSprite(sticker);
        QVERIFY(!s.manager->parentItem());
        s.screen->addChild(sticker);
        QCOMPARE(s.manager->parentItem(), s.screen);
        QCOMPARE(s.events.size(), 1);
    }

    // Two-finger steps over the parent scale and turn; a one-finger drag stops at the first.
    void gestureStepsStopADrag()
    {
        Scene s;
        QPointingDevice *touch = QTest::createTouchDevice();
        Q_UNUSED(touch);
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.stage().pointerPress(QPointF(450, 330));
        s.stage().pointerMove(QPointF(460, 330));
        s.stage().pinchStep(QPointF(455, 330), 1.5, 0);
        QVERIFY(!s.manager->rules().mIsDown);
        QCOMPARE(s.manager->rules()._storedScale, 1.5);
        s.stage().pointerMove(QPointF(900, 900)); // no longer follows
        QVERIFY(near(s.centreOf(sticker), QPointF(460, 330)));
        s.stage().pinchStep(QPointF(455, 330), 1, 30);
        QVERIFY(std::abs(s.events.last().rotationInDeg() - 30) < 1e-9);
        for (int i = 0; i < 40; ++i)
            s.stage().pinchStep(QPointF(455, 330), 0.7, 0);
        QCOMPARE(s.manager->rules()._storedScale, 0.1);
        QVERIFY(near(s.centreOf(sticker), QPointF(460, 330)));
        s.stage().pointerRelease(QPointF(900, 900));
    }

    // Real touches: two fingers spreading apart on the view scale the active object.
    void twoFingersOnTheViewScaleIt()
    {
        Scene s;
        QPointingDevice *touch = QTest::createTouchDevice();
        StageView view(&s.stage());
        view.resize(1920, 1080);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        s.stage().setGestureMode(true);
        DisplayObject *sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.manager->activateSprite(sticker);
        const QPoint c(450, 330);
        QTest::touchEvent(view.viewport(), touch).press(0, c - QPoint(40, 0)).press(1, c + QPoint(40, 0));
        for (int i = 1; i <= 8; ++i) {
            QTest::touchEvent(view.viewport(), touch).move(0, c - QPoint(40 + 5 * i, 0)).move(1, c + QPoint(40 + 5 * i, 0));
            QTest::qWait(5);
        }
        QTest::touchEvent(view.viewport(), touch).release(0, c - QPoint(80, 0)).release(1, c + QPoint(80, 0));
        QVERIFY2(s.manager->rules()._storedScale > 1.3, qPrintable(QString::number(s.manager->rules()._storedScale)));
        // The first finger may move the object a little before the pinch is recognised; from the
        // first gesture step on, the finger no longer drags it.
        QVERIFY(near(s.centreOf(sticker), QPointF(450, 330), 10));
    }
};

QTEST_MAIN(TestFreeTransformManager)
#include "tst_FreeTransformManager.moc"
