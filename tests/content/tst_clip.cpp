/*
 * Builds a small symbol library, loads it once, and checks how clips made from it play, jump
 * between frames, show their parts and hand out named children. Tests create their own clips by
 * library and symbol name, so a change to one clip is not carried into the next test. The playback
 * tests put clips on a stage and move its clock by hand, while the others need no stage because
 * jumps and lookups take effect at once. Many expected numbers come straight from the rectangles,
 * boxes and transforms set in walkerLibrary.
 */
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/io/BrambleError.h"
#include "platform/display/Fonts.h"
#include "platform/io/Ticker.h"

#include <QTest>

namespace {

// "Walker": four frames labelled "start" (1) and "rest" (3, marked stop), a child clip on
// every frame, a text field and an input field on frame 1, and a marker shown only on frame 2.
QVector<SymbolDef> walkerLibrary()
{
    SymbolDef walker = LibraryFixture::symbol(QStringLiteral("Walker"), 4);
    // Labels and stops are indexed from 0 while frames count from 1, so index 2 is frame 3. The
    // frame ranges given to rect and to the parts are frame numbers, with the last one included.
    walker.labels[0] = QStringLiteral("start");
    walker.labels[2] = QStringLiteral("rest");
    walker.stops[2] = true;
    LibraryFixture::rect(walker, QRectF(0, 0, 100, 50), Qt::green, 1, 4);
    LibraryFixture::rect(walker, QRectF(200, 0, 10, 10), Qt::red, 2, 2);

    PartDef child;
    child.kind = PartDef::Instance;
    child.name = QStringLiteral("nose");
    child.symbol = QStringLiteral("Nose");
    child.firstFrame = 1;
    child.lastFrame = 4;
    // The scale applies to the child's own coordinates before the move, so the offset isn't
    // doubled: the child's origin lands on (30, 20) and its corner (5, 5) on (40, 30).
    child.transform = QTransform::fromTranslate(30, 20).scale(2, 2);
    walker.parts.push_back(child);

    // The copy keeps the nose's frames and transform. What makes it a button is the flag on the
    // GoBtn symbol, not anything in this part.
    PartDef button = child;
    button.name = QStringLiteral("go_btn");
    button.symbol = QStringLiteral("GoBtn");
    walker.parts.push_back(button);

    PartDef label;
    // No frame range is given, so the part keeps its defaults; partsFollowTheirFrames expects
    // these fields on frame 1 alone.
    label.kind = PartDef::Text;
    label.name = QStringLiteral("label_txt");
    label.text.box = QRectF(10, 60, 300, 40);
    label.text.font = Fonts::FAMILY;
    label.text.size = 20;
    label.text.text = QStringLiteral("Hello");
    walker.parts.push_back(label);

    PartDef html = label;
    html.name = QStringLiteral("html_txt");
    html.text.html = true;
    walker.parts.push_back(html);

    // Copied from the plain label rather than from the HTML one, so the input field holds plain
    // text.
    PartDef input = label;
    input.name = QStringLiteral("name_txt");
    input.text.input = true;
    walker.parts.push_back(input);

    SymbolDef nose = LibraryFixture::symbol(QStringLiteral("Nose"), 2);
    LibraryFixture::rect(nose, QRectF(0, 0, 5, 5), Qt::black, 1, 2);
    SymbolDef go = LibraryFixture::symbol(QStringLiteral("GoBtn"));
    go.button = true;
    LibraryFixture::rect(go, QRectF(-10, -10, 20, 20), Qt::blue);
    return {walker, nose, go};
}

} // namespace

class TestClip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fonts are registered first, so that the family named by the text parts is known by the
        // time clips are made.
        Fonts::registerEmbeddedFonts();
        QVERIFY(LibraryFixture::loadLibraries({m_libraries.write(QStringLiteral("lib"), walkerLibrary())}));
    }

private:
    LibraryFixture m_libraries;

