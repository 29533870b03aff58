#include "AddressRule.h"

#include <regex>
#include <string>

namespace bramble {

bool AddressRule::isValid(std::string_view address)
{
    // The rule has no upper bound; 254 is the longest address SMTP carries, and a bound keeps the
    // matcher cheap on hostile input.
    if (address.size() < 8 || address.size() > 254)
        return false;
    static const std::regex rule("[a-z][a-z0-9_.-]+@[a-z0-9_][a-z0-9_.-]+\\.[a-z0-9_.-]*[a-z]{2}",
                                 std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    return std::regex_match(std::string(address), rule);
}

} // namespace bramble
