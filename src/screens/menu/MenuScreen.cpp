/*
 * Builds the main menu from a table of features and sends each press on to the screen its row
 * names. onReady() lays down the art first, then the presenter, the logo, the feature buttons and
 * the settings button. For each row isLive() decides between a working button and a dimmed one;
 * the row that needs the GPU context has a third case, in which the press is remembered until the
 * context is settled. Positions come from the stage size copied in the constructor and from the
 * shared scale factor.
 */
#include "MenuScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/AnalyticsManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/Log.h"
#include "platform/device/DeviceCapabilities.h"
#include "platform/display/Stage.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/display/Tween.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/Layout.h"
#include "ui/SoundEmbed.h"

#include <QRandomGenerator>
#include <memory>

const QList<MenuScreen::Feature> &MenuScreen::features()
{
    // Built on the first call and shared from then on. The rows hold plain pointers to string
    // literals, which last as long as the program. The clip, label and button names must match the
    // menu art, since buildFeatures() looks the children up by them.
    static const QList<Feature> table = {
        {"poll_mc", "poll_btn_lbl", "poll_button", "PollScreen", Needs::WebView},
        {"about_mc", "about_btn_lbl", "about_button", "AboutScreen", Needs::Nothing},
        {"game_mc", "game_btn_lbl", "game_button", "InputSelectionScreen", Needs::GpuContext},
        {"pimp_mc", "pimp_btn_lbl", "pimp_button", "CameraScreen", Needs::Camera},
        {"video_mc", "video_btn_lbl", "video_button", "VideoSelectionScreen", Needs::Nothing},
        {"send_mc", "send_btn_lbl", "send_button", "SendScreen", Needs::Sending},
    };
    return table;
}

MenuScreen::MenuScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

bool MenuScreen::isLive(const Feature &feature)
{
    // There is no default label, so compilers that check enum switches can point out a new need
    // without a case. Such a need would otherwise fall through to the final return and count as
    // live.
    switch (feature.needs) {
    case Needs::WebView:
        return DeviceCapabilities::hasWebView();
    case Needs::Camera:
        return DeviceCapabilities::hasCamera();
    case Needs::GpuContext:
        // The race needs the GPU context; on a device without one it is dimmed like the others.
        // While the context is still being made the button is live and waits for it.
        return !Global::stage3DProxy || !Global::stage3DProxy->hasFailed();
    case Needs::Sending:
        // A grown-up may have switched sending messages and photos off in the settings.
        return Save::sending();
    case Needs::Nothing:
        break;
    }
    return true;
}

void MenuScreen::onReady()
{
    Global::stage->setFrameRate(24);
    AnalyticsManager::track(QStringLiteral("MenuScreen"));

    // Must come before buildFeatures(), which takes its clips out of this art.
    m_art = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC"));
    addChild(m_art);
    fillArea(m_art, QRectF(0, 0, _stageWidth, _stageHeight));

    buildPresenter();
    addChild(atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo"), true,
                                                         int(30 * Global::scaleFactor), int(30 * Global::scaleFactor)));
    buildFeatures();

    tweened(m_presenterPicture);
    // The presenter rises from below the bottom edge after a second, with a bounce.
    Tween::to(m_presenterPicture, 1.5, {{"y", _stageHeight - m_presenterPicture->height()}},
              TweenVars().after(1).easing(QEasingCurve::OutBounce));

    buildSettingsButton();
}

void MenuScreen::buildPresenter()
{
    m_presenter = new DisplayObject;
    m_presenter->setName(QStringLiteral("presenter"));
    m_presenter->setButtonMode(true);
    m_presenterPicture = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("presenter"));
    // Halves are cut to whole numbers so the picture lands on a whole pixel: a stage 1025 wide and
    // a picture 301 wide give 512 - 150 = 362. The y of one full stage height puts it just below
    // the visible area, where the tween in onReady() picks it up.
    const int halfStage = int(_stageWidth) / 2;
    const int halfPicture = int(m_presenterPicture->width()) / 2;
    m_presenterPicture->setPos(halfStage - halfPicture, _stageHeight);
    m_presenter->addChild(m_presenterPicture);
    addChild(m_presenter);
    react(connect(m_presenter, &DisplayObject::pressed, this, [] { SoundEmbed::play_sound(QStringLiteral("welcome")); }));
}

