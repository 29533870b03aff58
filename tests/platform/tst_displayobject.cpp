/*
 * Pins down how DisplayObject trees behave: child order and lookup, size through scale, stage
 * signals, pointer hits, drawing into an image, and clip and scroll rectangles. Small trees are
 * built with named() and box(), and the tests that need a stage put them on that of a
 * StageFixture. Input goes through the stage's pointer methods, and results are read from signal
 * spies, targetAt() or pixels. A child belongs to its parent while attached, and removing it hands
 * it back to the test, which must then delete it.
 */
#include "common/StageFixture.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/RectShape.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Without a parent the new node belongs to the caller until addChild() takes it. With one, it is
// attached from construction and needs no addChild().
DisplayObject *named(const QString &name, QGraphicsItem *parent = nullptr)
{
    auto *node = new DisplayObject(parent);
    node->setName(name);
    return node;
}

// A button-like node: a container holding a filled square.
DisplayObject *box(const QString &name, QRectF rect, DisplayObject *parent)
{
    // The square becomes child 0, which clipAndScrollRects() relies on to recolour it. Hits on the
    // square are expected to name this node, not the shape.
    DisplayObject *node = named(name);
    node->addChild(new RectShape(rect, Qt::blue));
    parent->addChild(node);
    return node;
}

// Lists the children from bottom to top by the object name that setName() sets. Each child must be
// a QGraphicsObject: toGraphicsObject() gives null for a plain item, and the name is read through
// it unchecked.
QStringList names(const DisplayObject &parent)
{
    QStringList out;
    for (int i = 0; i < parent.numChildren(); ++i)
        out << parent.childAt(i)->toGraphicsObject()->objectName();
    return out;
}

} // namespace

class TestDisplayObject : public QObject
{
    Q_OBJECT
private slots:
    void childOrder()
    {
        DisplayObject parent;
        auto *a = named("a"), *b = named("b"), *c = named("c"), *d = named("d");
        parent.addChild(a);
        parent.addChild(b);
        parent.addChild(c);
        // The index is the place the child takes, and those from there on move up: a, b, c becomes
        // a, d, b, c.
        parent.addChildAt(d, 1);
        QCOMPARE(names(parent), QStringList({"a", "d", "b", "c"}));
        parent.raiseToTop(a);
        QCOMPARE(names(parent), QStringList({"d", "b", "c", "a"}));
        // The others keep their relative order: taking c out of d, b, c, a and putting it at 0
        // gives c, d, b, a.
        parent.setChildIndex(c, 0);
        QCOMPARE(names(parent), QStringList({"c", "d", "b", "a"}));
        parent.addChild(d); // adding a child again moves it to the top
        QCOMPARE(names(parent), QStringList({"c", "b", "a", "d"}));
        parent.removeChild(b);
        QCOMPARE(names(parent), QStringList({"c", "a", "d"}));
        QCOMPARE(parent.childByName("a"), a);
        QVERIFY(!parent.childByName("b"));
        // removeChild() gave b back, so the parent's destructor no longer frees it.
        delete b;
    }

    void findsDescendantsByName()
    {
        DisplayObject root;
        DisplayObject *inner = named("inner", &root);
        DisplayObject *deep = named("deep", inner);
        QCOMPARE(root.findDescendant("deep"), deep);
        // childByName() looks at direct children alone, while findDescendant() goes down through
        // "inner" to reach "deep".
        QVERIFY(!root.childByName("deep"));
    }

    void sizeSettersScale()
    {
        DisplayObject node;
        node.addChild(new RectShape(QRectF(-10, -20, 200, 100)));
        QCOMPARE(node.bounds(), QRectF(-10, -20, 200, 100));
        // The setter turns a size into a scale: 100 wanted over a natural width of 200 gives 0.5.
        node.setWidth(100);
        QCOMPARE(node.scaleX(), 0.5);
        QCOMPARE(node.width(), 100.0);
        // Each axis has its own scale: 300 over a natural height of 100 gives 3, and the
        // horizontal 0.5 is not touched.
        node.setHeight(300);
        QCOMPARE(node.scaleY(), 3.0);
        // Bounds stay in the node's own coordinates whatever its scale.
        QCOMPARE(node.bounds(), QRectF(-10, -20, 200, 100));
    }

