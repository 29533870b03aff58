#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bramble {

// The poll's answers document written from the three counts alone: no database is read while a
// client reads it, however slowly. Up to `maxEntries` votes it lists one entry per vote; above
// that it lists `maxEntries` entries in the counts' proportions (the app shows only shares), so
// the document stays small whatever the count.
class AnswersStream {
public:
    static constexpr std::int64_t maxEntries = 10'000;

    AnswersStream(const std::array<std::string, 3> &welshLabels, const std::array<std::int64_t, 3> &counts);

    // The entries listed for each answer: the counts themselves, or their shares of maxEntries
    // (largest remainders, so they add up to exactly maxEntries).
    static std::array<std::int64_t, 3> entriesFor(const std::array<std::int64_t, 3> &counts);

    // The whole document's length in bytes, known before it is written.
    std::uint64_t size() const { return size_; }
    // The next piece of about `piece` bytes; none once the document is written.
    std::optional<std::string> next(std::size_t piece = 8 * 1024);

private:
    std::array<std::string, 3> entries_; // one entry of each answer, as written
    std::array<std::int64_t, 3> left_;   // entries still to write per answer
    std::uint64_t size_ = 0;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace bramble
