#pragma once

#include <QWebEnginePage>
#include <functional>

// A web page that asks its owner before every navigation of its frames; the owner may cancel
// it (the bridge takes its messages out of the locations it cancels). Errors in the page's own
// script go to the owner too. It shows no dialogs: a dialog's event loop would run the app's
// events (a screen change that disposes of the page) under the page's feet. alert() is
// dismissed, confirm() answered false, prompt() answered with an empty text and a file chooser
// with no file, each at once.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // Returns false to cancel the navigation to that location.
    using NavigationHook = std::function<bool(const QUrl &url, bool isMainFrame)>;
    using ScriptErrorHook = std::function<void(const QUrl &source, int line, const QString &message)>;

    explicit WebPage(QObject *parent = nullptr);
    void setNavigationHook(NavigationHook hook) { m_hook = std::move(hook); }
    void setScriptErrorHook(ScriptErrorHook hook) { m_scriptError = std::move(hook); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    NavigationHook m_hook;
    ScriptErrorHook m_scriptError;
};