    void stageNotifications()
    {
        StageFixture fx;
        DisplayObject *outer = named("outer");
        DisplayObject *inner = named("inner", outer);
        QSignalSpy added(inner, &DisplayObject::addedToStage);
        QSignalSpy removed(inner, &DisplayObject::removedFromStage);
        // Only the outer node is added, yet the signal has to reach the inner one, so entering and
        // leaving the stage must be passed down the tree.
        fx.stage().addChild(outer);
        QCOMPARE(added.count(), 1);
        fx.stage().removeChild(outer);
        QCOMPARE(removed.count(), 1);
        // Off the stage the test owns outer again; deleting it frees inner too.
        delete outer;
    }

    void clickNeedsPressAndReleaseOnTheSameNode()
    {
        StageFixture fx;
        DisplayObject *a = box("a", QRectF(0, 0, 100, 100), fx.stage().root());
        DisplayObject *b = box("b", QRectF(200, 0, 100, 100), fx.stage().root());
        QSignalSpy clickA(a, &DisplayObject::clicked);
        QSignalSpy clickB(b, &DisplayObject::clicked);
        QSignalSpy down(&fx.stage(), &Stage::pointerDown);
        fx.stage().click({50, 50});
        QCOMPARE(clickA.count(), 1);
        fx.stage().pointerPress({50, 50});
        // The press fell on a and the release on b, so neither gets a click; a's count stays at
        // the 1 from the full click before.
        fx.stage().pointerRelease({250, 50});
        QCOMPARE(clickA.count(), 1);
        QCOMPARE(clickB.count(), 0);
        // One press came from click() and one from pointerPress(): pointerDown counts presses,
        // whether or not a click follows.
        QCOMPARE(down.count(), 2);
    }

    void clicksBubbleAndTargetsFollowMouseFlags()
    {
        StageFixture fx;
        DisplayObject *panel = named("panel");
        fx.stage().addChild(panel);
        DisplayObject *button = box("button", QRectF(0, 0, 100, 100), panel);
        QSignalSpy panelClicks(panel, &DisplayObject::clicked);
        QSignalSpy buttonClicks(button, &DisplayObject::clicked);
        fx.stage().click({10, 10});
        // The panel has no shape of its own under the pointer; its click comes up from the button,
        // once for each node.
        QCOMPARE(buttonClicks.count(), 1);
        QCOMPARE(panelClicks.count(), 1);
        QCOMPARE(fx.stage().targetAt({10, 10}), button);

        // With mouseChildren off the hit still lands on the button's square, but the panel is
        // reported in its place.
        panel->setMouseChildren(false);
        QCOMPARE(fx.stage().targetAt({10, 10}), panel);
        panel->setMouseChildren(true);

        // A disabled node on top lets hits through to what lies below.
        DisplayObject *cover = box("cover", QRectF(0, 0, 100, 100), fx.stage().root());
        QCOMPARE(fx.stage().targetAt({10, 10}), cover);
        cover->setMouseEnabled(false);
        QCOMPARE(fx.stage().targetAt({10, 10}), button);
        cover->setVisible(false);
        QCOMPARE(fx.stage().targetAt({10, 10}), button);
        QVERIFY(!fx.stage().targetAt({500, 500}));

        // Whatever its parent: a disabled cover inside a screen that takes presses hands them
        // to what lies beneath it (the list under a scroll area), not to the screen.
        DisplayObject *screen = named("screen");
        fx.stage().addChild(screen);
        DisplayObject *tile = box("tile", QRectF(0, 0, 100, 100), screen);
        DisplayObject *area = box("area", QRectF(0, 0, 300, 300), screen);
        // The area was added after the tile and so lies on top of it. Disabled, it has to let the
        // hit at (10, 10) through to the tile.
        area->setMouseEnabled(false);
        QCOMPARE(fx.stage().targetAt({10, 10}), tile);
        QSignalSpy tileClicks(tile, &DisplayObject::clicked);
        QSignalSpy screenClicks(screen, &DisplayObject::clicked);
        fx.stage().click({10, 10});
        QCOMPARE(tileClicks.count(), 1);
        QCOMPARE(screenClicks.count(), 1); // bubbled up from the tile
        // Where nothing beneath takes presses, nothing does.
        QVERIFY(!fx.stage().targetAt({250, 250}));
        // A node with mouseChildren off still takes every hit inside it.
        area->setMouseEnabled(true);
        area->setMouseChildren(false);
        QCOMPARE(fx.stage().targetAt({10, 10}), area);
    }

