/*
 * Makes no tracker whatever id is given, so callers must handle null.
 */
#include "AnalyticsTracker.h"

std::unique_ptr<AnalyticsTracker> AnalyticsTracker::create(const QString &)
{
    return nullptr;
}
