/*
 * Gives the race's screens their shared layout and a one-time exit. A screen calls showArt() first
 * and then adds buttons and the prompt, which therefore lie above the art. Positions derive from
 * the stage size and scale factor copied in the constructor, and clicks on the corner buttons end
 * in leaveFor(), whose flag lets a single switch through.
 */
#include "SetupScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/ScreenClass.h"
#include "core/StateManager.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/Layout.h"
#include "ui/SoundEmbed.h"

SetupScreen::SetupScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
    _sf = Global::scaleFactor;
}

QString SetupScreen::screenName() const
{
    // The meta-object is that of the actual screen class, so a subclass needs Q_OBJECT, or it
    // would report its parent's name.
    return ScreenClass::unqualified(metaObject()->className());
}

Clip *SetupScreen::showArt(const QString &symbol)
{
    Clip *art = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    addChild(art);
    fillArea(art, QRectF(0, 0, _stageWidth, _stageHeight));
    return art;
}

// The button comes back scaled but not placed; each caller sets its own corner.
Clip *SetupScreen::cornerButton(const QString &symbol)
{
    Clip *button = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    button->setScale(_sf);
    addChild(button);
    new FilterButton(button, {ButtonShadow::filter()});
    return button;
}

Clip *SetupScreen::addHomeButton()
{
    m_home = cornerButton(QStringLiteral("HomeBtn"));
    const double margin = 40 * _sf;
    // With a stage width of 1000, a scale of 0.5 and a width of 61, the margin is 20 and x is 1000
    // - 30 - 20 = 950.
    m_home->setPos(_stageWidth - int(m_home->width()) / 2 - margin, int(m_home->height()) / 2 + margin);
    react(connect(m_home, &DisplayObject::clicked, this, [this] { leaveFor(QStringLiteral("MenuScreen")); }));
    return m_home;
}

Clip *SetupScreen::addBackButton(const QString &target)
{
    Clip *back = cornerButton(QStringLiteral("BackBtn"));
    const double margin = 40 * _sf;
    back->setPos(int(back->width()) / 2 + margin, int(back->height()) / 2 + margin);
    react(connect(back, &DisplayObject::clicked, this, [this, target] { leaveFor(target); }));
    return back;
}

Clip *SetupScreen::addInfoButton()
{
    Clip *info = cornerButton(QStringLiteral("InfoBtn"));
    const double margin = 40 * _sf;
    // Without a home button, the place is worked out as if one of this button's size stood in the
    // corner. With both 60 wide and a margin of 40, home at x 900 puts this one at 800, leaving a
    // gap of 40.
    const double homeX = m_home ? m_home->x() : _stageWidth - int(info->width()) / 2 - margin;
    info->setPos(homeX - info->width() - margin, int(info->height()) / 2 + margin);
    react(connect(info, &DisplayObject::clicked, this, [this] {
        // back_screen is written before leaveFor() is called, so a late press has to be stopped
        // here.
        if (leaving())
            return;
        Global::back_screen = screenName();
        leaveFor(QStringLiteral("InfoScreen"));
    }));
    return info;
}

TextField *SetupScreen::placePrompt(Clip *art, const QString &key)
{
    TextField *prompt = art->textField(QStringLiteral("choose_txt"));
    addChild(prompt);
    prompt->setText(Lang::text(key));
    // Outside the art the prompt needs its own scale. box() is multiplied by the same factor
    // below, so that centring uses the size seen on screen.
    prompt->setTransform(QTransform::fromScale(_sf, _sf));
    const double width = prompt->box().width() * _sf;
    const double height = prompt->box().height() * _sf;
    prompt->setPos(int(_stageWidth - width) / 2, _stageHeight - 50 * _sf - height);
    return prompt;
}

void SetupScreen::hoverScale(QGraphicsObject *node, double over, double rest)
{
    // A node that is not a DisplayObject is passed over silently and gets no hover effect.
    auto *object = qobject_cast<DisplayObject *>(node);
    if (!object)
        return;
    react(connect(object, &DisplayObject::pointerOver, this, [object, over] { object->setScale(over); }));
    react(connect(object, &DisplayObject::pointerOut, this, [object, rest] { object->setScale(rest); }));
}

void SetupScreen::promptSoon(const QString &sound)
{
    // The lambda keeps its own copy of the name, because the caller's string may be gone when the
    // half second is over.
    Ticker::instance().callLater(500, this, [sound] { SoundEmbed::play_sound(sound); });
}

void SetupScreen::leaveFor(const QString &screen)
{
    if (m_leaving)
        return;
    // Set before the switch, so calls made while it is under way are ignored too. It is never
    // reset: a screen object leaves once.
    m_leaving = true;
    StateManager::stateNamed(screen);
}