private slots:
    void playsOneFramePerTickOnStageUntilTheArtStops()
    {
        StageFixture fixture;
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        QCOMPARE(clip->currentFrame(), 1);
        QCOMPARE(clip->totalFrames(), 4);
        QCOMPARE(clip->currentLabel(), QStringLiteral("start"));
        fixture.advance(1000); // off stage: nothing moves
        QCOMPARE(clip->currentFrame(), 1);

        fixture.stage().addChild(clip.get());
        int ticks = 0;
        connect(clip.get(), &Clip::enterFrame, this, [&ticks] { ++ticks; });
        // Rounding down and adding one makes an advance slightly longer than a frame. At 30 frames
        // a second it gives 34 ms, where 33 would fall just short of 33.3.
        const qint64 frameMs = qint64(1000 / Ticker::instance().frameRate()) + 1;
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            fixture.advance(frameMs);
            seen << clip->currentFrame();
        }
        QCOMPARE(seen, (QList<int>{2, 3, 3, 3})); // frame 3 is marked stop
        QVERIFY(!clip->isPlaying());
        // A lower bound, because advances longer than a frame may fit in an extra tick.
        QVERIFY(ticks >= 4); // the per-frame tick goes on while stopped

        // Playing again must leave the stop frame instead of being held by it, so the next two
        // ticks give 4 and then 1.
        clip->play();
        fixture.advance(frameMs);
        QCOMPARE(clip->currentFrame(), 4);
        fixture.advance(frameMs);
        QCOMPARE(clip->currentFrame(), 1); // wraps after the last frame

        // The clip is still playing when it leaves the stage. Five more ticks on stage would carry
        // it to frame 3, where it stops, so staying on 1 shows that removal alone holds it.
        clip->removeFromParent();
        fixture.advance(5 * frameMs);
        QCOMPARE(clip->currentFrame(), 1);
    }

    void twoClipsOfOneSymbolAreIndependent()
    {
        StageFixture fixture;
        fixture.advance(0); // the clock's first frame falls at time 0
        // Both clips are declared after the fixture and so are destroyed before the stage they are
        // still on.
        std::unique_ptr<Clip> a(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        std::unique_ptr<Clip> b(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        QVERIFY(a.get() != b.get());
        fixture.stage().addChild(a.get());
        fixture.stage().addChild(b.get());
        a->setPos(100, 50);
        a->setScale(2);
        b->gotoAndStop(4);
        a->textField(QStringLiteral("label_txt"))->setText(QStringLiteral("Only A"));
        // One tick takes the first clip from 1 to 2, while the second, stopped on 4, stays there.
        // The checks below look for the first clip's position, scale and text leaking into the
        // second.
        fixture.advance(qint64(1000 / Ticker::instance().frameRate()) + 1);
        QCOMPARE(a->currentFrame(), 2);
        QCOMPARE(b->currentFrame(), 4);
        QCOMPARE(b->pos(), QPointF(0, 0));
        QCOMPARE(b->scaleX(), 1.0);
        QCOMPARE(b->textField(QStringLiteral("label_txt"))->text(), QStringLiteral("Hello"));
        QVERIFY(a->childClip(QStringLiteral("nose")) != b->childClip(QStringLiteral("nose")));
    }

    void framesByNumberAndLabel()
    {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        clip->gotoAndStop(QStringLiteral("rest"));
        QCOMPARE(clip->currentFrame(), 3);
        QVERIFY(!clip->isPlaying());
        clip->gotoAndPlay(2);
        QVERIFY(clip->isPlaying());
        clip->gotoAndPlay(QStringLiteral("rest")); // arriving on a stop frame stops
        QVERIFY(!clip->isPlaying());
        // A number past the end is held to the last frame, 4, whereas an unknown label raises an
        // error.
        clip->gotoAndStop(99);
        QCOMPARE(clip->currentFrame(), 4);
        try {
            clip->gotoAndStop(QStringLiteral("nowhere"));
            // Reached only if the call above returns normally, which is the failure here.
            QFAIL("no error");
        } catch (const BrambleError &e) {
            QCOMPARE(e.message(), QStringLiteral("A frame with the label 'nowhere' does not exist in Walker"));
        }
    }

    // Parts exist on their frames only; the clip's bounds follow what the frame shows.
    void partsFollowTheirFrames()
    {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        // The text boxes start at 10 and are 300 wide. The nose ends at 30 + 2 x 5 = 40 and the
        // button at 30 + 2 x 10 = 50, both inside the 100-wide rectangle, so they never decide the
        // right edge.
        QCOMPARE(clip->bounds().right(), 310.0); // the text fields' boxes, frame 1 only
        clip->gotoAndStop(2);
        QCOMPARE(clip->bounds().right(), 210.0); // the marker of frame 2
        clip->gotoAndStop(3);
        QCOMPARE(clip->bounds().right(), 100.0);
    }

    void namedChildren()
    {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        Clip *nose = clip->childClip(QStringLiteral("nose"));
        QCOMPARE(nose->pos(), QPointF(30, 20));
        QCOMPARE(nose->scaleX(), 2.0);
        QCOMPARE(nose->totalFrames(), 2);
        Clip *go = clip->button(QStringLiteral("go_btn"));
        QVERIFY(go->buttonMode());
        QVERIFY(!go->mouseChildren());

        TextField *plain = clip->textField(QStringLiteral("label_txt"));
        // The same string goes into both kinds of field: the plain one keeps the tag as letters,
        // the HTML one turns it into a line break.
        plain->setText(QStringLiteral("a<br>b"));
        QCOMPARE(plain->text(), QStringLiteral("a<br>b"));
        TextField *html = clip->textField(QStringLiteral("html_txt"));
        QVERIFY(html->isHtml());
        html->setElides(false); // two lines in a one-line box: kept whole here
        html->setText(QStringLiteral("a<br>b"));
        QCOMPARE(html->text(), QStringLiteral("a\nb"));
        TextField *input = clip->textField(QStringLiteral("name_txt"));
        QVERIFY(input->isInput());
        QVERIFY(input->textInteractionFlags() & Qt::TextEditable);
        QVERIFY(!(plain->textInteractionFlags() & Qt::TextEditable));
        QCOMPARE(plain->box(), QRectF(0, 0, 300, 40));
        // The field's offset may be split between its position and its transform, so the sum is
        // compared; the box itself starts at (0, 0).
        QCOMPARE(plain->pos() + plain->transform().map(QPointF()), QPointF(10, 60));
    }

    void missingChildrenAreNamed_data()
    {
        // Picks the lookup to call: 0 for a clip, 1 for a button, 2 for a text field. A child of
        // the wrong type must be reported as if it were absent.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("clip") << 0 << "tail" << "A clip with the name 'tail' does not exist in Walker";
        QTest::newRow("a clip is not a button") << 1 << "nose" << "A button with the name 'nose' does not exist in Walker";
        QTest::newRow("a clip is not a text field") << 2 << "nose" << "A text field with the name 'nose' does not exist in Walker";
    }
    void missingChildrenAreNamed()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, message);
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Walker")));
        try {
            if (kind == 0)
                clip->childClip(name);
            else if (kind == 1)
                clip->button(name);
            else
                clip->textField(name);
            QFAIL("no error");
        } catch (const BrambleError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Shapes are drawn from vectors: scaled up ten times, an edge stays one pixel sharp.
    void vectorArtStaysSharpWhenScaled()
    {
        std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("lib"), QStringLiteral("Nose")));
        // The square is 5 wide, so its right edge falls at x = 50. Pixel 49 must be fully covered
        // and pixel 51 empty, which an enlarged bitmap with smoothed edges would not give.
        const QImage image = clip->drawToImage(QSize(80, 80), QTransform::fromScale(10, 10));
        QCOMPARE(image.pixelColor(48, 25).alpha(), 255);
        QCOMPARE(image.pixelColor(49, 25).alpha(), 255);
        QCOMPARE(image.pixelColor(51, 25).alpha(), 0);
    }
};

QTEST_MAIN(TestClip)
#include "tst_clip.moc"
