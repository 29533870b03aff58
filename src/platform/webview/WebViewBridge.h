#pragma once

#include "platform/io/BridgeMessage.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class WebView;

// The app's side of the message bridge with a page in a web view. The app calls the page's
// bridge object (`BrambleBridge.doCall('<payload>')`); the page answers by navigating to
// <prefix>[SWVData]<payload>, which the bridge cancels and reads. Handlers are registered by
// name; a handler's non-empty result goes back to the page when the message asks for it.
// Anything the bridge cannot read, or a name without a handler, is dropped.
class WebViewBridge : public QObject
{
    Q_OBJECT
public:
    static inline const QString PAGE_OBJECT = QStringLiteral("BrambleBridge");
    static inline const QString DEVICE_READY = QStringLiteral("___onDeviceReady");
    static inline const QString DOM_READY = QStringLiteral("___onDomReady");
    static inline const QString GET_FILE_PATHS = QStringLiteral("___getFilePaths");

    // An undefined or null result, or an empty text, means "nothing to reply".
    using Handler = std::function<QJsonValue(const QJsonArray &arguments)>;
    using ReplyHandler = std::function<void(const QJsonArray &arguments)>;

    // The prefix of this device's message locations: "about:" on iPhone-family devices,
    // "tuoba:" elsewhere.
    static QString platformPrefix();

    explicit WebViewBridge(WebView *view, QObject *parent = nullptr, const QString &prefix = platformPrefix());
    ~WebViewBridge() override;

    QString prefix() const { return m_prefix; }

    void registerHandler(const QString &name, Handler handler);
    void removeHandler(const QString &name);
    // Sends a message to the page; with a reply handler the page's answer comes back to it.
    void send(const QString &method, const QJsonArray &arguments = {}, ReplyHandler reply = {});
    // The statement that delivers a message to the page.
    static QString callStatement(const BridgeMessage &message);

    // Reads a location the page is about to navigate to; true when the bridge took it over
    // (the navigation is then cancelled).
    bool takeLocation(const QString &location);
    // The local web file an "applink:" (the app's working copy) or "doclink:" (the user's
    // documents) location names, the marker being the location's scheme; an invalid URL for
    // one that leads out of its folder, none for any other location.
    static std::optional<QUrl> localFileOf(const QString &location);

    // Stops listening to the view; later locations are not read.
    void detach();

signals:
    void deviceReady();
    // Every statement the bridge runs in the page, as it runs it.
    void statementSent(const QString &statement);

private:
    void receive(const BridgeMessage &message);
    void run(const QString &statement);

    QPointer<WebView> m_view;
    QString m_prefix;
    QMap<QString, Handler> m_handlers;
    QMap<QString, ReplyHandler> m_replies;
    bool m_detached = false;
};
