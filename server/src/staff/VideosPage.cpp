/*
 * Serves the desk's video list and carries out the changes made on it. The routes lead either to
 * show, which renders the list and the form for a new video, or to a handler that asks VideoStore
 * for one change. When the store accepts, the handler writes the audit line, leaves a notice with
 * ctx.done and redirects to the list. A refused upload is the exception: add renders the page
 * again in the same response, with the reason above the form. The page keeps no list of its own,
 * so each rendering reads the store afresh.
 */
#include "VideosPage.h"

#include "AuditLog.h"
#include "DeskPage.h"
#include "Html.h"
#include "Words.h"

#include <charconv>

namespace bramble {

namespace {
// Gives "Video 7" or "Fideo 7" for id 7. The result is put into other phrases as their {1}, so
// notices name a video as the list does.
std::string videoName(const DeskContext &ctx, std::int64_t id) { return ctx.say(words::videoN, {std::to_string(id)}); }

// "3,1,2" as numbers; false when it is anything else.
bool readOrder(const std::string &text, std::vector<std::int64_t> &ids)
{
    std::size_t start = 0;
    while (start < text.size()) {
        auto comma = text.find(',', start);
        // The last number has no comma after it, so its piece runs to the end of the text.
        if (comma == std::string::npos)
            comma = text.size();
        std::int64_t id = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + comma, id);
        // The number must fill its whole piece. For "3x" parsing stops at the x, and for the empty
        // piece in "3,,1" it fails at once; both refuse the whole text. from_chars skips no
        // spaces, so "3, 1" is refused too, and a number too big for 64 bits sets ec.
        if (ec != std::errc() || ptr != text.data() + comma)
            return false;
        ids.push_back(id);
        start = comma + 1;
    }
    // An empty text never enters the loop and ends here as false. On false, ids may already hold
    // some numbers, so the caller must not use them.
    return !ids.empty() && ids.size() <= 10000;
}
} // namespace

VideosPage::VideosPage(VideoStore &videos, AuditLog &audit) : videos_(videos), audit_(audit) {}

void VideosPage::routes(DeskRouter &router)
{
    // Wraps a member function as a handler for the router. The lambda holds this as a bare
    // pointer, so the page has to outlive any call the router makes to it.
    auto bind = [this](void (VideosPage::*handler)(DeskContext &, HttpResponse &)) {
        return [this, handler](DeskContext &ctx, HttpResponse &res) { (this->*handler)(ctx, res); };
    };
    router.get("videos", bind(&VideosPage::show));
    router.post("videos/add", bind(&VideosPage::add));
    router.post("videos/order", bind(&VideosPage::order));
    router.post("videos/{id}/move", bind(&VideosPage::move));
    router.post("videos/{id}/privacy", bind(&VideosPage::privacy));
    router.post("videos/{id}/remove", bind(&VideosPage::remove));
}

std::string VideosPage::row(const DeskContext &ctx, const Video &v, bool first, bool last) const
{
    const std::string id = std::to_string(v.id);
    // Anything but "anybody" is drawn as hidden; the badge, the class and the privacy button below
    // all follow this one test.
    const bool shown = v.privacy == "anybody";
    const std::string path = "videos/" + id;
    std::string out = "<li class=\"video " + std::string(shown ? "shown" : "hidden") + "\" draggable=\"true\" data-id=\"" +
                      id + "\"><span class=\"grip\" title=\"" + ctx.say(words::dragToMove) +
                      "\" aria-hidden=\"true\"></span><img src=\"/" + std::string(DeskLanguage::code(ctx.lang)) +
                      "/media/" + Html::esc(v.thumbnail) + "\" alt=\"\" width=\"160\" height=\"90\"><div class=\"about\">" +
                      "<h3 class=\"title\">" + Html::esc(v.title) + "</h3><p class=\"badge " +
                      (shown ? "shown\">" + ctx.say(words::videoShown) : "hidden\">" + ctx.say(words::videoHidden)) +
                      "</p><p class=\"meta\">" + Html::esc(videoName(ctx, v.id)) + " · " + Html::esc(v.media) +
                      "</p></div><div class=\"actions\">";
    // Both arrows sit in one form, and the button pressed supplies the direction that move reads.
    // The first row cannot go up nor the last down; a lone video has both buttons disabled.
    out += "<form class=\"inline\" method=\"post\" action=\"" + ctx.link(path + "/move") + "\">" + Html::csrfField(ctx) +
           "<button class=\"button quiet small up\" name=\"direction\" value=\"up\"" + (first ? " disabled" : "") +
           " title=\"" + ctx.say(words::moveUp) + "\" aria-label=\"" + ctx.say(words::moveUp) +
           "\">↑</button><button class=\"button quiet small down\" name=\"direction\" value=\"down\"" +
           (last ? " disabled" : "") + " title=\"" + ctx.say(words::moveDown) + "\" aria-label=\"" +
           ctx.say(words::moveDown) + "\">↓</button></form>";
    // The button offers the opposite of the present state: a shown video gets the "hide" label and
    // posts "nowhere", a hidden one posts "anybody".
    out += Html::postButton(ctx, path + "/privacy", ctx.say(shown ? words::videoHide : words::videoShow),
                            "button quiet small privacy", {{"privacy", shown ? "nowhere" : "anybody"}});
    out += Html::postButton(ctx, path + "/remove", ctx.say(words::remove), "button danger small remove", {},
                            ctx.say(words::videoRemoveConfirm));
    return out + "</div></li>";
}

