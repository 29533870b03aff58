#include "VideoScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "core/StateManager.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Log.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewBridge.h"
#include "platform/webview/WebViewLayer.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/InternetConfirm.h"
#include "ui/Layout.h"

#include <QJsonArray>
#include <QRandomGenerator>

VideoScreen::VideoScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

VideoScreen::~VideoScreen()
{
    // A view that never joined the display tree is not deleted with the screen.
    if (m_view && !m_view->parentItem())
        delete m_view;
}

WebView *VideoScreen::webView() const { return m_view; }

WebViewBridge *VideoScreen::bridge() const { return m_bridge; }

void VideoScreen::onReady()
{
    const double s = Global::scaleFactor;
    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    addChild(m_loader);
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));

    m_home = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("HomeBtn"));
    m_home->setScale(s);
    m_home->setPos(_stageWidth - int(m_home->width()) / 2 - 40 * s, int(m_home->height()) / 2 + 40 * s);
    addChild(m_home);
    new FilterButton(m_home, {ButtonShadow::filter()});
    react(connect(m_home, &DisplayObject::clicked, this,
                  [] { StateManager::stateNamed(QStringLiteral("VideoSelectionScreen")); }));
    // The web view is drawn above the whole stage: the button is lifted above it, so a child
    // without a back key still has a way out while the video plays.
    new NativeOverlay(m_home);

    WebViewLayer::prepare(Global::stage, this, [this] { layerReady(); });
}

void VideoScreen::layerReady()
{
    m_view = new WebView(QRectF(0, 0, _stageWidth, _stageHeight));
    m_bridge = new WebViewBridge(m_view, this);
    react(connect(m_bridge, &WebViewBridge::deviceReady, this,
                  [this] { m_bridge->send(QStringLiteral("start_video"), {video_url}); }));
    m_bridge->registerHandler(QStringLiteral("video_ready_event"), [this](const QJsonArray &) {
        showPlayer();
        return QJsonValue();
    });
    // The page cannot play the video (its media is missing or broken, or the feed has no such
    // video): its own message would stay hidden under the overlay.
    m_bridge->registerHandler(QStringLiteral("video_error_event"), [this](const QJsonArray &) {
        Log::line(QStringLiteral("[ VideoScreen ] the player reports video_error_event"));
        loadFailed();
        return QJsonValue();
    });
    // The player's other events change nothing here; a line says what the player did.
    for (const char *name : {"video_play_event", "video_paused_event", "video_complete_event"}) {
        const QString event = QString::fromLatin1(name);
        m_bridge->registerHandler(event, [event](const QJsonArray &) {
            Log::line(QStringLiteral("[ VideoScreen ] the player reports ") + event);
            return QJsonValue();
        });
    }
    react(connect(m_view, &WebView::loadError, this, [this] { loadFailed(); }));

    // A fresh query every visit, so no cached copy of the page is used.
    const QString query = QString::number(QRandomGenerator::global()->generateDouble(), 'f', 16);
    m_view->loadURL(QUrl(BuildSettings::contentServerBase() + QStringLiteral("vimeo/html5holder.html?") + query));
    m_readyTimer = Ticker::instance().callLater(READY_TIMEOUT_MS, this, [this] { notReadyInTime(); });
}

void VideoScreen::notReadyInTime()
{
    m_readyTimer = 0;
    Log::line(QStringLiteral("[ VideoScreen ] the player was not ready within %1 s").arg(READY_TIMEOUT_MS / 1000));
    loadFailed();
}

void VideoScreen::showPlayer()
{
    if (m_dialog)
        return; // too late: the failure is already shown
    if (m_readyTimer) {
        Ticker::instance().cancel(m_readyTimer);
        m_readyTimer = 0;
    }
    if (m_loader) {
        removeChild(m_loader);
        m_loader->deleteLater();
    }
    if (m_view && !m_view->parentItem())
        addChild(m_view);
    raiseToTop(m_home);
}

void VideoScreen::loadFailed()
{
    if (m_dialog)
        return;
    if (m_readyTimer) {
        Ticker::instance().cancel(m_readyTimer);
        m_readyTimer = 0;
    }
    if (m_loader) {
        removeChild(m_loader);
        m_loader->deleteLater();
    }
    if (m_view)
        m_view->setVisible(false);
    m_dialog = new InternetConfirm;
    m_dialog->signal.add(
        [](const QString &result) {
            StateManager::stateNamed(result == InternetConfirm::BUTTON_TWO ? QStringLiteral("VideoScreen")
                                                                            : QStringLiteral("MenuScreen"));
        },
        this);
    addChild(m_dialog);
}

void VideoScreen::purge()
{
    if (m_readyTimer)
        Ticker::instance().cancel(m_readyTimer);
    if (m_bridge)
        m_bridge->detach();
    if (m_view)
        m_view->dispose();
    if (m_dialog)
        m_dialog->signal.removeAll();
    State::purge();
}
