#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;

// One page of the web engine in its own native widget: what the web view needs of the engine.
// The page shows no JavaScript dialogs (nor a file chooser): it answers them itself, so it
// never runs an event loop of its own inside the app's.
// The engine lives in a module loaded on first use (WebViewModule), so nothing outside it
// includes a web-engine header.
class WebEngineSurface
{
public:
    struct Listener
    {
        // Asked before each navigation of the page or of one of its frames (isMainFrame false);
        // false cancels it.
        std::function<bool(const QUrl &url, bool isMainFrame)> navigation;
        // A load has ended: succeeded, or failed with the engine's error code and reason.
        std::function<void(const QUrl &url, bool ok, int errorCode, const QString &reason)> loadFinished;
        // An error in the page's own script: the script's location, line and message.
        std::function<void(const QUrl &source, int line, const QString &message)> scriptError;
    };

    virtual ~WebEngineSurface() = default;
    // The native widget; it owns the surface (deleting the widget deletes the surface).
    virtual QWidget *widget() = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // Runs a script in the page; result, when given, receives its value on a later turn.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> result) = 0;
};

// The module's entry: makes surfaces.
class WebEngineModule
{
public:
    virtual ~WebEngineModule() = default;
    virtual WebEngineSurface *createSurface() = 0;
};

#define BRAMBLE_WEB_ENGINE_MODULE_IID "org.bramble.WebEngineModule/1.1"
Q_DECLARE_INTERFACE(WebEngineModule, BRAMBLE_WEB_ENGINE_MODULE_IID)
