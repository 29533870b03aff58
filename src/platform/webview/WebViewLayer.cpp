/*
 * Puts off loading the engine until the stage's first view has painted, then calls back. prepare
 * reaches loadThen either at once or from the view's painted signal, and loadThen moves the load
 * itself to a later turn through the Ticker. filePaths serves both the pages and the bridge's
 * check of local links.
 */
#include "WebViewLayer.h"

#include "WebViewModule.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/io/Log.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace {
// The slash at the end marks a folder: a.html resolved against www/ is www/a.html, while against
// www it would take its place.
QString folderUrl(const QString &path) { return QUrl::fromLocalFile(QDir(path).absolutePath() + QLatin1Char('/')).toString(); }

void loadThen(QObject *context, const std::function<void()> &ready)
{
    Ticker::instance().callLater(0, context, [ready] {
        if (WebViewModule::load())
            ready();
        else
            Log::line(QStringLiteral("[ WebViewLayer ] No web engine: the web view stays away"));
    });
}
}

void WebViewLayer::prepare(Stage *stage, QObject *context, std::function<void()> ready)
{
    QDir().mkpath(Storage::privateFile(QStringLiteral("www")));
    StageView *view = stage && !stage->views().isEmpty() ? qobject_cast<StageView *>(stage->views().constFirst()) : nullptr;
    // A hidden view may never paint, and a loaded engine leaves no pause to cover, so neither
    // waits.
    if (WebViewModule::isLoaded() || !view || !view->isVisible()) {
        loadThen(context, ready);
        return;
    }
    // Loading the engine holds the thread: the screen's picture is painted first.
    QObject::connect(view, &StageView::painted, context, [context, ready] { loadThen(context, ready); },
                     Qt::SingleShotConnection);
    // Asks for a repaint, as a still screen might not paint by itself.
    view->viewport()->update();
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
