#include "WebView.h"

#include "platform/io/Log.h"
#include "platform/display/Stage.h"
#include "WebPage.h"

#include <QChildEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

namespace {
QList<WebView *> &allViews()
{
    static QList<WebView *> views;
    return views;
}
constexpr int CANCELLED_KEPT = 16;
}

WebView::WebView(const QRectF &viewport, QGraphicsItem *parent) : DisplayObject(parent), m_viewport(viewport)
{
    setName(QStringLiteral("web_view"));
    allViews().append(this);
    m_view = new QWebEngineView;
    m_view->hide();
    // No menu that could lead out of the page (back, reload, view source).
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_page = new WebPage(m_view);
    m_view->setPage(m_page);
    m_page->setNavigationHook([this](const QUrl &url) {
        if (!m_hook || m_hook(url))
            return true;
        // The engine reports a cancelled navigation as a stopped or failed load; those are
        // not the page's errors.
        m_cancelled.append(url);
        if (m_cancelled.size() > CANCELLED_KEPT)
            m_cancelled.removeFirst();
        return false;
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (m_cancelled.contains(info.url()))
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            emit loadComplete(info.url());
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            Log::line(QStringLiteral("[ WebView ] load of %1 failed (error %2)").arg(info.url().path()).arg(info.errorCode()));
            emit loadError(info.url(), info.errorString());
        }
    });
    watchKeys(m_view);
}

WebView::~WebView()
{
    allViews().removeAll(this);
    dispose();
}

QList<WebView *> WebView::instances() { return allViews(); }

void WebView::setViewport(const QRectF &viewport)
{
    m_viewport = viewport;
    updateNativeView();
}

void WebView::loadURL(const QUrl &url)
{
    if (!m_page)
        return;
    m_requested = url;
    m_page->load(url);
}

QUrl WebView::url() const
{
    if (!m_page)
        return m_requested;
    const QUrl current = m_page->url();
    return current.isEmpty() ? m_requested : current;
}

void WebView::runJavaScript(const QString &statement)
{
    if (m_page)
        m_page->runJavaScript(statement);
}

void WebView::dispose()
{
    if (!m_view)
        return;
    QWebEngineView *view = m_view;
    if (m_page) {
        m_page->setNavigationHook({});
        disconnect(m_page, nullptr, this, nullptr);
    }
    m_hook = {};
    m_view = nullptr;
    m_page = nullptr;
    view->hide();
    // Later: dispose may run inside one of the page's own notifications.
    view->deleteLater();
}

bool WebView::isShown() const { return m_view && isOnStage() && isVisible(); }

QVariant WebView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = DisplayObject::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        updateNativeView();
    return result;
}

void WebView::onAddedToStage()
{
    attachToHost();
    updateNativeView();
}

void WebView::onRemovedFromStage() { updateNativeView(); }

void WebView::attachToHost()
{
    if (!m_view || !scene() || scene()->views().isEmpty())
        return;
    QGraphicsView *host = scene()->views().constFirst();
    if (m_view->parentWidget() != host)
        m_view->setParent(host);
}

void WebView::updateNativeView()
{
    if (!m_view)
        return;
    QWidget *host = m_view->parentWidget();
    auto *graphicsView = qobject_cast<QGraphicsView *>(host);
    if (!isShown() || !graphicsView) {
        m_view->hide();
        return;
    }
    const QPoint topLeft = graphicsView->viewport()->mapTo(graphicsView, graphicsView->mapFromScene(m_viewport.topLeft()));
    m_view->setGeometry(QRect(topLeft, m_viewport.size().toSize()));
    m_view->show();
    m_view->raise();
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
