#pragma once
#include "DeskLanguage.h"
#include "PollStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace bramble {

// A poll's results as an inline SVG bar chart: one bar per answer in the answer's own colour,
// its count and share beside it, and the total below. The page swaps it for a fresh one every
// few seconds while the poll runs.
class PollChart {
public:
    static std::string svg(Lang lang, const Poll &poll, const std::array<std::int64_t, 3> &counts);
    // The chart with its total line, as the live block of the poll page holds it.
    static std::string live(Lang lang, const Poll &poll, const std::array<std::int64_t, 3> &counts,
                            std::int64_t now);
    // Percentages that add up to 100 (largest remainders), all 0 when there are no votes.
    static std::array<int, 3> shares(const std::array<std::int64_t, 3> &counts);
};

} // namespace bramble