std::string VideosPage::render(const DeskContext &ctx, const std::string &problem) const
{
    const auto list = videos_.list();
    std::string body = "<h1>" + ctx.say(words::videosTitle) + "</h1><p class=\"lead\">" + ctx.say(words::videosIntro) +
                       "</p><section class=\"card\">";
    if (list.empty())
        body += Html::empty(ctx.say(words::videosNone));
    // Reordering by dragging has no form of its own here, so the list element carries what such a
    // POST needs: the address and the session's form token. The items' data-id values are the
    // numbers that order expects.
    body += "<ol class=\"videos\" data-reorder=\"" + ctx.link("videos/order") + "\" data-csrf=\"" +
            Html::esc(ctx.session.csrf) + "\">";
    for (std::size_t i = 0; i < list.size(); ++i)
        body += row(ctx, list[i], i == 0, i + 1 == list.size());
    body += "</ol></section>";

    body += "<section class=\"card add-video\"><h2>" + ctx.say(words::videoAdd) + "</h2><p>" +
            ctx.say(words::videoAddIntro) + "</p>";
    if (!problem.empty())
        body += "<div class=\"notice error\" role=\"alert\">" + Html::esc(problem) + " " + ctx.say(words::videoNotAdded) +
                "</div>";
    // File contents are only sent with multipart/form-data. After a refusal the title and the
    // privacy choice are filled in again from the request, but a browser lets no page preset a
    // file input, so both files must be chosen again.
    body += "<form method=\"post\" enctype=\"multipart/form-data\" action=\"" + ctx.link("videos/add") + "\">" +
            Html::csrfField(ctx) + "<label for=\"title\">" + ctx.say(words::title) +
            "</label><input id=\"title\" name=\"title\" maxlength=\"100\" required value=\"" + Html::esc(ctx.field("title")) +
            "\"><div class=\"pair\"><div><label for=\"thumbnail\">" + ctx.say(words::thumbnail) +
            "</label><input id=\"thumbnail\" name=\"thumbnail\" type=\"file\" accept=\"image/jpeg,.jpg,.jpeg\" required>"
            "</div><div><label for=\"media\">" + ctx.say(words::mediaFile) +
            "</label><input id=\"media\" name=\"media\" type=\"file\" accept=\"video/mp4,video/webm,video/ogg,.mp4,.m4v,.webm,.ogv\" required>"
            "</div></div><label for=\"privacy\">" + ctx.say(words::privacy) +
            "</label><select id=\"privacy\" name=\"privacy\"><option value=\"anybody\">" + ctx.say(words::videoShown) +
            "</option><option value=\"nowhere\"" + (ctx.field("privacy") == "nowhere" ? " selected" : "") + ">" +
            ctx.say(words::videoHidden) + "</option></select><div class=\"actions\"><button type=\"submit\" "
            "class=\"button go big\">" + ctx.say(words::videoAddButton) + "</button></div></form></section>";
    return DeskPage::page(ctx, DeskPage::Section::Videos, ctx.say(words::videosTitle), body);
}

