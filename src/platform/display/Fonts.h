#pragma once

#include <QString>

// The app's one font for text fields, Comic Neue, is built into the app. Registering it also
// makes "GoodDog Plain" (the family the race overlay asks for) resolve to it. Call once at
// start, before any text field is built; later calls do nothing.
namespace Fonts {
void registerEmbeddedFonts();
inline const QString FAMILY = QStringLiteral("Comic Neue");
}
