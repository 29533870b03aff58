/*
 * Keeps a node of the display tree and a native browser widget in step. Stage and visibility
 * changes end in updateNativeView, which places or hides the widget. Navigations come back through
 * allowNavigation, which asks the location hook first and the origin rule second; load results
 * leave as signals. A null m_native marks a disposed view, and m_surface may be used only while
 * the widget lives.
 */
#include "WebView.h"

#include "WebEngineModule.h"
#include "WebViewModule.h"
#include "platform/display/Stage.h"
#include "platform/io/Log.h"
#include "platform/io/Ticker.h"

#include <QChildEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

namespace {
QList<WebView *> &allViews()
{
    static QList<WebView *> views;
    return views;
}
// A 17th cancelled location pushes out the oldest, so a page that sends many bridge messages does
// not grow the list without end.
constexpr int CANCELLED_KEPT = 16;
}

WebView::WebView(const QRectF &viewport, QGraphicsItem *parent)
    : DisplayObject(parent), m_viewport(viewport), m_loopLevel(QThread::currentThread()->loopLevel())
{
    setName(QStringLiteral("web_view"));
    allViews().append(this);
    WebEngineModule *module = WebViewModule::load();
    if (!module)
        return;
    m_surface = module->createSurface();
    m_native = m_surface->widget();
    m_native->hide();
    m_surface->setListener({
        [this](const QUrl &url, bool isMainFrame) { return allowNavigation(url, isMainFrame); },
        [this](const QUrl &url, bool ok, int errorCode, const QString &reason) { loadFinished(url, ok, errorCode, reason); },
        // The page's own script errors, where it went wrong (the pages shown take no personal input).
        [](const QUrl &source, int line, const QString &message) {
            Log::line(QStringLiteral("[ WebView ] script error at %1:%2: %3").arg(source.path()).arg(line).arg(message.left(200)));
        },
    });
    watchKeys(m_native);
}

WebView::~WebView()
{
    allViews().removeAll(this);
    dispose();
}

QList<WebView *> WebView::instances() { return allViews(); }

bool WebView::isDisposed() const { return !m_native; }

QWidget *WebView::nativeView() const { return m_native; }

bool WebView::allowNavigation(const QUrl &url, bool isMainFrame)
{
    // Only a page at the view's origin talks to the bridge.
    if (m_hook && m_rule.isAtOrigin(m_surface->url()) && !m_hook(url)) {
        cancelled(url);
        return false;
    }
    // The exact URL the app last passed to loadURL gets through even off the origin, for instance
    // a local file opened after a web page. Whole URLs are compared, so a link onward from it must
    // satisfy the rule.
    if (m_rule.allows(url, isMainFrame) || url == m_requested)
        return true;
    Log::line(QStringLiteral("[ WebView ] Blocked a navigation of the %1 to %2 (the view stays on %3)")
                  .arg(isMainFrame ? QStringLiteral("page") : QStringLiteral("frame"), NavigationRule::originOf(url),
                       m_rule.origin()));
    cancelled(url);
    return false;
}

void WebView::cancelled(const QUrl &url)
{
    // The engine reports a cancelled navigation as a stopped or failed load; those are not the
    // page's errors.
    m_cancelled.append(url);
    if (m_cancelled.size() > CANCELLED_KEPT)
        m_cancelled.removeFirst();
}

void WebView::loadFinished(const QUrl &url, bool ok, int errorCode, const QString &reason)
{
    if (m_cancelled.contains(url))
        return;
    if (ok) {
        emit loadComplete(url);
        return;
    }
    Log::line(QStringLiteral("[ WebView ] load of %1 failed (error %2)").arg(url.path()).arg(errorCode));
    emit loadError(url, reason);
}

void WebView::setViewport(const QRectF &viewport)
{
    m_viewport = viewport;
    updateNativeView();
}

void WebView::loadURL(const QUrl &url)
{
    if (!m_native)
        return;
    // Stored before the load starts, because allowNavigation compares the resulting navigation
    // with it.
    m_requested = url;
    // Only the first URL with a host sets the origin. A file URL without one leaves it unset, and
    // the next call tries again.
    if (!m_rule.hasOrigin())
        m_rule.setOrigin(url);
    m_surface->load(url);
}

