/*
 * Turns Unix seconds into the desk's date and time texts. Both public methods go through local()
 * for the server's time zone and twoDigits() for padding; the day and month names come from tables
 * picked by language.
 */
#include "DeskDate.h"

#include <ctime>

namespace bramble {

namespace {
// Indexed by tm_wday, where Sunday is 0, so the order of the names matters.
const char *const daysEn[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const daysCy[] = {"Sul", "Llun", "Maw", "Mer", "Iau", "Gwe", "Sad"};
// Indexed by tm_mon, where January is 0.
const char *const monthsEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char *const monthsCy[] = {"Ionawr",     "Chwefror", "Mawrth", "Ebrill", "Mai",      "Mehefin",
                                "Gorffennaf", "Awst",     "Medi",   "Hydref", "Tachwedd", "Rhagfyr"};

std::tm local(std::int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // localtime_r fills the caller's own tm, so threads drawing pages at once share no buffer.
    localtime_r(&t, &tm);
    return tm;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
} // namespace

std::string DeskDate::format(Lang lang, std::int64_t unixSeconds)
{
    // Zero or less counts as no date and shows a dash.
    if (unixSeconds <= 0)
        return "-";
    const std::tm tm = local(unixSeconds);
    const bool cy = lang == Lang::Cy;
    // tm_year counts from 1900, so 124 prints as 2024.
    return std::string(cy ? daysCy[tm.tm_wday] : daysEn[tm.tm_wday]) + " " + std::to_string(tm.tm_mday) + " " +
           (cy ? monthsCy[tm.tm_mon] : monthsEn[tm.tm_mon]) + " " + std::to_string(tm.tm_year + 1900) + ", " +
           twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min);
}

std::string DeskDate::timeOfDay(std::int64_t unixSeconds)
{
    const std::tm tm = local(unixSeconds);
    return twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min) + ":" + twoDigits(tm.tm_sec);
}

} // namespace bramble
