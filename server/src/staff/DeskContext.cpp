/*
 * Reads a route value as a number, giving 0 when it is missing, out of range or not wholly digits.
 */
#include "DeskContext.h"

#include <charconv>

namespace bramble {

std::int64_t DeskContext::id(const std::string &name) const
{
    const auto it = params.find(name);
    if (it == params.end())
        return 0;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    // "12x" parses as 12 but stops before the "x", so it gives 0.
    return ec == std::errc() && ptr == it->second.data() + it->second.size() ? value : 0;
}

} // namespace bramble
