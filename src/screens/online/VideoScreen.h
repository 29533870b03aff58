#pragma once

#include "core/State.h"

#include <QPointer>

class Clip;
class InternetConfirm;
class WebView;
class WebViewBridge;

// Plays one online video: the server's player page in a web view over the whole screen,
// told through the message bridge which video to play. The loading overlay, with the home
// button above it, stays until the page says its player is ready.
class VideoScreen : public State
{
    Q_OBJECT
public:
    // The link of the video to play; the video list sets it before switching here.
    static inline QString video_url;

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

    QPointer<Clip> m_loader;
    QPointer<Clip> m_home;
    QPointer<WebView> m_view;
    QPointer<WebViewBridge> m_bridge;
    QPointer<InternetConfirm> m_dialog;
};