void VideosPage::show(DeskContext &ctx, HttpResponse &res) { DeskPage::html(res, render(ctx, {})); }

void VideosPage::add(DeskContext &ctx, HttpResponse &res)
{
    const auto thumbnail = ctx.files.find("thumbnail");
    const auto media = ctx.files.find("media");
    try {
        // A missing file is thrown as the store's own kind of refusal, so it takes the same way
        // out as a bad one. It must be caught here, before the iterators are dereferenced below.
        if (thumbnail == ctx.files.end())
            throw VideoStore::Refusal(VideoStore::Problem::ThumbnailNotJpeg, "no thumbnail");
        if (media == ctx.files.end())
            throw VideoStore::Refusal(VideoStore::Problem::MediaType, "no media file");
        const Video v = videos_.add(ctx.field("title"), thumbnail->second.data, media->second.fileName,
                                    media->second.data, ctx.field("privacy"));
        // Recorded only once the store has returned the new video, both because the id comes from
        // there and so that a refused upload leaves no audit line.
        audit_.record(ctx.member(), "added video #" + std::to_string(v.id));
        ctx.done(ctx.say(words::videoAdded, {videoName(ctx, v.id)}));
        DeskPage::redirect(res, ctx.link("videos"));
    } catch (const VideoStore::Refusal &refusal) {
        // The media message is the starting value, so the two media cases at the end of the switch
        // need only break. Exceptions other than Refusal are not caught here and pass to the
        // caller.
        const Phrase *why = &words::videoBadMedia;
        switch (refusal.problem) {
        case VideoStore::Problem::Title:
        case VideoStore::Problem::Privacy:
            why = &words::videoBadTitle;
            break;
        case VideoStore::Problem::ThumbnailUnreadable:
        case VideoStore::Problem::ThumbnailNotJpeg:
            why = &words::videoBadThumbnail;
            break;
        case VideoStore::Problem::MediaType:
        case VideoStore::Problem::MediaUnreadable:
            break;
        }
        // Rendered directly instead of redirecting, because the typed title lives only in this
        // request's fields and would be lost.
        DeskPage::html(res, render(ctx, ctx.say(*why)), 400);
    }
}

void VideosPage::move(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    // Only "up" means -1; any other value, or none, means down.
    const int direction = ctx.field("direction") == "up" ? -1 : 1;
    if (videos_.move(id, direction)) {
        audit_.record(ctx.member(), "moved video #" + std::to_string(id) + (direction < 0 ? " up" : " down"));
        ctx.done(ctx.say(words::videoMoved, {videoName(ctx, id)}));
    }
    // Reached on failure too: the list then simply comes back with no notice from here and no
    // audit line.
    DeskPage::redirect(res, ctx.link("videos"));
}

void VideosPage::order(DeskContext &ctx, HttpResponse &res)
{
    std::vector<std::int64_t> ids;
    // The order of the tests matters: reorder is called only when the whole text was read. "3,1,2"
    // gives the audit text "#3, #1, #2".
    if (readOrder(ctx.field("order"), ids) && videos_.reorder(ids)) {
        std::string list;
        for (auto id : ids)
            list += (list.empty() ? "#" : ", #") + std::to_string(id);
        audit_.record(ctx.member(), "put the videos in the order " + list);
        ctx.done(ctx.say(words::videoOrderSaved));
    }
    DeskPage::redirect(res, ctx.link("videos"));
}

void VideosPage::privacy(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    const std::string privacy = ctx.field("privacy");
    // The posted value goes to the store first; the wording below is chosen only after the store
    // has accepted it.
    if (videos_.setPrivacy(id, privacy)) {
        const bool shown = privacy == "anybody";
        audit_.record(ctx.member(), (shown ? "showed video #" : "hid video #") + std::to_string(id) +
                                        (shown ? " in the app" : " from the app"));
        ctx.done(ctx.say(shown ? words::videoNowShown : words::videoNowHidden, {videoName(ctx, id)}));
    }
    DeskPage::redirect(res, ctx.link("videos"));
}

void VideosPage::remove(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    if (videos_.remove(id)) {
        audit_.record(ctx.member(), "removed video #" + std::to_string(id));
        ctx.done(ctx.say(words::videoRemoved, {videoName(ctx, id)}));
    }
    DeskPage::redirect(res, ctx.link("videos"));
}

} // namespace bramble
