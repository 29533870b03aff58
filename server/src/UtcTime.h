#pragma once
#include <cstdint>
#include <string>

namespace bramble {

// Times as the operator's commands print them: "2025-01-31 14:05:09 UTC".
class UtcTime {
public:
    // "-" for no time (zero or less).
    static std::string text(std::int64_t unixSeconds);
};

} // namespace bramble
