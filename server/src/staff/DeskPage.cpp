/*
 * Builds the desk's pages as HTML strings and fills in its replies. page() and bare() both start
 * with head() and share brand() and languageSwitch(); page() adds the section tabs, the sign-out
 * button and the waiting notice. One table, sectionList, supplies both the tabs and the section
 * paths. Titles are escaped here, but a body goes in as it stands, so callers must pass finished
 * HTML with their own values already escaped.
 */
#include "DeskPage.h"

#include "Html.h"
#include "Words.h"

namespace bramble {

namespace {
// Ties a section to its path and tab text; the label is a pointer to the phrase so that the
// language can be chosen when a page is drawn.
struct SectionInfo {
    DeskPage::Section section;
    const char *path;
    const Phrase *label;
};
// The tabs appear in this order. Section::None has no row, so it gets no tab and none is marked
// current for it.
const SectionInfo sectionList[] = {
    {DeskPage::Section::Poll, "poll", &words::navPoll},
    {DeskPage::Section::Photos, "photos", &words::navPhotos},
    {DeskPage::Section::Messages, "messages", &words::navMessages},
    {DeskPage::Section::Videos, "videos", &words::navVideos},
    {DeskPage::Section::Documents, "documents", &words::navDocuments},
    {DeskPage::Section::Outbox, "outbox", &words::navOutbox},
};

std::string head(Lang lang, std::string_view title)
{
    const std::string code(DeskLanguage::code(lang));
    return "<!doctype html>\n<html lang=\"" + code +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           Html::esc(title) + " · " + DeskLanguage::say(lang, words::deskName) +
           "</title><link rel=\"stylesheet\" href=\"/desk/desk.css\"><link rel=\"icon\" href=\"/desk/logo.svg\">"
           "<script src=\"/desk/desk.js\" defer></script></head>";
}

// The lang and hreflang attributes carry the other language's code, while the wording is looked up
// under the page's current one.
std::string languageSwitch(Lang lang, std::string_view link)
{
    const Lang other = DeskLanguage::other(lang);
    return "<a class=\"lang\" lang=\"" + std::string(DeskLanguage::code(other)) + "\" hreflang=\"" +
           std::string(DeskLanguage::code(other)) + "\" href=\"" + Html::esc(link) + "\">" +
           DeskLanguage::say(lang, words::otherLanguage) + "</a>";
}

std::string brand(Lang lang, std::string_view home)
{
    return "<a class=\"brand\" href=\"" + Html::esc(home) + "\"><img src=\"/desk/logo.svg\" alt=\"" +
           DeskLanguage::say(lang, words::showName) + "\" width=\"125\" height=\"60\"><span>" +
           DeskLanguage::say(lang, words::deskName) + "</span></a>";
}
} // namespace

std::string DeskPage::sectionPath(Section section)
{
    for (const auto &s : sectionList)
        if (s.section == section)
            return s.path;
    // Reached for Section::None, whose pages fall back to the poll's path.
    return "poll";
}

std::string DeskPage::page(const DeskContext &ctx, Section section, std::string_view title, std::string_view body,
                           std::string_view here)
{
    const std::string herePath = here.empty() ? sectionPath(section) : std::string(here);
    // On the English page with here "messages/12" this gives "/cy/messages/12", so switching
    // language stays on the same item.
    const std::string otherLink = "/" + std::string(DeskLanguage::code(DeskLanguage::other(ctx.lang))) + "/" + herePath;
    std::string out = head(ctx.lang, title);
    // None is tested first because sectionPath() would otherwise label the page as the poll's.
    out += "<body class=\"section-" + (section == Section::None ? std::string("none") : sectionPath(section)) +
           "\"><header class=\"top\"><div class=\"bar\">" + brand(ctx.lang, ctx.link("poll")) +
           "<div class=\"who\"><span class=\"member\">" +
           Html::esc(ctx.say(words::signedInAs, {ctx.member()})) + "</span>" + languageSwitch(ctx.lang, otherLink) +
           Html::postButton(ctx, "signout", ctx.say(words::signOut), "button quiet") + "</div></div>";
    out += "<nav aria-label=\"" + Html::esc(ctx.say(words::sections)) + "\"><ul>";
    for (const auto &s : sectionList) {
        const bool current = s.section == section;
        // Both branches close the class attribute's quote; the current tab also gets aria-current,
        // which tells screen readers which page is open.
        out += "<li><a class=\"tab tab-" + std::string(s.path) + (current ? " current\" aria-current=\"page\"" : "\"") +
               " href=\"" + Html::esc(ctx.link(s.path)) + "\">" + ctx.say(*s.label) + "</a></li>";
    }
    out += "</ul></nav></header><main>";
    // Calling noticeSource takes the notice away, so it must be called once per page and only when
    // the page is really drawn.
    if (ctx.noticeSource)
        out += notice(ctx.noticeSource());
    out += body;
    out += "</main></body></html>\n";
    return out;
}

std::string DeskPage::bare(Lang lang, std::string_view title, std::string_view body, std::string_view otherLanguageLink)
{
    std::string out = head(lang, title);
    // The brand links to the sign-in page here, as there is no signed-in member to send to a
    // section.
    out += "<body class=\"bare\"><header class=\"top\"><div class=\"bar\">" +
           brand(lang, "/" + std::string(DeskLanguage::code(lang)) + "/signin") + "<div class=\"who\">" +
           languageSwitch(lang, otherLanguageLink) + "</div></div></header><main>";
    out += body;
    out += "</main></body></html>\n";
    return out;
}

std::string DeskPage::notice(const std::optional<SessionStore::Notice> &notice)
{
    if (!notice)
        return {};
    // The alert role makes a screen reader announce an error at once, while status waits for a
    // pause.
    return std::string("<div class=\"notice ") + (notice->error ? "error\" role=\"alert\"" : "ok\" role=\"status\"") +
           ">" + Html::esc(notice->text) + "</div>";
}

void DeskPage::html(HttpResponse &res, std::string page, int status)
{
    res.set(status, std::move(page), "text/html; charset=utf-8");
}

void DeskPage::redirect(HttpResponse &res, const std::string &location)
{
    // A 303 makes the browser fetch the new page with GET, so reloading it does not send the form
    // again.
    res.set(303, "See " + location + "\n");
    res.headers.emplace_back("Location", location);
}

} // namespace bramble
