/*
 * show() logs, then emits promptShown() before it returns, leaving the texts unused.
 */
#include "StandInRatingPrompt.h"

#include "platform/io/Log.h"

void StandInRatingPrompt::show(const QString &, const QString &, const QString &, const QString &, const QString &)
{
    Log::line(QStringLiteral("[ RatingPrompt ] shown"));
    emit promptShown();
}
