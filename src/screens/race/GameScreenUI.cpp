/*
 * Builds the race overlay when the node joins the stage and keeps its two numbers and the paw up
 * to date. The setters store a value first and write it to its text if that exists, so values set
 * before the overlay is on stage are kept and shown at the end of onAddedToStage.
 */
#include "GameScreenUI.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "platform/gl/Gpu2DImage.h"
#include "platform/gl/Gpu2DText.h"
#include "platform/io/Log.h"

#include <memory>

namespace {

// The symbol's whole artwork as a picture: badges drawn with an outline round their edges
// reach a little past their box, which a picture cut at the origin would lose.
Gpu2DImage *stillImage(const QString &symbol, double scale)
{
    std::unique_ptr<Clip> clip(AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol));
    // The box is widened outwards to whole pixels and the drawing shifted by its top left corner:
    // a left edge at -3.4 becomes -4, and moving by +4 puts it at 0. An empty box leaves the
    // picture null.
    const QRect box = clip->bounds().toAlignedRect();
    QImage picture;
    if (!box.isEmpty())
        picture = clip->drawToImage(box.size(), QTransform::fromTranslate(-box.left(), -box.top()));
    auto *image = new Gpu2DImage(std::move(picture));
    image->setScale(scale);
    return image;
}

QString shown(double value)
{
    // No decimals are kept and the value is rounded, so 12.6 shows as 13.
    return QString::number(value, 'f', 0);
}

} // namespace

GameScreenUI::GameScreenUI() : _padding(30 * Global::scaleFactor) {}

void GameScreenUI::setScore(double value)
{
    _score = value;
    if (_scoreTF)
        _scoreTF->setText(shown(value));
}

void GameScreenUI::setTime(double value)
{
    _time = value;
    if (_timeTF)
        _timeTF->setText(shown(value));
}

void GameScreenUI::mouse_down()
{
    // The paw exists when Global::mic is false; in voice mode, or before the overlay is on stage,
    // this does nothing.
    if (_game_btn)
        _game_btn->alpha = 1;
}

void GameScreenUI::mouse_up()
{
    if (_game_btn)
        _game_btn->alpha = 0.5;
}

void GameScreenUI::onAddedToStage()
{
    const double sf = Global::scaleFactor;
    const double m = _padding;

    m_timer = stillImage(QStringLiteral("GameTimer"), sf);
    m_timer->x = m + int(m_timer->width()) / 2;
    m_timer->y = m + int(m_timer->height()) / 2;
    addChild(m_timer);

    m_scoreBadge = stillImage(QStringLiteral("GameScore"), sf);
    // Counted from the timer's x, so the timer must be placed first. With a padding of 30 and both
    // badges 100 wide, the timer's x is 80 and this one is 80 + 50 + 30 + 50 = 210.
    m_scoreBadge->x = m_timer->x + int(m_timer->width()) / 2 + m + int(m_scoreBadge->width()) / 2;
    m_scoreBadge->y = m + int(m_scoreBadge->height()) / 2;
    addChild(m_scoreBadge);

    if (!Global::mic) {
        _game_btn = stillImage(QStringLiteral("GamePaw"), sf);
        _game_btn->pivotX = int(_game_btn->width()) / 2;
        _game_btn->pivotY = int(_game_btn->height()) / 2;
        _game_btn->x = Global::stageWidth - m - _game_btn->width();
        _game_btn->y = Global::stageHeight - m - _game_btn->height();
        _game_btn->alpha = 1;
        addChild(_game_btn);
    }

    const QString font = QStringLiteral("GoodDog Plain");
    _timeTF = new Gpu2DText(m_timer->contentWidth() * sf, m_timer->contentHeight() * sf, QStringLiteral("0"), font,
                            60 * sf, QColor(0xFFFFFF), true);
    _timeTF->x = m_timer->x + 20 * sf;
    _timeTF->y = m_timer->y + 20 * sf;
    addChild(_timeTF);

    _scoreTF = new Gpu2DText(m_scoreBadge->contentWidth() * sf, m_scoreBadge->contentHeight() * sf,
                             QStringLiteral("0"), font, 60 * sf, QColor(0xFFFFFF), true);
    _scoreTF->x = m_scoreBadge->x;
    _scoreTF->y = m_scoreBadge->y + 20 * sf;
    addChild(_scoreTF);

    // Must follow the creation of both texts, because the setters skip a text that is still null.
    setTime(_time);
    setScore(_score);
    Log::line(QStringLiteral("Created GAMESCREENUI"));
}
