/*
 * Joins a web-engine view and its page to the listener held in m_listener. The page's hooks and
 * its load signal read that field at the moment they fire, so a listener may be set or replaced at
 * any time after construction; an empty one mutes the reports and lets navigations through.
 */
#include "EngineSurface.h"

#include "WebPage.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

EngineSurface::EngineSurface() : m_view(new QWebEngineView)
{
    setParent(m_view);
    m_view->hide();
    // No menu that could lead out of the page (back, reload, view source).
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_page = new WebPage(m_view);
    m_view->setPage(m_page);
    m_page->setNavigationHook([this](const QUrl &url, bool isMainFrame) {
        return !m_listener.navigation || m_listener.navigation(url, isMainFrame);
    });
    m_page->setScriptErrorHook([this](const QUrl &source, int line, const QString &message) {
        if (m_listener.scriptError)
            m_listener.scriptError(source, line, message);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (!m_listener.loadFinished)
            return;
        // Only the two final outcomes are passed on; a started or stopped load calls nothing.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            m_listener.loadFinished(info.url(), true, 0, {});
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            m_listener.loadFinished(info.url(), false, info.errorCode(), info.errorString());
    });
}

QWidget *EngineSurface::widget() { return m_view; }

void EngineSurface::setListener(Listener listener) { m_listener = std::move(listener); }

void EngineSurface::load(const QUrl &url)
{
    // m_page is a QPointer because the view owns the page, which may go first; the call then does
    // nothing.
    if (m_page)
        m_page->load(url);
}

QUrl EngineSurface::url() const { return m_page ? m_page->url() : QUrl(); }

void EngineSurface::runJavaScript(const QString &script, std::function<void(const QVariant &)> result)
{
    if (!m_page)
        return;
    if (result)
        m_page->runJavaScript(script, [result = std::move(result)](const QVariant &value) { result(value); });
    else
        m_page->runJavaScript(script);
}
