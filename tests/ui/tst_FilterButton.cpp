#include "core/DisplayValues.h"
#include "common/StageFixture.h"
#include "platform/display/RectShape.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"

#include <QGraphicsDropShadowEffect>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A button clip as the asset library makes them: a container whose art is a child, with a
// named child clip inside.
struct ButtonClip
{
    DisplayObject *screen = new DisplayObject;
    DisplayObject *skin = new DisplayObject;
    DisplayObject *label = new DisplayObject;

    ButtonClip()
    {
        skin->addChild(new RectShape(QRectF(-50, -50, 100, 100), Qt::yellow));
        label->setName("label");
        label->addChild(new RectShape(QRectF(-20, -10, 40, 20), Qt::black));
        skin->addChild(label);
        skin->setPos(200, 200);
        screen->addChild(skin);
    }
};

using Steps = QList<QPair<QString, QPointF>>; // "press" / "move" / "release" at a point

const QPointF ON_LABEL(200, 200);
const QPointF ON_SKIN(240, 240);
const QPointF OFF(600, 600);

QGraphicsDropShadowEffect *shadowOf(DisplayObject *node)
{
    return qobject_cast<QGraphicsDropShadowEffect *>(node->graphicsEffect());
}

bool shadowShown(DisplayObject *node)
{
    QGraphicsDropShadowEffect *effect = shadowOf(node);
    return effect && effect->isEnabled();
}

} // namespace

class TestFilterButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared shadow is made on first use, after start-up sets the scale factor.
        DisplayValues::scaleFactor = 2;
    }

    void cleanupTestCase() { DisplayValues::scaleFactor = 1; }

    void sharedShadowFollowsTheScaleFactor()
    {
        StageFixture fixture;
        ButtonClip clip;
        fixture.stage().addChild(clip.screen);
        new FilterButton(clip.skin, {ButtonShadow::filter()});
        QGraphicsDropShadowEffect *effect = shadowOf(clip.skin);
        QVERIFY(effect);
        // Distance 2 × 2 px at 45°, blur 15 × 2 px, opaque black.
        QCOMPARE(effect->offset().x(), 4 / std::sqrt(2.0));
        QCOMPARE(effect->offset().y(), 4 / std::sqrt(2.0));
        QCOMPARE(effect->blurRadius(), 30.0);
        QCOMPARE(effect->color(), QColor(0, 0, 0, 255));
        QCOMPARE(&ButtonShadow::filter(), &ButtonShadow::filter());
    }

    // The shadow shows at rest, goes while the pointer is over or pressing the button, and
    // comes back when it is lifted or moves off.
    void shadowFollowsThePointer_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("touch and lift") << Steps{{"press", ON_SKIN}, {"release", ON_SKIN}} << QList<bool>{false, true};
        QTest::newRow("touch the label") << Steps{{"press", ON_LABEL}, {"release", ON_LABEL}} << QList<bool>{false, true};
        QTest::newRow("touch and slide off") << Steps{{"press", ON_SKIN}, {"move", OFF}, {"release", OFF}}
                                             << QList<bool>{false, true, true};
        QTest::newRow("hover and leave") << Steps{{"move", ON_SKIN}, {"move", OFF}} << QList<bool>{false, true};
        QTest::newRow("elsewhere") << Steps{{"press", OFF}, {"release", OFF}} << QList<bool>{true, true};
    }

    void shadowFollowsThePointer()
    {
        QFETCH(Steps, steps);
        QFETCH(QList<bool>, shown);
        StageFixture fixture;
        ButtonClip clip;
        fixture.stage().addChild(clip.screen);
        auto *button = new FilterButton(clip.skin, {ButtonShadow::filter()});
        QVERIFY(shadowShown(clip.skin));
        QVERIFY(clip.skin->buttonMode());
        for (int i = 0; i < steps.size(); ++i) {
            const auto &[what, at] = steps[i];
            if (what == "press")
                fixture.stage().pointerPress(at);
            else if (what == "move")
                fixture.stage().pointerMove(at);
            else
                fixture.stage().pointerRelease(at);
            QVERIFY2(shadowShown(clip.skin) == shown[i], qPrintable(QString("step %1").arg(i)));
            QCOMPARE(button->showsPressed(), !shown[i]);
        }
    }

    // The skin reacts as one piece and keeps presses to itself; clicks still reach the
    // screen's own listener on the skin.
    void skinTakesThePointerAsOnePiece()
    {
        StageFixture fixture;
        ButtonClip clip;
        fixture.stage().addChild(clip.screen);
        new FilterButton(clip.skin, {ButtonShadow::filter()});
        QSignalSpy labelPressed(clip.label, &DisplayObject::pressed);
        QSignalSpy screenPressed(clip.screen, &DisplayObject::pressed);
        QSignalSpy screenReleased(clip.screen, &DisplayObject::released);
        QSignalSpy skinClicked(clip.skin, &DisplayObject::clicked);
        QCOMPARE(fixture.stage().targetAt(ON_LABEL), clip.skin);
        fixture.stage().click(ON_LABEL);
        QCOMPARE(labelPressed.count(), 0);
        QCOMPARE(screenPressed.count(), 0);
        QCOMPARE(screenReleased.count(), 0);
        QCOMPARE(skinClicked.count(), 1);
    }

    void pressedListReplacesTheRestList()
    {
        StageFixture fixture;
        ButtonClip clip;
        fixture.stage().addChild(clip.screen);
        DropShadowFilter glow;
        glow.distance = 0;
        glow.color = Qt::yellow;
        glow.blurX = glow.blurY = 8;
        new FilterButton(clip.skin, {}, {glow});
        QVERIFY(!shadowShown(clip.skin));
        fixture.stage().pointerPress(ON_SKIN);
        QVERIFY(shadowShown(clip.skin));
        QCOMPARE(shadowOf(clip.skin)->color(), QColor(Qt::yellow));
        QCOMPARE(shadowOf(clip.skin)->offset(), QPointF(0, 0));
        fixture.stage().pointerRelease(ON_SKIN);
        QVERIFY(!shadowShown(clip.skin));
    }

    // Once its skin leaves the display the button is detached: no hand cursor, no reactions,
    // and presses travel on again.
    void detachesWhenTheSkinLeaves()
    {
        StageFixture fixture;
        ButtonClip clip;
        fixture.stage().addChild(clip.screen);
        auto *button = new FilterButton(clip.skin, {ButtonShadow::filter()});
        clip.screen->removeFromParent();
        QVERIFY(!button->isEnabled());
        QVERIFY(!clip.skin->buttonMode());
        fixture.stage().addChild(clip.screen);
        QSignalSpy screenPressed(clip.screen, &DisplayObject::pressed);
        fixture.stage().pointerPress(ON_SKIN);
        QVERIFY(shadowShown(clip.skin));
        QCOMPARE(screenPressed.count(), 1);
    }
};

QTEST_MAIN(TestFilterButton)
#include "tst_FilterButton.moc"
