#pragma once
#include "DeskContext.h"

#include <string>
#include <string_view>

namespace bramble {

// A line diff as the desk shows it: a summary, then the changed lines with a little context,
// numbered, the unchanged stretches between them left out.
class DiffView {
public:
    static std::string html(const DeskContext &ctx, std::string_view before, std::string_view after);
};

} // namespace bramble
