/*
 * Turns locations the page tries to visit into app calls, and app calls into script statements for
 * the page. takeLocation sorts a location: a bridge message goes to receive, an applink: or
 * doclink: file is loaded in the view, anything else is left to the view's own rule. Outgoing
 * messages, from send and the answers from receive alike, pass through run. After detach, which is
 * final, nothing more is read or run.
 */
#include "WebViewBridge.h"

#include "platform/io/Log.h"
#include "WebView.h"
#include "WebViewLayer.h"

#include <QJsonObject>
#include <QSysInfo>
#include <QUrl>

namespace {
// The number 0, false and an empty array do count as results and are sent back.
bool isEmptyResult(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty());
}

}

std::optional<QUrl> WebViewBridge::localFileOf(const QString &location)
{
    // Only as the location's scheme: an ordinary link whose query or path holds "doclink:"
    // is an ordinary link.
    const std::pair<const char *, const char *> links[] = {{"applink:", "rootPath"}, {"doclink:", "docsPath"}};
    for (const auto &[marker, root] : links) {
        if (!location.startsWith(QLatin1String(marker), Qt::CaseInsensitive))
            continue;
        QString rest = QUrl::fromPercentEncoding(location.mid(qsizetype(qstrlen(marker))).toUtf8());
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        const QUrl base(WebViewLayer::filePaths().value(QLatin1String(root)).toString());
        // Resolving folds the .. segments, so the prefix test sees the final path. With base
        // /d/www/, ../www2/x gives /d/www2/x and is refused; the slash that ends base is what
        // tells www from www2.
        const QUrl target = base.resolved(QUrl(rest, QUrl::StrictMode));
        // Only files under that folder.
        if (!target.isLocalFile() || !target.toLocalFile().startsWith(base.toLocalFile()))
            return QUrl();
        return target;
    }
    return std::nullopt;
}

QString WebViewBridge::platformPrefix()
{
    const bool iPhoneFamily = QSysInfo::productType() == QLatin1String("ios")
                              || QSysInfo::prettyProductName().contains(QLatin1String("iPhone"));
    return iPhoneFamily ? QStringLiteral("about:") : QStringLiteral("tuoba:");
}

WebViewBridge::WebViewBridge(WebView *view, QObject *parent, const QString &prefix)
    : QObject(parent), m_view(view), m_prefix(prefix)
{
    if (m_view)
        m_view->setLocationHook([this](const QUrl &url) { return !takeLocation(url.toString(QUrl::FullyEncoded)); });
    registerHandler(DOM_READY, [](const QJsonArray &) { return QJsonValue(); });
    registerHandler(GET_FILE_PATHS, [](const QJsonArray &) { return QJsonValue(WebViewLayer::filePaths()); });
    registerHandler(DEVICE_READY, [this](const QJsonArray &) {
        emit deviceReady();
        return QJsonValue();
    });
}

WebViewBridge::~WebViewBridge() { detach(); }

void WebViewBridge::detach()
{
    // The hook holds this bridge, so it must leave the view before the bridge is destroyed.
    if (m_view)
        m_view->setLocationHook({});
    m_view = nullptr;
    m_detached = true;
    m_handlers.clear();
    m_replies.clear();
}

void WebViewBridge::registerHandler(const QString &name, Handler handler) { m_handlers.insert(name, std::move(handler)); }

void WebViewBridge::removeHandler(const QString &name) { m_handlers.remove(name); }

QString WebViewBridge::callStatement(const BridgeMessage &message)
{
    // The payload's alphabet has no quote or backslash, so it is safe inside the quotes.
    return PAGE_OBJECT + QStringLiteral(".doCall('") + message.toPayload() + QStringLiteral("');");
}

void WebViewBridge::send(const QString &method, const QJsonArray &arguments, ReplyHandler reply)
{
    BridgeMessage message;
    message.method = method;
    message.arguments = arguments;
    if (reply) {
        // Replies are matched by method name, so one handler is kept per method: a second send of
        // the same method with a reply handler replaces the first.
        message.callBack = BridgeMessage::METHOD_MARKER + method;
        m_replies.insert(message.callBack, std::move(reply));
    }
    run(callStatement(message));
}

void WebViewBridge::run(const QString &statement)
{
    if (m_detached)
        return;
    emit statementSent(statement);
    if (m_view)
        m_view->runJavaScript(statement);
}

bool WebViewBridge::takeLocation(const QString &location)
{
    if (m_detached)
        return false;
    if (const std::optional<QString> payload = BridgeMessage::payloadOfLocation(location, m_prefix)) {
        if (const std::optional<BridgeMessage> message = BridgeMessage::fromPayload(*payload))
            receive(*message);
        else
            Log::line(QStringLiteral("[ WebViewBridge ] dropped a message it could not read"));
        return true;
    }
    if (const std::optional<QUrl> local = localFileOf(location)) {
        // loadURL makes this the requested page, so the view lets it through although it lies off
        // the origin. An invalid file loads nothing, but the link is still cancelled.
        if (m_view && local->isValid())
            m_view->loadURL(*local);
        return true;
    }
    return false;
}

void WebViewBridge::receive(const BridgeMessage &message)
{
    if (message.isReply()) {
        const auto reply = m_replies.constFind(message.method);
        if (reply != m_replies.constEnd())
            (*reply)(message.arguments);
        return;
    }
    const auto found = m_handlers.constFind(message.method);
    if (found == m_handlers.constEnd()) {
        Log::line(QStringLiteral("[ WebViewBridge ] no handler for '%1'").arg(message.method.left(80)));
        return;
    }
    // A copy: the handler may remove itself or the bridge's other handlers.
    const Handler handler = *found;
    const QString callBack = message.callBack;
    QPointer<WebViewBridge> alive(this);
    const QJsonValue result = handler(message.arguments);
    // The handler may have deleted the bridge, so alive is tested before run touches a member.
    if (!alive || callBack.isEmpty() || isEmptyResult(result))
        return;
    BridgeMessage answer;
    // The page's callback name becomes the answer's method, and the result its only argument: 5 is
    // sent as [5].
    answer.method = callBack;
    answer.arguments = QJsonArray{result};
    run(callStatement(answer));
}
