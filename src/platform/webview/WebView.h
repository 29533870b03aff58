#pragma once

#include "NavigationRule.h"
#include "platform/display/DisplayObject.h"

#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;
class WebEngineSurface;

// An embedded web view: the web engine's native widget laid over the stage's graphics view,
// so it is drawn above every display node. The node stands for it in the display tree: the
// view is shown only while the node is on the stage and visible, at the node's viewport
// rectangle (stage pixels). The page loads whether it is shown or not. The engine comes from
// the web-view module (WebViewModule), loaded by the first view if the layer has not loaded it
// already; without the module the view is born disposed.
//
// The view stays at the origin of the first page it is told to load (NavigationRule): every
// other navigation of the page or its frames is blocked, with a diagnostic line, except the
// pages the app itself loads. The location hook (the bridge) hears only the navigations of a
// page at that origin.
class WebView : public DisplayObject
{
    Q_OBJECT
public:
    explicit WebView(const QRectF &viewport, QGraphicsItem *parent = nullptr);
    ~WebView() override;

    QRectF viewport() const { return m_viewport; }
    void setViewport(const QRectF &viewport);

    void loadURL(const QUrl &url);
    // The location the page was last told to load or has navigated to.
    QUrl url() const;
    // Runs one statement in the page's script; the result is not waited for.
    void runJavaScript(const QString &statement);
    // Runs a script and hands its value to result on a later turn (for tests and tools).
    void evaluate(const QString &script, std::function<void(const QVariant &)> result);
    // Closes the page and drops the native view; nothing is reported afterwards. The native
    // view is deleted once no event loop runs inside the one the view was made in (a dialog's
    // loop would still be using it).
    void dispose();
    bool isDisposed() const;

    // Asked before each navigation of the page at the view's origin; returning false cancels it.
    using LocationHook = std::function<bool(const QUrl &url)>;
    void setLocationHook(LocationHook hook) { m_hook = std::move(hook); }

    // Whether the native view is on screen now.
    bool isShown() const;
    // The web views that exist (for the automation channel's report of the screen).
    static QList<WebView *> instances();
    // The native widget (tests check where it is and send it keys).
    QWidget *nativeView() const;

signals:
    void loadComplete(const QUrl &url);
    void loadError(const QUrl &url, const QString &reason);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowNavigation(const QUrl &url, bool isMainFrame);
    void cancelled(const QUrl &url);
    static void deleteOutsideNestedLoops(QWidget *native, int loopLevel);
    void loadFinished(const QUrl &url, bool ok, int errorCode, const QString &reason);
    void attachToHost();
    void updateNativeView();
    void watchKeys(QObject *object);

    QRectF m_viewport;
    // The surface lives as long as its native widget.
    QPointer<QWidget> m_native;
    WebEngineSurface *m_surface = nullptr;
    LocationHook m_hook;
    QUrl m_requested;
    QList<QUrl> m_cancelled;
    NavigationRule m_rule;
    int m_loopLevel = 0;
};
