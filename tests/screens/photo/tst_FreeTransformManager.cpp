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

struct Scene
{
    StageFixture fixture;
    DisplayObject *screen = new DisplayObject;
    DisplayObject *binNode = new DisplayObject;
    FreeTransformManager *manager = new FreeTransformManager;
    QList<FreeTransformEvent> events;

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
        QVERIFY(s.binNode->isVisible());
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

    void releaseNearTheBinDeletes()
    {
        Scene s;
        QPointer<DisplayObject> sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        // Centre dropped 79 px from the bin: gone at that release.
        s.drag(QPointF(450, 330), QPointF(179, 900));
        QVERIFY(sticker.isNull());
        QVERIFY(s.manager->noActiveTarget());
        QVERIFY(!s.binNode->isVisible());
    }

    // The test runs at every release: a centre left near the bin goes at the next one.
    void binTestAtEveryRelease()
    {
        Scene s;
        s.manager->setBin(nullptr);
        QPointer<DisplayObject> sticker = makeSticker(s.screen);
        s.manager->registerSprite(sticker);
        s.drag(QPointF(450, 330), QPointF(110, 900));
        QVERIFY(sticker);
        s.manager->setBin(s.binNode);
        s.stage().click(QPointF(1500, 200));
        s.fixture.advance(0);
        QVERIFY(sticker.isNull());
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