    void hoverGivesOverAndOut()
    {
        StageFixture fx;
        DisplayObject *a = box("a", QRectF(0, 0, 100, 100), fx.stage().root());
        QSignalSpy over(a, &DisplayObject::pointerOver);
        QSignalSpy out(a, &DisplayObject::pointerOut);
        fx.stage().pointerMove({10, 10});
        // A second move inside the same box must not repeat pointerOver, so the count below is 1
        // after two moves.
        fx.stage().pointerMove({20, 20});
        QCOMPARE(over.count(), 1);
        fx.stage().pointerMove({500, 500});
        QCOMPARE(out.count(), 1);
    }

    void drawsVisibleDescendantsIntoAnImage()
    {
        DisplayObject node;
        auto *red = new RectShape(QRectF(0, 0, 10, 10), Qt::red);
        auto *hidden = new RectShape(QRectF(10, 0, 10, 10), Qt::green);
        hidden->setVisible(false);
        DisplayObject *moved = named("moved");
        moved->addChild(new RectShape(QRectF(0, 0, 10, 10), Qt::blue));
        // Shifted by 10 and doubled, the blue square covers x 0 to 20 and y 10 to 30. The sample
        // at (15, 25) is blue only if both position and scale are applied.
        moved->setPos(0, 10);
        moved->setScale(2);
        node.addChild(red);
        node.addChild(hidden);
        node.addChild(moved);
        node.setPos(500, 500); // the node's own position is left out
        const QImage image = node.drawToImage({40, 40});
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
        // (15, 5) lies within the hidden green square, so an alpha of 0 shows that it was skipped.
        QCOMPARE(image.pixelColor(15, 5).alpha(), 0);
        QCOMPARE(image.pixelColor(15, 25), QColor(Qt::blue));
        // The transform is applied on top of the tree's own: the red square shrinks from 10 to 5
        // pixels, and (2, 2) is still inside it.
        const QImage half = node.drawToImage({20, 20}, QTransform::fromScale(0.5, 0.5));
        QCOMPARE(half.pixelColor(2, 2), QColor(Qt::red));
    }

    // A clip rectangle (a mask) and a scroll rectangle (a window whose corner is drawn at the
    // node's origin), in the node's own units: what the screen shows, what a snapshot shows,
    // what a finger can hit and what the node measures. The node stands at (50, 50) at half
    // size and holds a red box over a blue one, each 100 x 200.
    void clipAndScrollRects_data()
    {
        // The scene points are (50, 20), (50, 80) and (50, 180) in node units, since (75 - 50) /
        // 0.5 = 50 and so on. A scroll rectangle adds its corner: with y 150 they read the content
        // at 170 (red), 230 (blue) and 330, which is outside the window. With y 350 the second
        // falls at 430, past the content's end at 400, and the bounds keep just the 50 units that
        // hold content.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QStringList>("seen"); // at scene (75, 60), (75, 90) and (75, 140): box or ""
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("none") << "none" << QRectF() << QStringList{"red", "red", "red"} << QRectF(0, 0, 100, 400);
        QTest::newRow("mask") << "clip" << QRectF(0, 0, 100, 100) << QStringList{"red", "red", ""} << QRectF(0, 0, 100, 100);
        QTest::newRow("window on the blue box") << "scroll" << QRectF(0, 200, 100, 100) << QStringList{"blue", "blue", ""}
                                                << QRectF(0, 200, 100, 100);
        QTest::newRow("window across both") << "scroll" << QRectF(0, 150, 100, 100) << QStringList{"red", "blue", ""}
                                            << QRectF(0, 150, 100, 100);
        QTest::newRow("window past the end") << "scroll" << QRectF(0, 350, 100, 100) << QStringList{"blue", "", ""}
                                             << QRectF(0, 350, 100, 50);
    }

