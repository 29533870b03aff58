/*
 * Serves the staff pages for listener photos or messages; one object handles one kind, fixed when
 * it is built. Lists come filtered and in pages, and each card carries forms to mark or delete its
 * item. Those forms send along the path they were shown on, which is checked before the browser is
 * sent back to it. A mark or a deletion enters the audit log only after the store has accepted it,
 * and opening an item, which shows the sender's address, is logged too.
 */
#include "ProgrammePage.h"

#include "AuditLog.h"
#include "DeskDate.h"
#include "Html.h"
#include "Words.h"

namespace bramble {

namespace {
using Filter = ProgrammeStore::Filter;
using Mark = ProgrammeStore::Mark;

// Ties a filter to its name in paths and to its label, so that the filter bar and both lookups
// below work from one table.
struct FilterInfo {
    Filter filter;
    const char *name;
    const Phrase *label;
};
// The order here is the order of the links in the filter bar. The names are part of the page
// paths, so renaming one turns existing links to that filter into redirects to the full list.
const FilterInfo filters[] = {
    {Filter::All, "all", &words::filterAll},
    {Filter::Unmarked, "unmarked", &words::filterUnmarked},
    {Filter::OnAir, "on_air", &words::filterOnAir},
    {Filter::NotForBroadcast, "not_for_broadcast", &words::filterNotForBroadcast},
};

// Leaves `filter` untouched when the name is unknown, so a caller must look at the result before
// using it.
bool filterFromName(const std::string &name, Filter &filter)
{
    for (const auto &f : filters)
        if (name == f.name) {
            filter = f.filter;
            return true;
        }
    return false;
}

// A filter without a row in the table reads as "all", which is also a valid name in a path.
const char *filterName(Filter filter)
{
    for (const auto &f : filters)
        if (f.filter == filter)
            return f.name;
    return "all";
}

std::int64_t countOf(const ProgrammeStore::Counts &c, Filter filter)
{
    switch (filter) {
    case Filter::All:
        return c.all;
    case Filter::Unmarked:
        return c.unmarked;
    case Filter::OnAir:
        return c.onAir;
    case Filter::NotForBroadcast:
        return c.notForBroadcast;
    }
    return 0;
}

std::string badge(const DeskContext &ctx, const ProgrammeStore::Item &item)
{
    // An unmarked item gets no badge at all, not an empty one.
    if (item.mark == Mark::None)
        return {};
    const bool onAir = item.mark == Mark::OnAir;
    return "<p class=\"badge " + std::string(ProgrammeStore::markName(item.mark)) + "\">" +
           ctx.say(onAir ? words::markOnAir : words::markNotForBroadcast) + " <span>" +
           Html::esc(ctx.say(words::markedBy, {item.markedBy})) + "</span></p>";
}

std::string orNone(const DeskContext &ctx, const std::string &text, const Phrase &none)
{
    // A single space counts as no text too. The item's own text is escaped; the replacement phrase
    // goes in as it is.
    return text.empty() || text == " " ? "<em>" + ctx.say(none) + "</em>" : Html::esc(text);
}
} // namespace

// The kind decides the path prefix, the menu section and the page size, 24 photos or 30 messages.
// Handlers build their links from base_, so the two kinds can share them without mixing up paths.
ProgrammePage::ProgrammePage(ProgrammeStore::Kind kind, ProgrammeStore &store, AuditLog &audit)
    : kind_(kind), store_(store), audit_(audit), base_(kind == ProgrammeStore::Kind::Photos ? "photos" : "messages"),
      section_(kind == ProgrammeStore::Kind::Photos ? DeskPage::Section::Photos : DeskPage::Section::Messages),
      pageSize_(kind == ProgrammeStore::Kind::Photos ? 24 : 30)
{
}

void ProgrammePage::routes(DeskRouter &router)
{
    // Wraps a member function as a route handler. The handler keeps `this`, so the page object
    // must outlive the routes.
    auto bind = [this](void (ProgrammePage::*handler)(DeskContext &, HttpResponse &)) {
        return [this, handler](DeskContext &ctx, HttpResponse &res) { (this->*handler)(ctx, res); };
    };
    router.get(base_, bind(&ProgrammePage::list));
    router.get(base_ + "/{id}", bind(&ProgrammePage::openOne));
    router.post(base_ + "/{id}/mark", bind(&ProgrammePage::mark));
    router.post(base_ + "/{id}/delete", bind(&ProgrammePage::remove));
    // Messages have no picture, so their pages do not get this route.
    if (photos())
        router.get(base_ + "/{id}/picture", bind(&ProgrammePage::picture));
    // One handler serves three shapes of path: the bare list, a list with a filter name, and a
    // filter name with a page number. It tells them apart by the parameters that are present.
    router.get(base_ + "/{name}", bind(&ProgrammePage::list));
    router.get(base_ + "/{name}/page/{to}", bind(&ProgrammePage::list));
}

std::string ProgrammePage::itemName(const DeskContext &ctx, std::int64_t id) const
{
    return ctx.say(photos() ? words::photoN : words::messageN, {std::to_string(id)});
}

// Gives the path to return to after an action. The "back" field comes from the browser and could
// hold anything, so it is returned only when it matches one of this kind's own paths; otherwise
// the result is the plain list. For photos, "photos/on_air/page/3" is kept, while "messages" or
// "photos/other" becomes "photos".
std::string ProgrammePage::backPath(const DeskContext &ctx, std::int64_t id) const
{
    const std::string back = ctx.field("back");
    Filter filter;
    // Only this kind's own pages: its lists (with a filter and a page) and the item itself.
    if (back == base_ || back == base_ + "/" + std::to_string(id))
        return back;
    const std::string prefix = base_ + "/";
    if (back.starts_with(prefix)) {
        const std::string rest = back.substr(prefix.size());
        const auto slash = rest.find('/');
        // When there is no slash, find gives npos and substr takes all of the rest as the name.
        const std::string name = rest.substr(0, slash);
        if (filterFromName(name, filter)) {
            if (slash == std::string::npos)
                return back;
            const std::string page = rest.substr(slash);
            // "/page/" is 6 characters long, so a size of 7 to 11 allows one to five digits.
            // "/page/99999" passes; "/page/", "/page/2x" and "/page/100000" fall back to the plain
            // list.
            if (page.starts_with("/page/") && page.size() > 6 && page.size() < 12 &&
                page.find_first_not_of("0123456789", 6) == std::string::npos)
                return back;
        }
    }
    return base_;
}

// Builds the buttons of one item, used on its card and on its own page. `back` goes into each form
// so that mark() and remove() know where to return. The item's own page passes false for
// `withOpen`, since a link there would lead to itself.
std::string ProgrammePage::actions(const DeskContext &ctx, const ProgrammeStore::Item &item, const std::string &back,
                                   bool withOpen) const
{
    const std::string id = std::to_string(item.id);
    const std::string markPath = base_ + "/" + id + "/mark";
    std::string out = "<div class=\"actions marks\">";
    // Only marks that would change something are offered: an item on air gets "not for broadcast"
    // and "clear", an unmarked one gets the two real marks.
    if (item.mark != Mark::OnAir)
        out += Html::postButton(ctx, markPath, ctx.say(words::markOnAir), "button go small mark-on-air",
                                {{"mark", "on_air"}, {"back", back}});
    if (item.mark != Mark::NotForBroadcast)
        out += Html::postButton(ctx, markPath, ctx.say(words::markNotForBroadcast), "button quiet small mark-not",
                                {{"mark", "not_for_broadcast"}, {"back", back}});
    if (item.mark != Mark::None)
        out += Html::postButton(ctx, markPath, ctx.say(words::markClear), "button quiet small mark-clear",
                                {{"mark", "none"}, {"back", back}});
    out += "</div><div class=\"actions more\">";
    if (withOpen)
        out += "<a class=\"button quiet small open\" href=\"" + ctx.link(base_ + "/" + id) + "\">" +
               ctx.say(words::open) + "</a>";
    out += Html::postButton(ctx, base_ + "/" + id + "/delete", ctx.say(words::deleteIt), "button danger small delete",
                            {{"back", back}},
                            ctx.say(photos() ? words::deletePhotoConfirm : words::deleteMessageConfirm));
    return out + "</div>";
}

std::string ProgrammePage::card(const DeskContext &ctx, const ProgrammeStore::Item &item, const std::string &back) const
{
    const std::string id = std::to_string(item.id);
    const std::string when = DeskDate::format(ctx.lang, item.created);
    // The element id "item-" plus the number is the target that mark() puts at the end of its
    // redirect, so the two must change together.
    std::string out = "<article class=\"item " + std::string(photos() ? "photo" : "letter") + " mark-" +
                      (item.mark == Mark::None ? "none" : ProgrammeStore::markName(item.mark)) + "\" id=\"item-" + id +
                      "\" data-id=\"" + id + "\">";
    if (photos())
        out += "<a class=\"picture\" href=\"" + ctx.link(base_ + "/" + id) + "\"><img loading=\"lazy\" src=\"" +
               ctx.link(base_ + "/" + id + "/picture") + "\" alt=\"" + Html::esc(ctx.say(words::photoAlt, {when})) +
               "\"></a>";
    out += "<div class=\"body\"><p class=\"meta\">" + Html::esc(ctx.say(words::sentOn, {when})) + " · " +
           Html::esc(itemName(ctx, item.id)) + "</p><h3 class=\"subject\">" + orNone(ctx, item.subject, words::noSubject) +
           "</h3><p class=\"text\">" + orNone(ctx, item.message, words::noMessage) + "</p>" + badge(ctx, item) +
           actions(ctx, item, back, true) + "</div></article>";
    return out;
}

std::string ProgrammePage::filterBar(const DeskContext &ctx, Filter current) const
{
    // Fetched once for the whole bar; each link then picks its own number.
    const auto counts = store_.counts(kind_);
    std::string out = "<nav class=\"filters\" aria-label=\"" + ctx.say(words::showWhich) + "\">";
    for (const auto &f : filters) {
        const bool here = f.filter == current;
        // Each branch supplies the closing quote of the class attribute, as the current filter has
        // a further attribute to add after it.
        out += "<a class=\"filter" + std::string(here ? " current\" aria-current=\"page\"" : "\"") + " href=\"" +
               ctx.link(f.filter == Filter::All ? base_ : base_ + "/" + f.name) + "\">" +
               ctx.say(*f.label, {std::to_string(countOf(counts, f.filter))}) + "</a>";
    }
    return out + "</nav>";
}

void ProgrammePage::list(DeskContext &ctx, HttpResponse &res)
{
    Filter filter = Filter::All;
    // An unknown filter name leads to the full list, not to an error page.
    if (ctx.params.count("name") && !filterFromName(ctx.params["name"], filter)) {
        DeskPage::redirect(res, ctx.link(base_));
        return;
    }
    // Anything below 1 is treated as page 1, so the offset computed below cannot be negative.
    const std::int64_t page = std::max<std::int64_t>(1, ctx.id("to"));
    // One item more than fits is asked for; if it arrives, there is an older page, and no separate
    // count is needed. Page 3 of the photos asks for 25 items from offset 48.
    const auto items = store_.list(kind_, filter, pageSize_ + 1, static_cast<int>((page - 1) * pageSize_));
    const bool more = static_cast<int>(items.size()) > pageSize_;
    const std::string listPath = filter == Filter::All ? base_ : base_ + "/" + filterName(filter);
    // Page 1 uses the short path. Further pages need the filter name even when it is "all",
    // because the route has a place for it: "photos/all/page/2". The path goes to every card as
    // its `back` value, so it must keep a form that backPath accepts.
    const std::string here = page > 1 ? base_ + "/" + filterName(filter) + "/page/" + std::to_string(page) : listPath;
    const Phrase &title = photos() ? words::photosTitle : words::messagesTitle;
    std::string body = "<h1>" + ctx.say(title) + "</h1><p class=\"lead\">" +
                       ctx.say(photos() ? words::photosIntro : words::messagesIntro) + "</p>" + filterBar(ctx, filter);
    // Also shown for a page number past the end, where the link to the newer page still leads
    // back.
    if (items.empty())
        body += Html::empty(ctx.say(photos() ? words::photosNone : words::messagesNone));
    body += std::string("<div class=\"") + (photos() ? "photo-grid" : "letters") + "\">";
    // Stops at the page size, so the extra item that was fetched is never drawn.
    for (int i = 0; i < static_cast<int>(items.size()) && i < pageSize_; ++i)
        body += card(ctx, items[static_cast<std::size_t>(i)], here);
    body += "</div>";
    if (page > 1 || more) {
        const std::string pages = base_ + "/" + filterName(filter) + "/page/";
        body += "<nav class=\"pages\">";
        if (page > 1)
            body += "<a class=\"button quiet\" href=\"" + ctx.link(pages + std::to_string(page - 1)) + "\">← " +
                    ctx.say(words::newer) + "</a>";
        body += "<span>" + ctx.say(words::pageN, {std::to_string(page)}) + "</span>";
        if (more)
            body += "<a class=\"button quiet\" href=\"" + ctx.link(pages + std::to_string(page + 1)) + "\">" +
                    ctx.say(words::older) + " →</a>";
        body += "</nav>";
    }
    DeskPage::html(res, DeskPage::page(ctx, section_, ctx.say(title), body, here));
}

// Shows one item with its sender's address. The audit entry is written before the page is built,
// and an id that is not found gives a redirect and no entry. Marking an item from this page
// redirects here again, so that visit is logged as another opening.
void ProgrammePage::openOne(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    const auto item = store_.open(kind_, id);
    if (!item) {
        DeskPage::redirect(res, ctx.link(base_));
        return;
    }
    audit_.record(ctx.member(), "opened " + std::string(photos() ? "photo" : "message") + " #" + std::to_string(id) +
                                    " with the sender's address");
    const std::string here = base_ + "/" + std::to_string(id);
    const std::string when = DeskDate::format(ctx.lang, item->created);
    const std::string name = itemName(ctx, id);
    std::string body = "<p class=\"crumbs\"><a href=\"" + ctx.link(base_) + "\">← " +
                       ctx.say(photos() ? words::photosTitle : words::messagesTitle) + "</a></p><h1>" +
                       Html::esc(name) + "</h1>";
    body += "<article class=\"card opened " + std::string(photos() ? "photo" : "letter") + "\" data-id=\"" +
            std::to_string(id) + "\">";
    if (photos())
        body += "<img class=\"large\" src=\"" + ctx.link(here + "/picture") + "\" alt=\"" +
                Html::esc(ctx.say(words::photoAlt, {when})) + "\">";
    body += "<dl class=\"facts\"><dt>" + ctx.say(words::senderAddress) + "</dt><dd class=\"address\">" +
            Html::esc(item->replyTo) + "</dd><dt>" + ctx.say(words::subject) + "</dt><dd class=\"subject\">" +
            orNone(ctx, item->subject, words::noSubject) + "</dd><dt>" + ctx.say(words::message) +
            "</dt><dd class=\"text\">" + orNone(ctx, item->message, words::noMessage) + "</dd></dl><p class=\"meta\">" +
            Html::esc(ctx.say(words::sentOn, {when})) + "</p>" + badge(ctx, *item) + actions(ctx, *item, here, false) +
            "<p class=\"hint\">" + ctx.say(words::addressLogged) + "</p></article>";
    DeskPage::html(res, DeskPage::page(ctx, section_, name, body, here));
}

// Looks the item up with find, not open, and writes no audit entry: cards in a list load their
// pictures here without anyone having opened the item.
void ProgrammePage::picture(DeskContext &ctx, HttpResponse &res)
{
    const auto item = store_.find(kind_, ctx.id());
    // Covers both an unknown id and an item that has no picture file.
    if (!item || item->picture.empty()) {
        res.set(404, "Not found\n");
        return;
    }
    res.file = store_.picturePath(item->picture);
    res.contentType = "image/jpeg";
    // The browser may reuse the picture for an hour; "private" tells shared caches not to keep it.
    res.headers.emplace_back("Cache-Control", "private, max-age=3600");
}

// Sets or clears a mark, then logs it, leaves a notice and returns to where the button was
// pressed.
void ProgrammePage::mark(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    Mark mark = Mark::None;
    const std::string back = backPath(ctx, id);
    // The order matters: a mark name that is not known never reaches the store. If either step
    // fails, the browser goes back with no audit entry and no notice.
    if (!ProgrammeStore::markFromName(ctx.field("mark"), mark) || !store_.mark(kind_, id, mark, ctx.member())) {
        DeskPage::redirect(res, ctx.link(back));
        return;
    }
    const std::string what = photos() ? "photo" : "message";
    audit_.record(ctx.member(), mark == Mark::None ? "cleared the mark of " + what + " #" + std::to_string(id)
                                                   : "marked " + what + " #" + std::to_string(id) + " " +
                                                         (mark == Mark::OnAir ? "on air" : "not for broadcast"));
    const Phrase &said = mark == Mark::OnAir ? words::markedOnAir
                         : mark == Mark::NotForBroadcast ? words::markedNotForBroadcast
                                                         : words::markCleared;
    ctx.done(ctx.say(said, {itemName(ctx, id)}));
    // Back on a list, the fragment scrolls to the item's card. If the item has left that list, for
    // instance after being marked while only unmarked ones were shown, the browser finds no such
    // element and just shows the list.
    const bool onList = back != base_ + "/" + std::to_string(id);
    DeskPage::redirect(res, ctx.link(back) + (onList ? "#item-" + std::to_string(id) : std::string()));
}

void ProgrammePage::remove(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    std::string back = backPath(ctx, id);
    // The item's own page is gone after the deletion, so a request sent from there returns to the
    // list.
    if (back == base_ + "/" + std::to_string(id))
        back = base_;
    // A second request for the same item finds nothing to remove: it leaves no audit entry or
    // notice and still ends in the redirect.
    if (store_.remove(kind_, id)) {
        audit_.record(ctx.member(), "deleted " + std::string(photos() ? "photo" : "message") + " #" + std::to_string(id));
        ctx.done(ctx.say(words::deleted, {itemName(ctx, id)}));
    }
    DeskPage::redirect(res, ctx.link(back));
}

} // namespace bramble
