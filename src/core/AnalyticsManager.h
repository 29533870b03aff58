#pragma once

#include <QString>
#include <memory>

class AnalyticsTracker;

// Sends screen views to the device's analytics tracker; without one it does nothing.
class AnalyticsManager
{
public:
    static void init();
    static void track(const QString &viewName);
    static bool hasTracker();

    // A device (or a test's recording tracker) providing the tracker.
    static void setTrackerForTesting(std::unique_ptr<AnalyticsTracker> tracker);
};
