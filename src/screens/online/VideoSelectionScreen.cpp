/*
 * Fetches the video feed and builds a scrolling list from it under a header that stays in place.
 * onReady draws the fixed parts and starts the request; feedArrived takes down the loading overlay
 * and goes on to showList or to one of two dialogs. showList needs the title already placed, and
 * hands over to the frame ticker: updateHeader compares the scroll position with the shows' places
 * and lets the header stand in for the title of the show reached. m_current links the two, as
 * headerPressed acts on the show it names. layoutList runs again whenever a show changes its
 * height.
 */
#include "VideoSelectionScreen.h"

#include "ShowHolder.h"
#include "VideoFeed.h"
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"
#include "ui/ButtonShadow.h"
#include "ui/ConfirmMessage.h"
#include "ui/FilterButton.h"
#include "ui/InternetConfirm.h"
#include "ui/Layout.h"
#include "ui/RectSpirte.h"
#include "ui/ScrollController.h"
#include "ui/SoundEmbed.h"

VideoSelectionScreen::VideoSelectionScreen() : m_scroller(new ScrollController(this))
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

VideoSelectionScreen::~VideoSelectionScreen() = default;

Clip *VideoSelectionScreen::header() const { return m_header; }

DisplayObject *VideoSelectionScreen::content() const { return m_content; }

void VideoSelectionScreen::onReady()
{
    const double s = Global::scaleFactor;
    AnalyticsManager::track(QStringLiteral("VideoSelectionScreen"));

    Clip *background = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("BackgroundMC"));
    fillArea(background, QRectF(0, 0, _stageWidth, _stageHeight));
    background->setPos(int(background->width()) / 2, int(background->height()) / 2);
    addChild(background);

    m_title = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("VideoTitle"));
    // Frame 1 is the English title; any other language gets frame 2.
    m_title->gotoAndStop(Lang::language() == Lang::LANG_EN ? 1 : 2);
    m_title->setScale(s);
    m_title->setPos(100 * s, 40 * s);
    addChild(m_title);

    // The feed can be slow in coming: the loading overlay shows that something is on its way,
    // and the home button leads out meanwhile (leaving cancels the request).
    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    addChild(m_loader);
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));
    // Added after the overlay, so that it lies above it and can be pressed while the feed loads.
    addHomeButton();

    // A non-zero m_request means the request is still running; purge goes by that. The reply is
    // limited to VideoFeed::MAX_BYTES.
    m_request = HttpClient::shared().get(QUrl(BuildSettings::contentServerBase() + VideoFeed::PATH), this,
                                         [this](const HttpReply &reply) { feedArrived(reply); },
                                         HttpLimits{VideoFeed::MAX_BYTES, 0, 0});
}

void VideoSelectionScreen::feedArrived(const HttpReply &reply)
{
    // Cleared first: the request is over, so purge must not cancel it by its old number.
    m_request = 0;
    removeLoader();
    if (!reply.ok) {
        Log::line(QStringLiteral("[ VideoSelectionScreen ] the video feed did not load: ") + reply.error);
        showNoConnection();
        return;
    }
    // Scheduled before the body is parsed, so the sound also comes with a feed that proves
    // unreadable, but not after a failed request.
    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("watch")); });
    const VideoFeed::Result feed = VideoFeed::parse(reply.body);
    if (!feed.ok) {
        Log::line(QStringLiteral("[ VideoSelectionScreen ] the video feed is unreadable: ") + feed.error);
        showFeedError();
        return;
    }
    showList(feed.videos);
}

void VideoSelectionScreen::showList(const QList<VideoInfo> &videos)
{
    const double s = Global::scaleFactor;
    // The list starts 50 scaled units below the title: at scale 1, a title 100 high at y 40 gives
    // 40 + 100 + 50 = 190.
    const int top = int(m_title->y() + m_title->height() + 50 * s);

    m_content = new DisplayObject;
    m_content->setName(QStringLiteral("content"));
    m_content->setPos(0, top);
    addChild(m_content);

    auto *show = new ShowHolder;
    show->container = m_scroller;
    show->create(Lang::text(QStringLiteral("video_title")), videos, int(m_title->x()));
    // Connected after create, so a size change during the building does not reach layoutList,
    // which needs m_area and the show in m_shows.
    show->resizeSignal.add([this] { layoutList(); }, this);
    show->setPos(0, 0);
    m_content->addChild(show);
    m_shows << show;

    m_header = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("VideoBar1"));
    m_header->setWidth(_stageWidth);
    // setWidth stretches sideways; taking over the same scale upright keeps the bar's proportions.
    m_header->setScaleY(m_header->scaleX());
    m_header->gotoAndStop(1);
    m_header->setPos(0, top - 20 * s);
    m_header->setButtonMode(true);
    // A child of the screen, not of m_content, so it stays put while the list scrolls beneath it.
    addChild(m_header);
    react(connect(m_header, &DisplayObject::pressed, this, [this] { headerPressed(); }));

    // The scroller's container: an invisible rectangle over the scrolling area, above the
    // header; it takes no presses, so they reach the tiles and the header beneath it.
    m_area = new RectSpirte(QRectF(0, top, _stageWidth, _stageHeight - top), 0, 0);
    m_area->setName(QStringLiteral("scroll_area"));
    m_area->setMouseEnabled(false);
    addChild(m_area);

    // Has to wait until m_content, m_area and m_shows are all filled, since it hands the first two
    // to the scroller.
    layoutList();

    m_dog = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("dog_hang"));
    m_dog->setName(QStringLiteral("dog_hang"));
    // Starts exactly its own height above the top edge, out of sight, and drops to y 0 after half
    // a second.
    m_dog->setPos(_stageWidth - m_dog->width() - 200 * s, -m_dog->height());
    addChild(m_dog);
    Tween::to(m_dog, 0.5, {{"y", 0}}, TweenVars().after(0.5).easing(QEasingCurve::OutBounce));

    // m_current is still -1 here, so the first frame after this fills the header.
    react(connect(&Ticker::instance(), &Ticker::frame, this, [this] { updateHeader(); }));
    // The list, header and dog were added after the home button and would otherwise lie over it.
    raiseToTop(m_home);
}

