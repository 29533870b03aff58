/*
 * Finds the web engine plugin, tells callers whether it can be used and loads it at most once per
 * run. The outcome sits in two file-local variables, loadState and module: load() writes them, the
 * other functions only read them. Until load() has been tried, isAvailable() judges by the plugin
 * file's metadata; after that the recorded outcome decides, so a file that looked right but failed
 * to load counts as unavailable.
 */
#include "WebViewModule.h"

#include "WebEngineModule.h"
#include "platform/gl/SharedGlContext.h"
#include "platform/io/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace {

const QString FILE_NAME = QStringLiteral("bramble_webengine.so");

enum class LoadState { NotTried, Loaded, Failed };
LoadState loadState = LoadState::NotTried;
WebEngineModule *module = nullptr;

bool switchedOff() { return qEnvironmentVariable("BRAMBLE_NO_WEBVIEW") == QLatin1String("1"); }

} // namespace

QString WebViewModule::path()
{
    // Beside the program, then where an install puts it (bin/../lib/bramble/plugins), then the build's.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList folders = {exeDir + QStringLiteral("/plugins"),
                                 exeDir + QStringLiteral("/" BRAMBLE_APP_PLUGINS_FROM_BIN),
                                 QStringLiteral(BRAMBLE_BUILD_APP_DIR "/plugins")};
    // The first folder that holds the file wins, so a copy beside the program hides an installed
    // or built one.
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder).filePath(FILE_NAME));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool WebViewModule::isLoaded() { return loadState == LoadState::Loaded; }

bool WebViewModule::isAvailable()
{
    if (switchedOff())
        return false;
    if (loadState != LoadState::NotTried)
        return loadState == LoadState::Loaded;
    // Reading the module's declaration does not load it.
    static const bool declared = [] {
        // Worked out once and kept: a file that appears later goes unnoticed here, though load()
        // searches again.
        const QString file = path();
        if (file.isEmpty())
            return false;
        return QPluginLoader(file).metaData().value(QLatin1String("IID")).toString()
               == QLatin1String(BRAMBLE_WEB_ENGINE_MODULE_IID);
    }();
    return declared;
}

WebEngineModule *WebViewModule::load()
{
    if (loadState != LoadState::NotTried || switchedOff())
        return module;
    // Set before the steps that can fail, so each early return leaves Failed behind and later
    // calls return null at once.
    loadState = LoadState::Failed;
    const QString file = path();
    if (file.isEmpty()) {
        Log::line(QStringLiteral("[ WebViewModule ] No web-view module beside the app: no web view on this device"));
        return nullptr;
    }
    // The engine's pages share textures with the window's contexts through the global one.
    SharedGlContext::ensure();
    // The instance outlives this local loader, because destroying a QPluginLoader does not unload
    // its library.
    QPluginLoader loader(file);
    module = qobject_cast<WebEngineModule *>(loader.instance());
    if (!module) {
        Log::line(QStringLiteral("[ WebViewModule ] The web-view module did not load: ") + loader.errorString());
        return nullptr;
    }
    loadState = LoadState::Loaded;
    return module;
}
