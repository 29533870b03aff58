#pragma once

#include "RatingPrompt.h"

// A rating prompt for tests and demos on a build without a store (BRAMBLE_RATING_PROMPT=1): it
// shows nothing, writes "[ RatingPrompt ] shown" and reports the prompt shown.
class StandInRatingPrompt : public RatingPrompt
{
    Q_OBJECT
public:
    using RatingPrompt::RatingPrompt;
    void show(const QString &title, const QString &message, const QString &rateNow, const QString &later,
              const QString &never) override;
};
