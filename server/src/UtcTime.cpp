/*
 * Formats a Unix time in UTC, whatever the machine's time zone, and gives a dash for zero or
 * negative values.
 */
#include "UtcTime.h"

#include <ctime>

namespace bramble {

std::string UtcTime::text(std::int64_t unixSeconds)
{
    if (unixSeconds <= 0)
        return "-";
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buf;
}

} // namespace bramble
