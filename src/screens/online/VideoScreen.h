#pragma once

#include "core/State.h"

#include <QPointer>

class Clip;
class InternetConfirm;
class WebView;
class WebViewBridge;

// Plays one online video: the server's player page in a web view over the whole screen,
// told through the message bridge which video to play. The loading overlay, with the home
// button above it, stays until the page says its player is ready; the home button stays
// above the page too (NativeOverlay); a page that reports an
// error, or is not ready within READY_TIMEOUT_MS, gives the no-connection dialog instead.
class VideoScreen : public State
{
    Q_OBJECT
public:
    // The link of the video to play; the video list sets it before switching here.
    static inline QString video_url;
    // How long the page may take, from its load on, to say its player is ready: a video whose
    // media never comes (gone, or a stalled server) must not leave the overlay up for ever.
    static constexpr int READY_TIMEOUT_MS = 15000;

    VideoScreen();
    ~VideoScreen() override;
    void onReady() override;
    void purge() override;

    WebView *webView() const;
    WebViewBridge *bridge() const;

private:
    void layerReady();
    void showPlayer();
    void loadFailed();
    void notReadyInTime();

    QPointer<Clip> m_loader;
    QPointer<Clip> m_home;
    QPointer<WebView> m_view;
    QPointer<WebViewBridge> m_bridge;
    QPointer<InternetConfirm> m_dialog;
    int m_readyTimer = 0;
};
