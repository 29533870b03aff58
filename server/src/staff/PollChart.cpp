/*
 * Turns the three vote counts of a poll into HTML. The drawing takes its percentages from the
 * rounding function, and the live block wraps the same drawing with a total and a time. Nothing is
 * stored, so the same arguments give the same markup.
 */
#include "PollChart.h"

#include "DeskDate.h"
#include "Html.h"
#include "Words.h"

#include <algorithm>

namespace bramble {

namespace {
// The answers' colours from the show's palette: orange, teal, purple.
const char *const barColours[] = {"#ff9f1c", "#2ec4b6", "#9b72cf"};
// Lengths in viewBox units, not pixels: the drawing scales with the width the page gives it.
constexpr int width = 520, rowHeight = 84, trackWidth = 380, barHeight = 36;
} // namespace

std::array<int, 3> PollChart::shares(const std::array<std::int64_t, 3> &counts)
{
    const std::int64_t total = counts[0] + counts[1] + counts[2];
    std::array<int, 3> out{0, 0, 0};
    // Without votes there is nothing to share out, and the divisions below would divide by zero.
    if (total <= 0)
        return out;
    std::array<std::int64_t, 3> remainders{};
    int given = 0;
    for (int i = 0; i < 3; ++i) {
        // Rounding down leaves the sum at 100 or less. Counts of 1, 2 and 4 give 14, 28 and 57
        // with remainders 2, 4 and 1, which is 99 in all.
        out[i] = static_cast<int>(counts[i] * 100 / total);
        remainders[i] = counts[i] * 100 % total;
        given += out[i];
    }
    std::array<int, 3> order{0, 1, 2};
    // The missing points go to the largest remainders, so the example ends as 14, 29 and 57. The
    // sort is stable, so equal remainders favour the earlier answer: 1, 1 and 1 become 34, 33 and
    // 33.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (int k = 0; given < 100; ++k, ++given)
        ++out[order[k % 3]];
    return out;
}

std::string PollChart::svg(Lang lang, const Poll &poll, const std::array<std::int64_t, 3> &counts)
{
    const PollText &text = lang == Lang::Cy ? poll.cy : poll.en;
    const std::int64_t total = counts[0] + counts[1] + counts[2];
    const auto pct = shares(counts);
    // The summary is the text a screen reader gets for the whole chart. It holds the answers in
    // full, while the visible labels are shortened to 36.
    std::string summary;
    for (int i = 0; i < 3; ++i)
        summary += text.answers[i] + ": " + std::to_string(counts[i]) + " (" + std::to_string(pct[i]) + "%). ";
    summary += DeskLanguage::say(lang, words::totalVotes, {std::to_string(total)});
    const int height = rowHeight * 3 + 8;
    std::string out = "<svg class=\"poll-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\" aria-label=\"" +
                      Html::esc(summary) + "\">";
    for (int i = 0; i < 3; ++i) {
        const int y = i * rowHeight;
        // The multiplication comes before the division to keep the fraction: 3 of 4 votes fill 380
        // * 3 / 4 = 285 of the track.
        const int barWidth = total > 0 ? static_cast<int>(trackWidth * counts[i] / total) : 0;
        out += "<g class=\"answer answer" + std::to_string(i + 1) + "\" data-count=\"" + std::to_string(counts[i]) + "\">";
        out += "<text x=\"2\" y=\"" + std::to_string(y + 24) +
               "\" font-size=\"22\" font-weight=\"700\" fill=\"#3b2f4a\">" + std::to_string(i + 1) + ". " +
               Html::esc(Html::shorten(text.answers[i], 36)) + "</text>";
        const std::string barY = std::to_string(y + 34);
        out += "<rect x=\"2\" y=\"" + barY + "\" width=\"" + std::to_string(trackWidth) + "\" height=\"" +
               std::to_string(barHeight) + "\" rx=\"18\" fill=\"#fff6e0\" stroke=\"#3b2f4a\" stroke-width=\"3\"/>";
        // A bar is at least as wide as it is high, so its rounded ends keep their shape: 1 vote of
        // 100 works out as 3 and is drawn as 36. A width of 0 leaves the track empty.
        if (barWidth > 0)
            out += "<rect class=\"bar\" x=\"2\" y=\"" + barY + "\" width=\"" + std::to_string(std::max(barWidth, 36)) +
                   "\" height=\"" + std::to_string(barHeight) + "\" rx=\"18\" fill=\"" + barColours[i] +
                   "\" stroke=\"#3b2f4a\" stroke-width=\"3\"/>";
        out += "<text class=\"count\" x=\"" + std::to_string(trackWidth + 20) + "\" y=\"" + std::to_string(y + 62) +
               "\" font-size=\"24\" font-weight=\"700\" fill=\"#3b2f4a\">" + std::to_string(counts[i]) +
               "<tspan font-weight=\"400\" fill=\"#5c4e6e\"> · " + std::to_string(pct[i]) + "%</tspan></text></g>";
    }
    out += "</svg>";
    return out;
}

std::string PollChart::live(Lang lang, const Poll &poll, const std::array<std::int64_t, 3> &counts, std::int64_t now)
{
    const std::int64_t total = counts[0] + counts[1] + counts[2];
    return svg(lang, poll, counts) + "<p class=\"chart-total\"><strong class=\"total\" data-total=\"" +
           std::to_string(total) + "\">" + DeskLanguage::say(lang, words::totalVotes, {std::to_string(total)}) +
           "</strong> <span class=\"updated\">" +
           DeskLanguage::say(lang, words::updatedAt, {DeskDate::timeOfDay(now)}) + "</span></p>";
}

} // namespace bramble
