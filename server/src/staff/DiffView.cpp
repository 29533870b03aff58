/*
 * Turns two texts into an HTML line diff. LineDiff::compare gives the full list of lines, which is
 * counted for the summary, and LineDiff::hunks then picks the groups that become table rows. The
 * lines are views into before and after, so both must stay alive until the string is built.
 */
#include "DiffView.h"

#include "Html.h"
#include "LineDiff.h"
#include "Words.h"

namespace bramble {

std::string DiffView::html(const DeskContext &ctx, std::string_view before, std::string_view after)
{
    const auto diff = LineDiff::compare(before, after);
    std::size_t added = 0, removed = 0;
    for (const auto &line : diff) {
        added += line.op == LineDiff::Op::Added;
        removed += line.op == LineDiff::Op::Removed;
    }
    // Without a change there are no groups and so no rows. Texts that differ only in CRLF against
    // LF end here too.
    if (added == 0 && removed == 0)
        return "<p class=\"diff-summary same\">" + ctx.say(words::diffSame) + "</p>";
    std::string out = "<p class=\"diff-summary\"><span class=\"plus\">+" + std::to_string(added) +
                      "</span> <span class=\"minus\">−" + std::to_string(removed) + "</span> " +
                      ctx.say(words::diffSummary, {std::to_string(added), std::to_string(removed)}) +
                      "</p><div class=\"diff-scroll\"><table class=\"diff\"><tbody>";
    bool first = true;
    for (const auto &hunk : LineDiff::hunks(diff)) {
        if (!first || (hunk.lines.front().oldNumber > 1 || hunk.lines.front().newNumber > 1))
            out += "<tr class=\"gap\"><td colspan=\"4\">⋯</td></tr>";
        first = false;
        for (const auto &line : hunk.lines) {
            const char *kind = line.op == LineDiff::Op::Added ? "add" : line.op == LineDiff::Op::Removed ? "del" : "same";
            const char *mark = line.op == LineDiff::Op::Added ? "+" : line.op == LineDiff::Op::Removed ? "−" : "";
            out += std::string("<tr class=\"") + kind + "\"><td class=\"n\">" +
                   (line.oldNumber ? std::to_string(line.oldNumber) : "") + "</td><td class=\"n\">" +
                   (line.newNumber ? std::to_string(line.newNumber) : "") + "</td><td class=\"m\">" + mark +
                   "</td><td class=\"t\">" + Html::esc(line.text) + "</td></tr>";
        }
    }
    return out + "</tbody></table></div>";
}

} // namespace bramble
