#include "WebViewLayer.h"

#include "platform/display/Stage.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QUrl>

namespace {
QString folderUrl(const QString &path) { return QUrl::fromLocalFile(QDir(path).absolutePath() + QLatin1Char('/')).toString(); }
}

void WebViewLayer::prepare(Stage *stage, QObject *context, std::function<void()> ready)
{
    Q_UNUSED(stage);
    QDir().mkpath(Storage::privateFile(QStringLiteral("www")));
    Ticker::instance().callLater(0, context, std::move(ready));
}

QJsonObject WebViewLayer::filePaths()
{
    return {
        {QStringLiteral("rootPath"), folderUrl(Storage::privateFile(QStringLiteral("www")))},
        {QStringLiteral("sourcePath"), folderUrl(Storage::appFile(QStringLiteral("www")))},
        {QStringLiteral("docsPath"), folderUrl(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))},
        {QStringLiteral("extensions"), QJsonArray{QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("css"),
                                                  QStringLiteral("js")}},
    };
}
