#pragma once
#include <string_view>

namespace bramble {

// The desk's style sheet, script and logo, built into the binary (from server/src/staff/assets/
// and the show's small logo in art/), so the desk needs no files of its own at run time.
class DeskAssets {
public:
    struct Asset {
        std::string_view type;
        std::string_view body;
    };
    // "desk.css", "desk.js", "logo.svg"; none for any other name.
    static const Asset *find(std::string_view name);
};

} // namespace bramble
