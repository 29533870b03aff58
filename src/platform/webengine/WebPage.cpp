#include "WebPage.h"

#include <QWebEngineSettings>

WebPage::WebPage(QObject *parent) : QWebEnginePage(parent)
{
    // Custom-scheme locations (the bridge's messages) reach acceptNavigationRequest only when
    // the engine lets unknown schemes through.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    // The player starts its video when the app tells it to, not on a touch in the page.
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_hook && !m_hook(url, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void WebPage::javaScriptAlert(const QUrl &, const QString &) {}

bool WebPage::javaScriptConfirm(const QUrl &, const QString &) { return false; }

bool WebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *result)
{
    if (result)
        result->clear();
    return true;
}

QStringList WebPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) { return {}; }

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                       const QString &sourceID)
{
    if (level == ErrorMessageLevel && m_scriptError)
        m_scriptError(QUrl(sourceID), lineNumber, message);
}