    void clipAndScrollRects()
    {
        QFETCH(QString, kind);
        QFETCH(QRectF, rect);
        QFETCH(QStringList, seen);
        QFETCH(QRectF, bounds);
        StageFixture fixture({400, 400});
        DisplayObject *node = named("content");
        fixture.stage().addChild(node);
        node->setPos(50, 50);
        node->setScale(0.5);
        DisplayObject *red = box("red", QRectF(0, 0, 100, 200), node);
        DisplayObject *blue = box("blue", QRectF(0, 0, 100, 200), node);
        // The cast is unchecked and holds because box() makes a RectShape its first child. Box
        // squares start out blue, so only this one needs a colour.
        static_cast<RectShape *>(red->childAt(0))->setColor(Qt::red);
        blue->setY(200);
        if (kind == "clip")
            node->setClipRect(rect);
        else if (kind == "scroll")
            node->setScrollRect(rect);

        QImage onScreen(400, 400, QImage::Format_ARGB32_Premultiplied);
        onScreen.fill(Qt::transparent);
        {
            // The painter has to be finished before the image's pixels are read, hence the inner
            // scope.
            QPainter painter(&onScreen);
            fixture.stage().render(&painter, QRectF(0, 0, 400, 400), QRectF(0, 0, 400, 400));
        }
        const QImage snapshot = fixture.stage().root()->drawToImage({400, 400});
        const QList<QPointF> points{{75, 60}, {75, 90}, {75, 140}};
        for (int i = 0; i < points.size(); ++i) {
            const QPoint at = points[i].toPoint();
            // Neither image is given a background, so a point where nothing shows must be fully
            // transparent.
            const QColor expected = seen[i] == "red" ? QColor(Qt::red) : seen[i] == "blue" ? QColor(Qt::blue) : QColor(Qt::transparent);
            QCOMPARE(onScreen.pixelColor(at).rgba(), expected.rgba());
            QCOMPARE(snapshot.pixelColor(at).rgba(), expected.rgba());
            DisplayObject *target = fixture.stage().targetAt(points[i]);
            QCOMPARE(target ? target->name() : QString(), seen[i]);
        }
        // Nothing is drawn outside the window either (left of the node, below the window).
        QCOMPARE(onScreen.pixelColor(75, 260).alpha(), 0);
        QCOMPARE(node->bounds(), bounds);
        // Red fills 0 to 200 and blue 200 to 400, whichever rectangle is set, so this value is the
        // same for every row.
        QCOMPARE(node->unclippedBounds(), QRectF(0, 0, 100, 400));

        // Run for the scroll rows as well: the one call must remove either kind of rectangle and
        // undo the scroll shift. Afterwards the node's origin is back at (50, 50), and (75, 125)
        // is (50, 150) in node units, on the red box.
        node->clearClipRect();
        QCOMPARE(node->bounds(), QRectF(0, 0, 100, 400));
        QCOMPARE(node->mapToScene(0, 0), QPointF(50, 50));
        QVERIFY(fixture.stage().targetAt({75, 125}));
        QCOMPARE(fixture.stage().targetAt({75, 125})->name(), QString("red"));
    }
};

QTEST_MAIN(TestDisplayObject)
#include "tst_displayobject.moc"
