/*
 * Works the settings switches by touch and checks three things together: the frame a button shows,
 * the texts on the screen and the value held by Save. A default fixture starts in Welsh with sound
 * and sending on, and the expected values build on that. Language and sound change at the tap,
 * while the sending switch and the rating prompt go through the parental gate first. Showing a
 * screen again builds a new visit, so clips are looked up again afterwards instead of being kept.
 */
#include "common/ScreenFixture.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "core/State.h"
#include "screens/Global.h"
#include "platform/device/RatingPrompt.h"
#include "ui/ParentalGate.h"

#include <QSignalSpy>

#include <QtTest>

namespace {
// The result is used without a null check, so the name must be on the current screen.
Clip *clip(const QString &name)
{
    return ScreenFixture::find<Clip>(name);
}
QString text(const QString &name)
{
    return ScreenFixture::find<TextField>(name)->text();
}
} // namespace

// The settings screen on a real stage with the shipped art and language documents.
class TestSettingsScreen : public QObject
{
    Q_OBJECT
private slots:
    void freshInstallShowsWelshAndSoundOn()
    {
        ScreenFixture screens;
        QVERIFY(screens.ready());
        screens.show(QStringLiteral("SettingsScreen"));
        // In this file frame 2 of lang_btn and SettingsTitle stands for Welsh and frame 1 for
        // English. For audio_btn, frame 1 is sound on and frame 2 is sound off.
        QCOMPARE(clip(QStringLiteral("lang_btn"))->currentFrame(), 2);
        QCOMPARE(clip(QStringLiteral("audio_btn"))->currentFrame(), 1);
        QCOMPARE(clip(QStringLiteral("SettingsTitle"))->currentFrame(), 2);
        QCOMPARE(text(QStringLiteral("lang_lbl")), QStringLiteral("Iaith"));
        QCOMPARE(text(QStringLiteral("btn_txt_left")), QStringLiteral("English"));
        QCOMPARE(text(QStringLiteral("btn_txt_right")), QStringLiteral("Cymraeg"));
        QCOMPARE(Global::stage->frameRate(), 24.0);
    }

    void switchingTheLanguageTwiceComesBack()
    {
        ScreenFixture screens;
        screens.show(QStringLiteral("SettingsScreen"));
        const QStringList parts = {QStringLiteral("lang_lbl"), QStringLiteral("audio_lbl"), QStringLiteral("rate_lbl"),
                                   QStringLiteral("develop_lbl")};
        // Keeps the first Welsh texts, so that the second tap can be compared with what was really
        // shown and not with wording copied into the test.
        QStringList welsh;
        for (const QString &part : parts)
            welsh << text(part);

        screens.tap(clip(QStringLiteral("lang_btn")));
        QCOMPARE(Save::language(), QStringLiteral("en"));
        QCOMPARE(Lang::language(), QStringLiteral("en"));
        QCOMPARE(clip(QStringLiteral("lang_btn"))->currentFrame(), 1);
        QCOMPARE(clip(QStringLiteral("SettingsTitle"))->currentFrame(), 1);
        QCOMPARE(text(QStringLiteral("rate_lbl")), QStringLiteral("Rate this App"));
        // A label missed by the language switch would still equal its Welsh text. Passing the
        // part's name makes the failure say which label it was.
        for (int i = 0; i < parts.size(); ++i)
            QVERIFY2(text(parts[i]) != welsh[i], qPrintable(parts[i]));

        screens.tap(clip(QStringLiteral("lang_btn")));
        QCOMPARE(Save::language(), QStringLiteral("cy"));
        QCOMPARE(Lang::language(), QStringLiteral("cy"));
        QCOMPARE(clip(QStringLiteral("SettingsTitle"))->currentFrame(), 2);
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(text(parts[i]), welsh[i]);
    }

