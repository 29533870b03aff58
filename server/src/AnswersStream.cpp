/*
 * Writes the poll's answers document in pieces from three counts. The constructor fixes the number
 * of entries per answer and the text of each, so the size is exact before the first piece. next()
 * then counts left_ down in a single pass that cannot be restarted.
 */
#include "AnswersStream.h"

#include "PollXml.h"

#include <algorithm>

namespace bramble {

AnswersStream::AnswersStream(const std::array<std::string, 3> &welshLabels, const std::array<std::int64_t, 3> &counts)
    : left_(entriesFor(counts))
{
    size_ = PollXml::answersHead().size() + PollXml::answersTail().size();
    for (std::size_t i = 0; i < 3; ++i) {
        entries_[i] = PollXml::answersEntry(welshLabels[i]);
        size_ += entries_[i].size() * static_cast<std::uint64_t>(left_[i]);
    }
}

std::array<std::int64_t, 3> AnswersStream::entriesFor(const std::array<std::int64_t, 3> &counts)
{
    std::array<std::int64_t, 3> out{};
    // 128 bits hold the sum of three 64-bit counts, and below their product with maxEntries,
    // without overflow.
    unsigned __int128 total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = std::max<std::int64_t>(counts[i], 0);
        total += static_cast<unsigned __int128>(out[i]);
    }
    if (total <= static_cast<unsigned __int128>(maxEntries))
        return out;
    std::array<unsigned __int128, 3> remainder{};
    std::int64_t given = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Three counts of 10000 each give 100000000 / 30000 = 3333, remainder 10000; the one
        // missing entry goes to the first, making 3334, 3333, 3333.
        const unsigned __int128 scaled = static_cast<unsigned __int128>(out[i]) * maxEntries;
        out[i] = static_cast<std::int64_t>(scaled / total);
        remainder[i] = scaled % total;
        given += out[i];
    }
    // The entries lost to rounding down go to the largest remainders (the first on a tie).
    while (given < maxEntries) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < 3; ++i)
            if (remainder[i] > remainder[best])
                best = i;
        ++out[best];
        // Takes this answer out of the running, so a second lost entry goes to another one.
        remainder[best] = 0;
        ++given;
    }
    return out;
}

std::optional<std::string> AnswersStream::next(std::size_t piece)
{
    if (ended_)
        return std::nullopt;
    std::string chunk;
    // One block of its final size: a slow reader holds a piece for as long as it takes.
    chunk.reserve(piece + std::max({entries_[0].size(), entries_[1].size(), entries_[2].size()}) +
                  PollXml::answersHead().size() + PollXml::answersTail().size());
    if (!started_) {
        chunk = PollXml::answersHead();
        started_ = true;
    }
    // The length is tested before an entry is added, so entries stay whole and a piece may end
    // slightly above the asked size.
    for (std::size_t i = 0; i < 3; ++i)
        while (left_[i] > 0 && chunk.size() < piece) {
            chunk += entries_[i];
            --left_[i];
        }
    // Without votes the first call already gets here and returns head and tail together.
    if (left_[0] == 0 && left_[1] == 0 && left_[2] == 0) {
        chunk += PollXml::answersTail();
        ended_ = true;
    }
    return chunk;
}

} // namespace bramble