void MenuScreen::buildFeatures()
{
    for (const Feature &feature : features()) {
        Clip *clip = m_art->childClip(QString::fromLatin1(feature.clip));
        // The text is set before the live check, so a dimmed button still carries its label.
        clip->textField(QString::fromLatin1(feature.label))->setText(Lang::text(QString::fromLatin1(feature.button)));
        Clip *button = clip->button(QString::fromLatin1(feature.button));
        if (isLive(feature)) {
            new FilterButton(button, {ButtonShadow::filter()});
            // The click handlers run long after this loop, so they capture their own copy of the
            // name.
            const QString screen = QString::fromLatin1(feature.screen);
            // Only a pending context takes the waiting path. With no proxy at all, or with the
            // context already there, the button switches screens directly.
            if (feature.needs == Needs::GpuContext && Global::stage3DProxy && Global::stage3DProxy->isPending())
                waitForGpuContext(button, screen);
            else
                react(connect(button, &DisplayObject::clicked, this, [screen] { StateManager::stateNamed(screen); }));
            react(connect(button, &DisplayObject::pointerOver, this, [] { SoundEmbed::random_woof(); }));
        } else {
            // Sending depends on a setting rather than on the device, so the log line gets its own
            // reason.
            if (feature.needs == Needs::Sending)
                dim(button, QStringLiteral("sending is switched off"));
            else
                dim(button);
        }
        // Each feature pops up after its own random delay, with a small overshoot.
        clip->setScale(0);
        // The delay is at least 0 and below 1 second, so the last feature is at full size within
        // 1.5 seconds. Dimmed features grow in the same way.
        tweened(clip);
        Tween::to(clip, 0.5, {{"scale", 1}},
                  TweenVars().after(QRandomGenerator::global()->generateDouble()).easing(QEasingCurve::OutBack));
    }
}

void MenuScreen::dim(Clip *button, const QString &why)
{
    // The two-argument arg() fills both places in one pass, so a percent sign in the button's name
    // cannot disturb the reason.
    Log::line(QStringLiteral("[ MenuScreen ] '%1' is dimmed: %2").arg(button->name(), why));
    button->setOpacity(0.5);
    button->setMouseEnabled(false);
    button->setMouseChildren(false);
}

void MenuScreen::waitForGpuContext(Clip *button, const QString &screen)
{
    // A press before the context is there switches once it is; if it cannot be had, the
    // button is dimmed as on a device without one.
    auto pressed = std::make_shared<bool>(false);
    react(connect(button, &DisplayObject::clicked, this, [pressed, screen] {
        if (Global::stage3DProxy && Global::stage3DProxy->hasContext())
            StateManager::stateNamed(screen);
        else
            *pressed = true;
    }));
    // The button may be gone by the time the context settles; the guarded pointer then reads as
    // null and dimming is skipped.
    QPointer<Clip> target(button);
    Global::stage3DProxy->whenSettled(this, [this, target, pressed, screen](bool created) {
        if (!created) {
            if (target)
                dim(target);
        } else if (*pressed && StateManager::current() == this) {
            StateManager::stateNamed(screen);
        }
    });
}

void MenuScreen::buildSettingsButton()
{
    Clip *settings = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SettingsBtn"));
    settings->setScale(Global::scaleFactor);
    const double margin = 40 * Global::scaleFactor;
    // Half the button's own size plus the margin keeps it clear of the top right corner: with a
    // stage 1024 wide, a button 101 wide and a scale of 1, x is 1024 - 50 - 40 = 934.
    settings->setPos(_stageWidth - int(settings->width()) / 2 - margin, int(settings->height()) / 2 + margin);
    addChild(settings);
    new FilterButton(settings, {ButtonShadow::filter()});
    react(connect(settings, &DisplayObject::clicked, this, [] {
        // Written before the switch, so the name to return to is in place when the settings screen
        // starts.
        Global::back_screen = QStringLiteral("MenuScreen");
        StateManager::stateNamed(QStringLiteral("SettingsScreen"));
    }));
}
