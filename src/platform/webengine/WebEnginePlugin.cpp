/*
 * Gives each caller a new surface, owned by its own widget.
 */
#include "WebEnginePlugin.h"

#include "EngineSurface.h"

WebEngineSurface *WebEnginePlugin::createSurface() { return new EngineSurface; }
