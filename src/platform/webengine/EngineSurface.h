#pragma once

#include "platform/webview/WebEngineModule.h"

#include <QObject>
#include <QPointer>

class QWebEngineView;
class WebPage;

// A web-engine view with its page: the surface the app's web view shows. It hangs from its
// native widget, so it goes when the widget goes.
class EngineSurface : public QObject, public WebEngineSurface
{
    Q_OBJECT
public:
    EngineSurface();

    QWidget *widget() override;
    void setListener(Listener listener) override;
    void load(const QUrl &url) override;
    QUrl url() const override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> result) override;

private:
    QWebEngineView *m_view;
    QPointer<WebPage> m_page;
    Listener m_listener;
};
