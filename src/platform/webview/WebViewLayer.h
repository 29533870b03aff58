#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

class Stage;

// The web-view layer of the device: made ready once per stage before a web view is created.
// The first preparation loads the web engine (WebViewModule), after the stage has painted the
// screen that asked, so the screen's own picture (a loading overlay) is up while it loads. It
// keeps a working folder for the app's local web files in the storage folder; the pages may
// ask where those files are.
namespace WebViewLayer {
// Calls ready on a later turn of the app's thread (unless context is gone by then), once the
// engine is loaded; never when it cannot be loaded.
void prepare(Stage *stage, QObject *context, std::function<void()> ready);
// rootPath (working copy in storage), sourcePath (shipped files), docsPath (the user's
// documents), extensions: the file kinds the local web files use.
QJsonObject filePaths();
}
