#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// The lines that changed between two texts: a longest common subsequence of their lines after
// the common start and end are set aside. Past a size where that would cost too much, the
// differing middle is shown as all removed and all added.
class LineDiff {
public:
    enum class Op { Same, Removed, Added };
    struct Line {
        Op op;
        std::string_view text;
        std::size_t oldNumber = 0; // 1-based; 0 for an added line
        std::size_t newNumber = 0; // 1-based; 0 for a removed line
    };
    // The lines point into the two texts, which must outlive the result.
    static std::vector<Line> compare(std::string_view before, std::string_view after);
    static std::vector<std::string_view> lines(std::string_view text);

    // Groups of changed lines with `context` unchanged lines around them; lines between groups
    // are left out (a group starts where the previous one's context ends).
    struct Hunk {
        std::vector<Line> lines;
    };
    static std::vector<Hunk> hunks(const std::vector<Line> &diff, std::size_t context = 3);

    static constexpr std::size_t maxCells = 4'000'000; // of the comparison table
};

} // namespace bramble