    void theMenuFollowsTheNewLanguage()
    {
        ScreenFixture screens;
        screens.show(QStringLiteral("MenuScreen"));
        screens.tap(clip(QStringLiteral("SettingsBtn")));
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("SettingsScreen"));
        screens.tap(clip(QStringLiteral("lang_btn")));
        screens.tap(clip(QStringLiteral("CloseBtn2")));
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("MenuScreen"));
        // The fixture starts in Welsh, so one tap on lang_btn gives English. A menu that kept its
        // earlier labels would fail here.
        QCOMPARE(text(QStringLiteral("poll_btn_lbl")), QStringLiteral("Weekly Poll"));
    }

    void theSoundSwitchIsSavedAtOnce()
    {
        ScreenFixture screens;
        screens.show(QStringLiteral("SettingsScreen"));
        screens.tap(clip(QStringLiteral("audio_btn")));
        QCOMPARE(clip(QStringLiteral("audio_btn"))->currentFrame(), 2);
        QCOMPARE(Save::volume(), 0.0);
        // A new visit shows the saved setting.
        screens.show(QStringLiteral("SettingsScreen"));
        QCOMPARE(clip(QStringLiteral("audio_btn"))->currentFrame(), 2);
        // Looked up again because the second show replaced the screen. The tap starts from the
        // restored off state, so volume goes from 0.0 back to 1.0.
        screens.tap(clip(QStringLiteral("audio_btn")));
        QCOMPARE(Save::volume(), 1.0);
    }

    void theRateButtonDoesNothingWithoutAPrompt()
    {
        ScreenFixture screens;
        State *settings = screens.show(QStringLiteral("SettingsScreen"));
        // Taken before the tap, so that a gate or dialog added as a child of the screen would show
        // up as a higher count.
        const int children = settings->numChildren();
        screens.tap(clip(QStringLiteral("rate_btn")));
        screens.advance(1000);
        QCOMPARE(ScreenFixture::current(), settings);
        QCOMPARE(settings->numChildren(), children);
        QCOMPARE(Save::language(), QStringLiteral("cy"));
        QCOMPARE(Save::volume(), 1.0);
    }

    // Only a grown-up switches sending off or on; the choice is saved at once and kept after a
    // restart. Off, the menu's Send button is dimmed and takes no touch, and nothing is posted.
    void theSendingSwitchIsBehindTheGate()
    {
        // No test server is started, because the checks concern the switch and the menu button and
        // not a reply.
        ScreenFixture screens(QStringLiteral("http://127.0.0.1:9/app/"), {1024, 768}, QStringLiteral("en"));
        screens.show(QStringLiteral("SettingsScreen"));
        QCOMPARE(text(QStringLiteral("sending_lbl")), QStringLiteral("Sending messages and photos"));
        Clip *sending = clip(QStringLiteral("sending_btn"));
        QCOMPARE(sending->currentFrame(), 1);
        screens.tap(sending);
        // Closing the gate counts as a refusal. The switch is tapped again straight away, so a
        // closed gate must not block the next one.
        screens.tap(ScreenFixture::gate()->closeButton());
        screens.tap(sending);
        for (int i = 0; i < ParentalGate::MAX_WRONG; ++i)
            QVERIFY(screens.answerGate(false));
        screens.advance(10);
        QCOMPARE(sending->currentFrame(), 1);
        QVERIFY(Save::sending());

        screens.tap(sending);
        QVERIFY(screens.answerGate());
        // Read with no advance in between: the switch turns as soon as the right answer is given.
        QCOMPARE(sending->currentFrame(), 2);
        QVERIFY(!Save::sending());
        Save::closeForTesting(); // as a restart would
        QVERIFY(!Save::sending());
        screens.advance(10);

        screens.show(QStringLiteral("MenuScreen"));
        screens.advance(3000); // the buttons have popped up
        Clip *send = clip(QStringLiteral("send_button"));
        QCOMPARE(send->opacity(), 0.5);
        // Asks the stage what a touch at the button's centre would hit. The centre is mapped from
        // the clip's own coordinates to the scene, and any other target, or none, passes.
        QVERIFY(screens.stage().targetAt(send->mapToScene(send->bounds().center())) != send);
        screens.tap(send);
        screens.advance(1000);
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("MenuScreen"));

        screens.show(QStringLiteral("SettingsScreen"));
        QCOMPARE(clip(QStringLiteral("sending_btn"))->currentFrame(), 2);
        // Switching sending back on needs a right answer too, not only switching it off.
        screens.tap(clip(QStringLiteral("sending_btn")));
        QVERIFY(screens.answerGate());
        QVERIFY(Save::sending());
        screens.show(QStringLiteral("MenuScreen"));
        screens.advance(3000);
        QCOMPARE(clip(QStringLiteral("send_button"))->opacity(), 1.0);
    }

    // Where the device has a prompt (here the stand-in), a grown-up answers before it opens:
    // closing the gate or three wrong answers open nothing; the right answer opens it once.
    void theRatePromptWaitsForAGrownUp()
    {
        // Set before the fixture and the screen exist, so the whole visit runs with a prompt
        // available. It is removed at the end because theRateButtonDoesNothingWithoutAPrompt
        // expects none.
        qputenv("BRAMBLE_RATING_PROMPT", "1");
        ScreenFixture screens;
        screens.show(QStringLiteral("SettingsScreen"));
        // A spy records only signals emitted after it is created, so it has to exist before the
        // first tap.
        QSignalSpy shown(RatingPrompt::instance(), &RatingPrompt::promptShown);
        screens.tap(clip(QStringLiteral("rate_btn")));
        QVERIFY(ScreenFixture::gate());
        screens.tap(ScreenFixture::gate()->closeButton());
        screens.advance(10);
        QVERIFY(!ScreenFixture::gate());
        screens.tap(clip(QStringLiteral("rate_btn")));
        for (int i = 0; i < ParentalGate::MAX_WRONG; ++i)
            QVERIFY(screens.answerGate(false));
        screens.advance(10);
        QVERIFY(!ScreenFixture::gate());
        // Covers both refusals at once: neither the closed gate nor the wrong answers may have
        // opened the prompt.
        QCOMPARE(shown.count(), 0);
        screens.tap(clip(QStringLiteral("rate_btn")));
        QVERIFY(screens.answerGate());
        QCOMPARE(shown.count(), 1);
        screens.advance(10);
        QVERIFY(!ScreenFixture::gate());
        qunsetenv("BRAMBLE_RATING_PROMPT");
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
