/*
 * Drives the about screen and the privacy page behind it with simulated taps, drags and time. Each
 * test builds its own ScreenFixture, shows a screen by name, then looks up clips and text fields
 * by name on whichever screen is current. What a lookup returns belongs to that screen, so the
 * tests look things up again after a change of screen. The functions ending in _data supply the
 * rows for the test of the same name.
 */
#include "common/ScreenFixture.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "core/State.h"
#include "platform/device/SoundEffectPlayer.h"
#include "screens/online/AboutScreen.h"
#include "ui/ScrollController.h"
#include "ui/SoundEmbed.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {
Clip *clip(const QString &name)
{
    return ScreenFixture::find<Clip>(name);
}
// The cast gives null when another screen is current, so call this only while AboutScreen is
// showing.
AboutScreen *about()
{
    return qobject_cast<AboutScreen *>(ScreenFixture::current());
}
} // namespace

// The about screen: its welcome in the current language and at the saved volume, and the text
// that grows to fit and scrolls inside its panel.
class TestAboutScreen : public QObject
{
    Q_OBJECT
private slots:
    void theWelcomeFollowsLanguageAndVolume_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<QString>("file");
        // The file column holds a fragment to be found in the sound's address, so a row does not
        // depend on the folder or extension around it.
        QTest::newRow("Welsh") << "cy" << true << "c_about_us";
        QTest::newRow("English") << "en" << true << "e_about";
        QTest::newRow("sound off plays silently") << "cy" << false << "c_about_us";
    }
    void theWelcomeFollowsLanguageAndVolume()
    {
        QFETCH(QString, language);
        QFETCH(bool, soundOn);
        QFETCH(QString, file);
        ScreenFixture screens(QStringLiteral("http://127.0.0.1:9/app/"), {1024, 768}, language);
        QVERIFY(screens.ready());
        screens.show(QStringLiteral("SettingsScreen"));
        // Sound is switched off through the settings button itself. This relies on a new fixture
        // starting with sound on, as the other rows expect full volume without a tap.
        if (!soundOn)
            screens.tap(clip(QStringLiteral("audio_btn")));
        // A spy records only what is emitted after it is attached, so it has to exist before
        // AboutScreen is shown. Creating it after the settings visit also keeps any sound from
        // there out of the count.
        QSignalSpy started(&SoundEmbed::player(), &SoundEffectPlayer::started);
        screens.show(QStringLiteral("AboutScreen"));
        QCOMPARE(clip(QStringLiteral("AboutTitle"))->currentFrame(), language == QLatin1String("en") ? 1 : 2);
        // Nothing at 499 ms and one sound at 500 ms: the two steps pin the delay exactly.
        screens.advance(499);
        QCOMPARE(started.count(), 0);
        screens.advance(1);
        QCOMPARE(started.count(), 1);
        // Argument 1 of the signal is the address and argument 2 the volume. With sound off the
        // signal still comes, carrying volume 0, which is why the count above is 1 in every row.
        QVERIFY(started.at(0).at(1).toUrl().toString().contains(file));
        QCOMPARE(started.at(0).at(2).toDouble(), soundOn ? 1.0 : 0.0);
    }

    void theTextScrollsInsideItsPanelAndSpringsBack()
    {
        ScreenFixture screens(QStringLiteral("http://127.0.0.1:9/app/"), {800, 480});
        screens.show(QStringLiteral("AboutScreen"));
        TextField *text = ScreenFixture::find<TextField>(QStringLiteral("about_txt"));
        QCOMPARE(text->text(), Lang::text(QStringLiteral("about_txt")));
        Clip *area = clip(QStringLiteral("txt_size"));
        // The whole text is laid out, taller than the area it is seen in.
        QVERIFY(text->box().height() > area->bounds().height());
        ScrollController *scroller = about()->scroller();
        QVERIFY(scroller->isAttached());
        QCOMPARE(scroller->scrollPosition(), 0.0);

        // Pointer positions are given in scene coordinates, so the panel's own bounds are mapped
        // first. The result is used again for the second visit, which works because the stage
        // keeps its size.
        const QRectF onScreen = area->mapRectToScene(area->bounds());
        const QPointF start(onScreen.center().x(), onScreen.bottom() - 10);
        // Drag the text far up, past its end, and let go: it comes back and rests at the end.
        screens.stage().pointerPress(start);
        // Forty moves of 12 make 480 upwards, the full height of this stage, spread over 800 ms so
        // that the scroller sees a steady drag and not one jump.
        for (int step = 1; step <= 40; ++step) {
            screens.advance(20);
            screens.stage().pointerMove(start - QPointF(0, step * 12));
        }
        screens.stage().pointerRelease(start - QPointF(0, 480));
        // Gives the movement after the release time to finish, so the position read next is a
        // resting one.
        screens.advance(4000);
        const double end = scroller->scrollPosition();
        QVERIFY(end > 0);
        const DisplayObject *holder = clip(QStringLiteral("about_txt_mc"));
        const double contentHeight = holder->bounds().bottom();
        // The view is measured in the holder's coordinates, because a scroll position can only be
        // compared with the content in the same scale. With a content bottom of 900 and a view of
        // 300 the end would be 600, and 599 to 601 would pass.
        const double viewHeight = area->mapRectToItem(holder, area->bounds()).height();
        QVERIFY2(std::abs(end - (contentHeight - viewHeight)) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(end).arg(contentHeight - viewHeight)));
        // On a fresh visit, dragged down past the start and let go, it comes back to the start.
        screens.show(QStringLiteral("AboutScreen"));
        area = clip(QStringLiteral("txt_size"));
        // The earlier scroller belongs to the previous visit, so the new screen's own one is
        // fetched.
        scroller = about()->scroller();
        const QPointF top(onScreen.center().x(), onScreen.top() + 10);
        screens.stage().pointerPress(top);
        for (int step = 1; step <= 10; ++step) {
            screens.advance(20);
            screens.stage().pointerMove(top + QPointF(0, step * 12));
        }
        // Read while the pointer is still down: the drag may pull past the start, giving a
        // negative position, and only the release brings it back to 0.
        QVERIFY(scroller->scrollPosition() < 0);
        screens.stage().pointerRelease(top + QPointF(0, 120));
        screens.advance(4000);
        QCOMPARE(scroller->scrollPosition(), 0.0);
    }

    // The privacy page is one tap away, for anyone: its button beside the home button, the
    // page in the current language with its paragraphs, scrolling, and back to the about screen.
    void thePrivacyPageIsOneTapAway_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // The sizes differ in proportion (5:3, 4:3 and 16:9), so the button's place is checked on
        // both narrow and wide stages.
        QTest::newRow("Welsh, 800 x 480") << "cy" << QSize(800, 480);
        QTest::newRow("English, 1024 x 768") << "en" << QSize(1024, 768);
        QTest::newRow("English, 1920 x 1080") << "en" << QSize(1920, 1080);
    }
    void thePrivacyPageIsOneTapAway()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        ScreenFixture screens(QStringLiteral("http://127.0.0.1:9/app/"), size, language);
        screens.show(QStringLiteral("AboutScreen"));
        Clip *privacy = clip(QStringLiteral("PrivacyBtn"));
        Clip *home = clip(QStringLiteral("HomeBtn"));
        QVERIFY(privacy);
        QCOMPARE(privacy->textField(QStringLiteral("btn_txt"))->text(), Lang::text(QStringLiteral("privacy_btn")));
        // All the rectangles are mapped to the scene before they are compared, since each clip's
        // bounds are in its own coordinates.
        const QRectF button = privacy->mapRectToScene(privacy->bounds());
        const QRectF title = clip(QStringLiteral("AboutTitle"))->mapRectToScene(clip(QStringLiteral("AboutTitle"))->bounds());
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(button));
        QVERIFY(!button.intersects(home->mapRectToScene(home->bounds())));
        QVERIFY(!button.intersects(title));
        screens.tap(privacy);
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("PrivacyScreen"));
        QVERIFY(!ScreenFixture::gate()); // reading is safe

        QCOMPARE(clip(QStringLiteral("PrivacyTitle"))->currentFrame(), language == QLatin1String("en") ? 1 : 2);
        TextField *text = ScreenFixture::find<TextField>(QStringLiteral("privacy_txt"));
        const QString shown = text->text();
        // Only the first 20 characters are compared, which leaves room for markup further on to be
        // shown differently from the raw text.
        QVERIFY(shown.startsWith(Lang::text(QStringLiteral("privacy_txt")).left(20)));
        QVERIFY(shown.contains(QStringLiteral("90")) && shown.contains(QStringLiteral("Bramble a Fidget")));
        QVERIFY(!shown.contains(QStringLiteral("<br")));
        // The pattern takes a run of newlines and line separators (U+2028) as one break, so two
        // paragraphs with a blank line between them count as 2 pieces, not 3.
        QVERIFY(shown.split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]+"))).size() >= 6);
        Clip *area = clip(QStringLiteral("txt_size"));
        QVERIFY(text->box().height() > area->bounds().height());
        QVERIFY(ScreenFixture::current()->findChild<ScrollController *>());

        screens.tap(clip(QStringLiteral("BackBtn")));
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("AboutScreen"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TestAboutScreen)
#include "tst_about_screen.moc"
