#include "RatingPrompt.h"

#include "StandInRatingPrompt.h"

#include <QCoreApplication>

RatingPrompt *RatingPrompt::instance()
{
    // Only store builds have a prompt to hand out (see DeviceCapabilities::hasRatingPrompt());
    // tests and demos may ask for the stand-in.
    if (qEnvironmentVariable("BRAMBLE_RATING_PROMPT") != QLatin1String("1"))
        return nullptr;
    static RatingPrompt *standIn = new StandInRatingPrompt(QCoreApplication::instance());
    return standIn;
}
