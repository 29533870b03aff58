#include "RatingPrompt.h"

RatingPrompt *RatingPrompt::instance()
{
    // Only store builds have a prompt to hand out (see DeviceCapabilities::hasRatingPrompt()).
    return nullptr;
}
