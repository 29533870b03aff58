#pragma once
#include "DeskLanguage.h"

#include <cstdint>
#include <string>

namespace bramble {

// Dates as the desk shows them, in the server's local time: "Tue 4 June 2024, 14:05" or
// "Maw 4 Mehefin 2024, 14:05".
class DeskDate {
public:
    static std::string format(Lang lang, std::int64_t unixSeconds);
    // Only the time of day, with seconds ("14:05:09").
    static std::string timeOfDay(std::int64_t unixSeconds);
};

} // namespace bramble