// Stacks the shows with 40 scaled units between them. At scale 1, heights of 600 and 300 give y 0
// and 640 and an end of 940; the gap after the last show is not part of the scrolled height.
void VideoSelectionScreen::layoutList()
{
    const double s = Global::scaleFactor;
    int y = 0;
    int end = 0;
    for (ShowHolder *show : m_shows) {
        show->setY(y);
        end = y + show->real_height();
        y = int(end + 40 * s);
    }
    // The list runs to the end of the last show, the margin under its last tile included (the
    // tiles' own bounds stop at the tile's edge). Attached anew: the list starts at its top again.
    m_scroller->removeScrollControll();
    m_scroller->addScrollControll(m_content, m_area, Global::stage, std::nullopt, QRectF(0, 0, _stageWidth, end));
}

void VideoSelectionScreen::updateHeader()
{
    if (m_shows.isEmpty() || !m_header)
        return;
    const double position = m_scroller->scrollPosition();
    // The last show starting strictly above the scroll position wins, which relies on m_shows
    // running from top to bottom. With shows at 0 and 640, position 640 still gives the first and
    // 641 the second; at position 0 none passes and index 0 stands.
    int current = 0;
    for (int i = 0; i < m_shows.size(); ++i) {
        if (m_shows[i]->y() < position)
            current = i;
    }
    if (current == m_current)
        return;
    // The header shows this title now, so the show's own is hidden, and the one hidden before
    // comes back. On the first run there is none to bring back.
    m_shows[current]->title_mc->setVisible(false);
    if (m_current >= 0)
        m_shows[m_current]->title_mc->setVisible(true);
    copyToHeader(m_shows[current]);
    m_current = current;
}

void VideoSelectionScreen::headerPressed()
{
    // No show is current until updateHeader has run once.
    if (m_current < 0)
        return;
    ShowHolder *show = m_shows[m_current];
    show->toggle_mode();
    // Copied after the toggle, so the header takes the title's frame and text as they are in the
    // new mode.
    copyToHeader(show);
}

void VideoSelectionScreen::copyToHeader(const ShowHolder *show)
{
    m_header->gotoAndStop(show->title_mc->currentFrame());
    m_header->textField(QStringLiteral("txt"))->setText(show->title_name());
}

void VideoSelectionScreen::addHomeButton()
{
    const double s = Global::scaleFactor;
    m_home = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("HomeBtn"));
    m_home->setScale(s);
    // Half the button's size plus a margin of 40 scaled units from the corner: on a stage 1000
    // wide, at scale 1, a button 100 wide gets x 1000 - 50 - 40 = 910.
    m_home->setPos(_stageWidth - int(m_home->width()) / 2 - 40 * s, int(m_home->height()) / 2 + 40 * s);
    addChild(m_home);
    new FilterButton(m_home, {ButtonShadow::filter()});
    react(connect(m_home, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("MenuScreen")); }));
}

void VideoSelectionScreen::removeLoader()
{
    if (!m_loader)
        return;
    removeChild(m_loader);
    m_loader->deleteLater();
}

void VideoSelectionScreen::showNoConnection()
{
    m_internet = new InternetConfirm;
    m_internet->signal.add(
        [](const QString &result) {
            // The second button enters this same screen anew, which asks for the feed again; any
            // other result leads to the menu.
            StateManager::stateNamed(result == InternetConfirm::BUTTON_TWO ? QStringLiteral("VideoSelectionScreen")
                                                                            : QStringLiteral("MenuScreen"));
        },
        this);
    addChild(m_internet);
}

void VideoSelectionScreen::showFeedError()
{
    // The feed arrived but cannot be read: say so, and lead home instead of waiting for ever.
    QString text = Lang::text(QStringLiteral("video_feed_error"));
    // A language without a text of its own for this case falls back on the general sending error.
    if (text.isEmpty())
        text = Lang::text(QStringLiteral("send_error_txt"));
    m_feedError = new ConfirmMessage;
    m_feedError->signal.add([](const QString &) { StateManager::stateNamed(QStringLiteral("MenuScreen")); }, this);
    m_feedError->create_message(text, true);
    addChild(m_feedError);
    raiseToTop(m_home);
}

void VideoSelectionScreen::purge()
{
    // Without this, a late reply could still call feedArrived on a screen that is being left.
    if (m_request)
        HttpClient::shared().cancel(m_request);
    m_scroller->removeScrollControll();
    // m_shows holds plain pointers, so the shows are dealt with before State::purge has its turn.
    for (ShowHolder *show : m_shows)
        show->resizeSignal.removeAll();
    if (m_internet)
        m_internet->signal.removeAll();
    if (m_dog)
        Tween::killTweensOf(m_dog);
    State::purge();
}
