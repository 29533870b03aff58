#pragma once

#include <QString>
#include <memory>

// The device's analytics tracker. Desktop builds have none: create() returns null there.
class AnalyticsTracker
{
public:
    virtual ~AnalyticsTracker() = default;
    virtual void sendScreenView(const QString &name) = 0;

    static std::unique_ptr<AnalyticsTracker> create(const QString &trackerId);
};
