#pragma once

#include <QString>

class WebEngineModule;

// The web engine as a module, loaded the first time a web view is needed: linking it into the
// app would make every start pay for it. The module is looked for in plugins/ beside the
// program, then in the build folder's plugins/.
namespace WebViewModule {
// Whether the device offers the web view: the module has loaded, or (before its first load)
// its file is there and declares the module's interface. BRAMBLE_NO_WEBVIEW=1 stands in for a
// device without one.
bool isAvailable();
// Loads the module (and the engine with it) the first time; null when it cannot be loaded.
// Holds the thread for a moment on the first call.
WebEngineModule *load();
bool isLoaded();
// The module's file, or empty when none is found.
QString path();
}
