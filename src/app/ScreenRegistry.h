#pragma once

#include "core/ScreenClass.h"

#include <QList>

// Every screen the screen manager knows, in registration order. The one list in the app.
namespace ScreenRegistry {
QList<ScreenClass> screens();
}
