#pragma once
#include <string_view>

namespace bramble {

// The app's address rule, the same for both mail scripts: letter case ignored,
// one letter a-z; one or more of a-z, 0-9, "_", ".", "-"; "@"; one of a-z, 0-9, "_"; one or more
// of the first set; "."; zero or more of the first set; two letters a-z ending the text.
class AddressRule {
public:
    static bool isValid(std::string_view address);
};

} // namespace bramble
