// The locations a page navigates to, as the web-view bridge reads them, on any text (no web
// engine: the bridge has no view). A message read once reads the same after the app writes it
// again; every statement the bridge runs holds only the payload's alphabet inside its quotes,
// so page text never becomes script; a local link never leads out of its folder. Also: the
// bridge's own Base64 reader takes back whatever the standard encoder wrote. A local link is
// one only by its scheme, and the view's navigation rule lets nothing leave the player's origin.
#include "platform/io/BridgeMessage.h"
#include "platform/webview/NavigationRule.h"
#include "platform/webview/WebViewBridge.h"
#include "platform/webview/WebViewLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const QString PREFIX = QStringLiteral("tuoba:");

bool insideFolder(const QUrl &target, const QString &folderUrl)
{
    const QString folder = QUrl(folderUrl).toLocalFile();
    // The folder itself counts as inside.
    return !folder.isEmpty() && (QDir::cleanPath(target.toLocalFile()) + QLatin1Char('/')).startsWith(folder);
}

WebViewBridge &bridge()
{
    static int argc = 1;
    static char name[] = "fuzz_bridge";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir storage;
    static WebViewBridge *bridge = [] {
        qputenv("BRAMBLE_STORAGE", storage.path().toUtf8());
        qputenv("BRAMBLE_APP_DIR", storage.path().toUtf8());
        auto *b = new WebViewBridge(nullptr, nullptr, PREFIX);
        // What the player's handlers do with their arguments: answer with the first one.
        b->registerHandler(QStringLiteral("echo"),
                           [](const QJsonArray &arguments) { return arguments.isEmpty() ? QJsonValue() : arguments.first(); });
        b->send(QStringLiteral("page_time"), {}, [](const QJsonArray &) {});
        static const QRegularExpression statement(QStringLiteral("\\ABrambleBridge\\.doCall\\('[A-Za-z0-9+/=]*'\\);\\z"));
        QObject::connect(b, &WebViewBridge::statementSent, [](const QString &text) {
            if (!statement.match(text).hasMatch())
                std::abort();
        });
        return b;
    }();
    return *bridge;
}
} // namespace

// Only the fuzzer calls this: the bridge's diagnostic lines would slow it down.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WebViewBridge &b = bridge();
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    if (BridgeMessage::decodeBase64(QString::fromLatin1(raw.toBase64())) != raw)
        std::abort();

    const QString location = QString::fromUtf8(raw);
    if (const std::optional<QString> payload = BridgeMessage::payloadOfLocation(location, PREFIX)) {
        if (const std::optional<BridgeMessage> message = BridgeMessage::fromPayload(*payload)) {
            const std::optional<BridgeMessage> again = BridgeMessage::fromPayload(message->toPayload());
            if (!again || again->method != message->method || again->arguments != message->arguments
                || again->callBack != message->callBack)
                std::abort();
        }
    }
    if (const std::optional<QUrl> local = WebViewBridge::localFileOf(location); local && local->isValid()) {
        const QJsonObject folders = WebViewLayer::filePaths();
        if (!local->isLocalFile()
            || !(insideFolder(*local, folders.value(QStringLiteral("rootPath")).toString())
                 || insideFolder(*local, folders.value(QStringLiteral("docsPath")).toString())))
            std::abort();
    }
    // A local link is one only by its scheme.
    if (WebViewBridge::localFileOf(location) && !location.startsWith(QLatin1String("applink:"), Qt::CaseInsensitive)
        && !location.startsWith(QLatin1String("doclink:"), Qt::CaseInsensitive))
        std::abort();
    // The view goes nowhere but the player's origin (and empty frames).
    static const NavigationRule rule(QUrl(QStringLiteral("http://127.0.0.1:8080/app/vimeo/html5holder.html")));
    const QUrl url(location);
    for (const bool mainFrame : {true, false}) {
        if (!rule.allows(url, mainFrame))
            continue;
        const bool emptyFrame = !mainFrame && url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0;
        if (!emptyFrame && (url.host() != QLatin1String("127.0.0.1") || url.port(80) != 8080
                            || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0))
            std::abort();
    }
    b.takeLocation(location);
    return 0;
}
