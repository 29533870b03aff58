/*
 * Compares two texts line by line and cuts the result into groups for display. compare() splits
 * both texts, sets the common start and end aside, searches the middle with a table and emits one
 * list in reading order. hunks() then copies the changed stretches out of that list with their
 * context.
 */
#include "LineDiff.h"

#include <algorithm>
#include <cstdint>

namespace bramble {

// A final newline makes no extra line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string_view> LineDiff::lines(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Makes a CRLF line equal to the same line ending in LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::vector<LineDiff::Line> LineDiff::compare(std::string_view before, std::string_view after)
{
    const auto a = lines(before), b = lines(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;

    std::vector<Line> out;
    out.reserve(a.size() + b.size());
    for (std::size_t i = 0; i < head; ++i)
        out.push_back({Op::Same, a[i], i + 1, i + 1});

    // The extra row and column hold the zeros for "nothing left". A middle of 1999 by 1999 lines
    // makes exactly 4,000,000 cells and still fits.
    if (n > 0 && m > 0 && (n + 1) * (m + 1) <= maxCells) {
        // lcs[i][j]: the longest common subsequence of a's middle from i and b's from j.
        std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t & { return lcs[i * (m + 1) + j]; };
        // Filled from the end backwards, because a cell needs the ones below and to the right of
        // it.
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        // Walks the table forwards, dropping the line whose loss keeps the longer match. For x, y,
        // z against y, w it removes x, keeps y, removes z and adds w.
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                out.push_back({Op::Same, a[head + i], head + i + 1, head + j + 1});
                ++i;
                ++j;
            } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
                // Removals first, as a reader expects a changed line.
                out.push_back({Op::Removed, a[head + i], head + i + 1, 0});
                ++i;
            } else {
                out.push_back({Op::Added, b[head + j], 0, head + j + 1});
                ++j;
            }
        }
    } else {
        // Also taken when one side of the middle is empty; one loop then does nothing and the
        // result is still exact.
        for (std::size_t i = 0; i < n; ++i)
            out.push_back({Op::Removed, a[head + i], head + i + 1, 0});
        for (std::size_t j = 0; j < m; ++j)
            out.push_back({Op::Added, b[head + j], 0, head + j + 1});
    }
    for (std::size_t k = 0; k < tail; ++k)
        out.push_back({Op::Same, a[head + n + k], head + n + k + 1, head + m + k + 1});
    return out;
}

std::vector<LineDiff::Hunk> LineDiff::hunks(const std::vector<Line> &diff, std::size_t context)
{
    std::vector<Hunk> out;
    std::size_t i = 0;
    while (i < diff.size()) {
        while (i < diff.size() && diff[i].op == Op::Same)
            ++i;
        if (i == diff.size())
            break;
        Hunk h;
        std::size_t start = i >= context ? i - context : 0;
        if (!out.empty()) {
            // Do not repeat lines the previous group already shows.
            const auto &prev = out.back().lines.back();
            while (start < i && diff[start].oldNumber <= prev.oldNumber && diff[start].newNumber <= prev.newNumber)
                ++start;
        }
        std::size_t end = i;
        std::size_t sameRun = 0;
        // Runs on until more than 2 * context unchanged lines follow a change. With context 3,
        // changes with 6 unchanged lines between them share a group, while 7 split it and leave
        // one line out.
        while (end < diff.size() && sameRun <= 2 * context) {
            sameRun = diff[end].op == Op::Same ? sameRun + 1 : 0;
            ++end;
        }
        // Keep `context` unchanged lines after the last change.
        while (end > i && sameRun > context) {
            --end;
            --sameRun;
        }
        h.lines.assign(diff.begin() + static_cast<std::ptrdiff_t>(start), diff.begin() + static_cast<std::ptrdiff_t>(end));
        out.push_back(std::move(h));
        i = end;
    }
    return out;
}

} // namespace bramble
