/*
 * Sends screen views through one shared tracker, which init() creates unless one was injected
 * beforehand; without a tracker, the calls do nothing.
 */
#include "AnalyticsManager.h"

#include "platform/device/AnalyticsTracker.h"
#include "platform/io/BuildSettings.h"

namespace {
std::unique_ptr<AnalyticsTracker> s_tracker;
// Keeps init() from replacing an injected tracker. Injecting null clears it, so the next init()
// creates one again.
bool s_injected = false;
}

void AnalyticsManager::init()
{
    if (!s_injected)
        s_tracker = AnalyticsTracker::create(BuildSettings::analyticsTrackerId());
    if (s_tracker)
        s_tracker->sendScreenView(QStringLiteral("App Started"));
}

void AnalyticsManager::track(const QString &viewName)
{
    if (s_tracker)
        s_tracker->sendScreenView(viewName);
}

bool AnalyticsManager::hasTracker()
{
    return s_tracker != nullptr;
}

void AnalyticsManager::setTrackerForTesting(std::unique_ptr<AnalyticsTracker> tracker)
{
    s_tracker = std::move(tracker);
    s_injected = s_tracker != nullptr;
}
