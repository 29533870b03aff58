/*
 * Serves the staff page of the poll: the whole page, the chart fragment that refreshes inside it,
 * and the form post that starts a new poll. The full page is put together from cards in one place,
 * both for a plain visit and for a rejected form, which comes back with its problem and the typed
 * texts. An accepted form is stored, then written to the audit log, and the browser is redirected
 * to the page.
 */
#include "PollPage.h"

#include "AuditLog.h"
#include "DeskDate.h"
#include "DeskPage.h"
#include "Html.h"
#include "PollChart.h"
#include "Words.h"

#include <ctime>

namespace bramble {

namespace {
const char *const languages[] = {"cy", "en"};

// Number 0 is the question and 1 to 3 are the answers: "cy" with 0 gives "cy_question", "en" with
// 2 gives "en_answer2". The form, the reading of the post and the highlighting of a bad field all
// depend on these exact names.
std::string fieldName(const std::string &code, int answer)
{
    return code + (answer == 0 ? std::string("_question") : "_answer" + std::to_string(answer));
}

// "the Welsh question", "English answer 2": how a message names a field of the form.
std::string describe(const DeskContext &ctx, const std::string &field)
{
    // The parts are read back out of the field name: the language from its start, the answer
    // number from its last character. "en_answer2" gives English and "2". One character is enough
    // while answers stop at 3.
    const std::string language = ctx.say(field.starts_with("cy") ? words::welsh : words::english);
    if (field.ends_with("question"))
        return ctx.say(words::pollFieldQuestion, {language});
    return ctx.say(words::pollFieldAnswer, {language, field.substr(field.size() - 1)});
}

// The result is plain text that may be put into HTML only after escaping, as newPollCard does. A
// repeated Welsh text concerns no single field, so its message names none.
std::string problemText(const DeskContext &ctx, const PollStore::Check &c)
{
    switch (c.problem) {
    case PollStore::Problem::None:
        return {};
    case PollStore::Problem::Empty:
        return ctx.say(words::pollEmpty, {describe(ctx, c.field)});
    case PollStore::Problem::TooLong:
        return ctx.say(words::pollTooLong, {describe(ctx, c.field)});
    case PollStore::Problem::NotText:
        return ctx.say(words::pollNotText, {describe(ctx, c.field)});
    case PollStore::Problem::WelshRepeated:
        return ctx.say(words::pollWelshRepeated);
    }
    // Reached only by a value outside the enum.
    return {};
}

// The swatch numbers run from 1 and follow the order of the answers, the same order the chart uses
// for its bar colours. The swatch is hidden from screen readers, as it only repeats by colour what
// the text says.
std::string answersList(const PollText &text)
{
    std::string out = "<ol class=\"answers\">";
    for (int i = 0; i < 3; ++i)
        out += "<li><span class=\"swatch swatch" + std::to_string(i + 1) + "\" aria-hidden=\"true\"></span>" +
               Html::esc(text.answers[i]) + "</li>";
    return out + "</ol>";
}

std::string versionBlock(const DeskContext &ctx, const char *code, const PollText &text)
{
    // Converted to a string first, because == on two char pointers would compare addresses and not
    // letters.
    const bool cy = std::string(code) == "cy";
    return "<div class=\"version\" lang=\"" + std::string(code) + "\"><h3>" +
           ctx.say(cy ? words::welsh : words::english) + "</h3><p class=\"question\">" + Html::esc(text.question) +
           "</p>" + answersList(text) + "</div>";
}
} // namespace

PollPage::PollPage(PollStore &polls, AuditLog &audit) : polls_(polls), audit_(audit) {}

// The handlers capture this, so the page object must live as long as the routes are in use.
void PollPage::routes(DeskRouter &router)
{
    router.get("poll", [this](DeskContext &ctx, HttpResponse &res) { show(ctx, res); });
    router.get("poll/chart", [this](DeskContext &ctx, HttpResponse &res) { chart(ctx, res); });
    router.post("poll", [this](DeskContext &ctx, HttpResponse &res) { start(ctx, res); });
}

// The poll comes from render, which reads it once, so this card and the results beside it speak of
// the same poll even if a new one starts meanwhile.
std::string PollPage::currentCard(const DeskContext &ctx, const std::optional<Poll> &poll) const
{
    std::string out = "<section class=\"card current-poll\"><h2>" + ctx.say(words::pollCurrent) + "</h2>";
    if (!poll)
        return out + Html::empty(ctx.say(words::pollNone)) + "</section>";
    out += "<div class=\"pair\">" + versionBlock(ctx, "cy", poll->cy) + versionBlock(ctx, "en", poll->en) + "</div>";
    out += "<p class=\"meta\">" +
           Html::esc(ctx.say(words::pollStarted, {DeskDate::format(ctx.lang, poll->created), std::to_string(poll->id)})) +
           "</p></section>";
    return out;
}

// Builds the form for both languages, with a notice above it when a submitted poll was refused.
// The notice and the highlighted field both come from the same check result.
std::string PollPage::newPollCard(const DeskContext &ctx, const PollStore::Check &problem) const
{
    std::string out = "<section class=\"card new-poll\" id=\"new\"><h2>" + ctx.say(words::pollNew) + "</h2><p>" +
                      ctx.say(words::pollNewIntro) + "</p>";
    if (problem.problem != PollStore::Problem::None)
        out += "<div class=\"notice error\" role=\"alert\">" + Html::esc(problemText(ctx, problem)) + " " +
               ctx.say(words::pollNotStarted) + "</div>";
    out += "<form method=\"post\" action=\"" + ctx.link("poll") + "\" data-confirm=\"" +
           Html::esc(ctx.say(words::pollNewConfirm)) + "\">" + Html::csrfField(ctx) + "<div class=\"pair\">";
    for (const char *code : languages) {
        const bool cy = std::string(code) == "cy";
        out += "<fieldset lang=\"" + std::string(code) + "\"><legend>" + ctx.say(cy ? words::welsh : words::english) +
               "</legend>";
        // Four inputs for each language: 0 is the question, 1 to 3 are the answers.
        for (int i = 0; i <= 3; ++i) {
            const std::string name = fieldName(code, i);
            // Matches the input whose name the check reported. A problem with another field name,
            // or none, leaves every input unmarked.
            const bool bad = problem.field == name;
            out += "<label for=\"" + name + "\">" +
                   (i == 0 ? ctx.say(words::question) : ctx.say(words::answerN, {std::to_string(i)})) + "</label>";
            // The value comes from the request, so after a refusal the typed text is back in place
            // and need not be entered again. The length limit and "required" act in the browser
            // only; start checks the texts again on the server.
            out += "<input id=\"" + name + "\" name=\"" + name + "\" maxlength=\"160\" required value=\"" +
                   Html::esc(ctx.field(name)) + "\"" + (bad ? " class=\"invalid\" aria-invalid=\"true\" autofocus" : "") +
                   ">";
        }
        out += "</fieldset>";
    }
    out += "</div><button type=\"submit\" class=\"button go big\">" + ctx.say(words::pollNewButton) +
           "</button></form></section>";
    return out;
}

std::string PollPage::pastCard(const DeskContext &ctx) const
{
    std::string out = "<section class=\"card past-polls\"><h2>" + ctx.say(words::pollPast) + "</h2>";
    const auto past = polls_.history();
    if (past.empty())
        return out + Html::empty(ctx.say(words::pollPastNone)) + "</section>";
    out += "<ol class=\"past\">";
    for (const auto &p : past) {
        // The member's own language makes the heading and the other version goes below it. The
        // lang attribute there names the other language, so that a screen reader can pronounce it
        // properly.
        const PollText &mine = ctx.lang == Lang::Cy ? p.poll.cy : p.poll.en;
        const PollText &other = ctx.lang == Lang::Cy ? p.poll.en : p.poll.cy;
        const std::int64_t total = p.counts[0] + p.counts[1] + p.counts[2];
        // The same rounding as the live chart, so a poll keeps its percentages when it moves to
        // this list.
        const auto pct = PollChart::shares(p.counts);
        out += "<li><h3>" + Html::esc(mine.question) + "</h3><p class=\"other\" lang=\"" +
               (ctx.lang == Lang::Cy ? "en" : "cy") + "\">" + Html::esc(other.question) + "</p><ul class=\"final\">";
        for (int i = 0; i < 3; ++i)
            out += "<li><span class=\"swatch swatch" + std::to_string(i + 1) + "\" aria-hidden=\"true\"></span>" +
                   Html::esc(mine.answers[i]) + " <strong>" + std::to_string(p.counts[i]) + "</strong> (" +
                   std::to_string(pct[i]) + "%)</li>";
        out += "</ul><p class=\"meta\">" +
               Html::esc(ctx.say(words::pollStarted, {DeskDate::format(ctx.lang, p.poll.created), std::to_string(p.poll.id)})) +
               " · " + ctx.say(words::totalVotes, {std::to_string(total)}) + "</p></li>";
    }
    return out + "</ol></section>";
}

std::string PollPage::render(const DeskContext &ctx, const PollStore::Check &problem) const
{
    // Read once and passed on; the results below use the id of this same poll.
    const auto poll = polls_.current();
    std::string body = "<h1>" + ctx.say(words::pollTitle) + "</h1><div class=\"columns\">" + currentCard(ctx, poll);
    body += "<section class=\"card results\"><h2>" + ctx.say(words::pollResults) + "</h2>";
    if (poll) {
        // The first chart is drawn into the page, so results show before any refresh. The refresh
        // address leads to chart(), which builds its content with the same PollChart::live call;
        // both must stay alike for the swap to fit.
        body += "<div class=\"live\" aria-live=\"polite\" data-refresh=\"" + ctx.link("poll/chart") +
                "\" data-every=\"2\">" + PollChart::live(ctx.lang, *poll, polls_.results(poll->id), std::time(nullptr)) +
                "</div><p class=\"hint\">" + ctx.say(words::pollLiveHint) + "</p>";
    } else {
        body += Html::empty(ctx.say(words::pollNone));
    }
    body += "</section></div>" + newPollCard(ctx, problem) + pastCard(ctx);
    return DeskPage::page(ctx, DeskPage::Section::Poll, ctx.say(words::pollTitle), body);
}

// An empty check result is passed because no form was submitted.
void PollPage::show(DeskContext &ctx, HttpResponse &res) { DeskPage::html(res, render(ctx, {})); }

// Answers with the bare block and no page frame around it, since the result is placed inside a
// page that is already open. Without a current poll the block becomes the same "none" text that
// render shows.
void PollPage::chart(DeskContext &ctx, HttpResponse &res)
{
    const auto poll = polls_.current();
    if (!poll) {
        DeskPage::html(res, Html::empty(ctx.say(words::pollNone)));
        return;
    }
    DeskPage::html(res, PollChart::live(ctx.lang, *poll, polls_.results(poll->id), std::time(nullptr)));
}

void PollPage::start(DeskContext &ctx, HttpResponse &res)
{
    PollText cy, en;
    cy.question = ctx.field("cy_question");
    en.question = ctx.field("en_question");
    for (int i = 0; i < 3; ++i) {
        // The form counts answers from 1 and the arrays from 0, so "cy_answer1" lands in
        // answers[0].
        cy.answers[i] = ctx.field(fieldName("cy", i + 1));
        en.answers[i] = ctx.field(fieldName("en", i + 1));
    }
    // The check comes before anything is stored. A refused poll leaves the running one as it was,
    // writes no audit entry and answers with status 400 and the filled form.
    const auto problem = PollStore::checkPoll(cy, en);
    if (problem.problem != PollStore::Problem::None) {
        DeskPage::html(res, render(ctx, problem), 400);
        return;
    }
    // The poll is stored first because the audit entry needs its id; if storing throws, no entry
    // claims that a poll started. The redirect at the end means that reloading the page does not
    // post the form again.
    const auto id = polls_.set(cy, en);
    audit_.record(ctx.member(), "started poll #" + std::to_string(id));
    ctx.done(ctx.say(words::pollPublished));
    DeskPage::redirect(res, ctx.link("poll"));
}

} // namespace bramble
