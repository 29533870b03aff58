#pragma once

#include "platform/webview/WebEngineModule.h"

#include <QObject>

// The web-engine module's entry, found by WebViewModule.
class WebEnginePlugin : public QObject, public WebEngineModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BRAMBLE_WEB_ENGINE_MODULE_IID)
    Q_INTERFACES(WebEngineModule)
public:
    WebEngineSurface *createSurface() override;
};