QUrl WebView::url() const
{
    if (!m_native)
        return m_requested;
    const QUrl current = m_surface->url();
    return current.isEmpty() ? m_requested : current;
}

void WebView::runJavaScript(const QString &statement)
{
    if (m_native)
        m_surface->runJavaScript(statement, {});
}

void WebView::evaluate(const QString &script, std::function<void(const QVariant &)> result)
{
    if (m_native)
        m_surface->runJavaScript(script, std::move(result));
}

void WebView::dispose()
{
    if (!m_native)
        return;
    // The local pointer outlasts the reset of the members, which makes a second dispose return at
    // once. The listener is cleared while the surface is still at hand, because its functions hold
    // this view, which may be destroyed before the widget.
    QWidget *native = m_native;
    m_surface->setListener({});
    m_hook = {};
    m_native = nullptr;
    m_surface = nullptr;
    native->hide();
    // Later: dispose may run inside one of the page's own notifications.
    deleteOutsideNestedLoops(native, m_loopLevel);
}

void WebView::deleteOutsideNestedLoops(QWidget *native, int loopLevel)
{
    // A view made at loop level 1 and disposed of at level 1 is posted for deletion now; from a
    // dialog's loop at level 2 it waits for level 1.
    if (QThread::currentThread()->loopLevel() <= loopLevel) {
        native->deleteLater();
        return;
    }
    // A deletion posted inside a nested loop would run inside it, under the feet of whatever
    // started that loop. Looked at again every frame until that loop is over.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(&Ticker::instance(), &Ticker::frame, native, [native, loopLevel, watch] {
        if (QThread::currentThread()->loopLevel() > loopLevel)
            return;
        // Without this, each further frame before the deletion would call deleteLater again. The
        // handle is shared because it is filled in only after the lambda has been made.
        QObject::disconnect(*watch);
        native->deleteLater();
    });
}

bool WebView::isShown() const { return m_native && isOnStage() && isVisible(); }

QVariant WebView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = DisplayObject::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        updateNativeView();
    return result;
}

void WebView::onAddedToStage()
{
    // The parent comes first: updateNativeView hides a widget whose parent is no graphics view.
    attachToHost();
    updateNativeView();
}

void WebView::onRemovedFromStage() { updateNativeView(); }

void WebView::attachToHost()
{
    if (!m_native || !scene() || scene()->views().isEmpty())
        return;
    QGraphicsView *host = scene()->views().constFirst();
    if (m_native->parentWidget() != host)
        m_native->setParent(host);
}

void WebView::updateNativeView()
{
    if (!m_native)
        return;
    auto *graphicsView = qobject_cast<QGraphicsView *>(m_native->parentWidget());
    if (!isShown() || !graphicsView) {
        m_native->hide();
        return;
    }
    // mapFromScene answers in the viewport's coordinates, but the widget is a child of the
    // graphics view itself. With a frame one pixel wide, viewport point (0,0) lands at (1,1) in
    // the view.
    const QPoint topLeft = graphicsView->viewport()->mapTo(graphicsView, graphicsView->mapFromScene(m_viewport.topLeft()));
    m_native->setGeometry(QRect(topLeft, m_viewport.size().toSize()));
    m_native->show();
    m_native->raise();
}

void WebView::watchKeys(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watchKeys(child);
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Keys go to whichever inner widget has the focus, so each one added later is watched too.
        // Installing the filter twice on an object does not call it twice.
        if (QObject *child = static_cast<QChildEvent *>(event)->child())
            watchKeys(child);
    } else if (event->type() == QEvent::KeyPress) {
        // The device's back key leaves the screen even while the page has the focus.
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *stage = qobject_cast<Stage *>(scene());
        if (stage && (key == Qt::Key_Escape || key == Qt::Key_Back)) {
            stage->keyPress(key);
            return true;
        }
    }
    return DisplayObject::eventFilter(watched, event);
}
