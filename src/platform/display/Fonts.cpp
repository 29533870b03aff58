/*
 * Loads the two bundled font files into Qt's font database once per run, logging one that fails
 * and carrying on.
 */
#include "Fonts.h"

#include "platform/io/Log.h"

#include <QFont>
#include <QFontDatabase>

void Fonts::registerEmbeddedFonts()
{
    static bool done = false;
    if (done)
        return;
    // Set before loading, so a later call does not retry a file that failed.
    done = true;
    for (const char *file : {":/fonts/ComicNeue-Regular.otf", ":/fonts/ComicNeue-Bold.otf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            Log::line(QStringLiteral("[ Fonts ] Cannot register ") + QString::fromLatin1(file));
    }
    QFont::insertSubstitution(QStringLiteral("GoodDog Plain"), FAMILY);
}
