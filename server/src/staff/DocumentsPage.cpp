/*
 * Serves the desk's pages for uploading, reviewing, publishing and rolling back documents. An
 * upload is checked, staged in the SessionStore under the session's token and a key, and shown at
 * a review address holding that key; the POST to that address hands the staged data to the
 * DocumentStore. A rollback also has a GET that shows the diff and a POST that acts, but stages
 * nothing. The POST handlers end in a redirect or in the list drawn again with status 400 and the
 * reason on one card. Publishing and rolling back reach the audit log once the store has accepted
 * them.
 */
#include "DocumentsPage.h"

#include "AuditLog.h"
#include "DeskDate.h"
#include "DeskPage.h"
#include "DiffView.h"
#include "Html.h"
#include "SessionStore.h"
#include "Words.h"

namespace bramble {

namespace {
// Null for a name without a description; card() then leaves the lead line out.
const Phrase *description(const std::string &name)
{
    if (name == "lang_en")
        return &words::docLangEn;
    if (name == "lang_cy")
        return &words::docLangCy;
    if (name == "en-vod")
        return &words::docVodEn;
    if (name == "cy-vod")
        return &words::docVodCy;
    if (name == "settings")
        return &words::docSettings;
    if (name == "games")
        return &words::docGames;
    return nullptr;
}

// The name people see on pages and in audit entries. Store lookups and addresses use the bare
// name: "settings", not "settings.xml".
std::string title(const std::string &name) { return name + ".xml"; }
} // namespace

DocumentsPage::DocumentsPage(DocumentStore &documents, SessionStore &sessions, AuditLog &audit)
    : documents_(documents), sessions_(sessions), audit_(audit)
{
}

void DocumentsPage::routes(DeskRouter &router)
{
    // Wraps a member function as the router's Handler. The lambda keeps this, so the page must
    // outlive the router that holds its routes.
    auto bind = [this](void (DocumentsPage::*handler)(DeskContext &, HttpResponse &)) {
        return [this, handler](DeskContext &ctx, HttpResponse &res) { (this->*handler)(ctx, res); };
    };
    router.get("documents", bind(&DocumentsPage::show));
    router.post("documents/{name}/upload", bind(&DocumentsPage::upload));
    // The review address answers GET with the diff and POST with the publishing, so the page's
    // main button posts back to its own address.
    router.get("documents/{name}/review/{key}", bind(&DocumentsPage::review));
    router.post("documents/{name}/review/{key}", bind(&DocumentsPage::publish));
    router.post("documents/{name}/review/{key}/cancel", bind(&DocumentsPage::cancel));
    router.get("documents/{name}/rollback", bind(&DocumentsPage::confirmRollback));
    router.post("documents/{name}/rollback", bind(&DocumentsPage::rollback));
}

// Tells whether a name taken from the address is a document this page handles. "versions" is
// refused even when the store lists it, which matches render() leaving it out.
bool DocumentsPage::known(const std::string &name) const
{
    for (const auto &e : documents_.versions())
        if (e.name == name)
            return name != "versions";
    return false;
}

// Gives plain text, not HTML; card() escapes it when it is shown. A wrong root is told with the
// element found, the file and the element expected, and "?" stands in when the one found is empty.
std::string DocumentsPage::refusalText(const DeskContext &ctx, const std::string &name,
                                       const DocumentStore::Refusal &r) const
{
    if (r.problem == DocumentStore::Problem::WrongRoot)
        return ctx.say(words::documentWrongRoot, {r.got.empty() ? "?" : r.got, title(name), r.expected});
    std::string why = r.what();
    // Keeps only what follows the first "document: ", which is 10 characters long: "document: bad
    // tag" gives "bad tag". A message without it is kept whole.
    if (const auto colon = why.find("document: "); colon != std::string::npos)
        why = why.substr(colon + 10);
    return ctx.say(words::documentNotXml, {why});
}

// An empty problem means no error box. The upload form is offered even when the document's file is
// missing.
std::string DocumentsPage::card(const DeskContext &ctx, const DocumentStore::Entry &entry,
                                const std::string &problem) const
{
    const std::string &name = entry.name;
    const auto history = documents_.history(name);
    std::string out = "<section class=\"card document\" id=\"doc-" + name + "\" data-name=\"" + name +
                      "\" data-version=\"" + std::to_string(entry.version) + "\"><div class=\"doc-head\"><h2>" +
                      Html::esc(title(name)) + "</h2><span class=\"version-number\">" +
                      ctx.say(words::versionN, {std::to_string(entry.version)}) + "</span></div>";
    if (const Phrase *d = description(name))
        out += "<p class=\"lead\">" + ctx.say(*d) + "</p>";
    // A missing file is told first, and no date is given then. The date appears only if the first
    // history entry is the current version, since its time would otherwise belong to another
    // version.
    if (!documents_.read(name))
        out += "<p class=\"notice warn missing\">" + ctx.say(words::documentMissing) + "</p>";
    else if (!history.empty() && history.front().version == entry.version)
        out += "<p class=\"meta\">" +
               Html::esc(ctx.say(words::publishedAs, {std::to_string(entry.version),
                                                      DeskDate::format(ctx.lang, history.front().time)})) +
               "</p>";
    if (!problem.empty())
        out += "<div class=\"notice error\" role=\"alert\">" + Html::esc(problem) + "</div>";
    // The accept list only guides the browser's file picker; the content is judged by
    // documents_.check() in upload().
    out += "<form class=\"upload\" method=\"post\" enctype=\"multipart/form-data\" action=\"" +
           ctx.link("documents/" + name + "/upload") + "\">" + Html::csrfField(ctx) + "<label for=\"file-" + name +
           "\">" + ctx.say(words::uploadNew) + "</label><div class=\"actions\"><input id=\"file-" + name +
           "\" name=\"file\" type=\"file\" accept=\".xml,text/xml,application/xml\" required><button type=\"submit\" "
           "class=\"button\">" + ctx.say(words::checkFile) + "</button></div></form>";
    out += "<div class=\"actions\">";
    if (const auto target = documents_.rollbackTarget(name))
        out += "<a class=\"button quiet rollback\" href=\"" + ctx.link("documents/" + name + "/rollback") + "\">↶ " +
               ctx.say(words::rollBackTo, {std::to_string(target->version)}) + "</a>";
    else
        out += "<span class=\"hint\">" + ctx.say(words::noEarlier) + "</span>";
    out += "</div>";
    // A single kept version would add nothing to the number already in the heading.
    if (history.size() > 1) {
        out += "<details class=\"history\"><summary>" + ctx.say(words::keptVersions, {std::to_string(history.size())}) +
               "</summary><ol>";
        for (const auto &k : history) {
            out += "<li><strong>" + ctx.say(words::versionN, {std::to_string(k.version)}) + "</strong> · " +
                   Html::esc(DeskDate::format(ctx.lang, k.time));
            // A source that differs from the version's own number marks restored content: version
            // 8 with source 6 is shown as restored from 6.
            if (k.source != k.version)
                out += " " + ctx.say(words::restoredFrom, {std::to_string(k.source)});
            out += "</li>";
        }
        out += "</ol></details>";
    }
    return out + "</section>";
}

// problemFor names the one document whose card shows problem; show() passes both empty. This lets
// a refused file be answered with the full list and the error in its place.
std::string DocumentsPage::render(const DeskContext &ctx, const std::string &problemFor, const std::string &problem) const
{
    std::string body = "<h1>" + ctx.say(words::documentsTitle) + "</h1><p class=\"lead\">" +
                       ctx.say(words::documentsIntro) + "</p>";
    const auto entries = documents_.versions();
    if (entries.empty())
        body += Html::empty(ctx.say(words::documentsNone));
    body += "<div class=\"documents\">";
    for (const auto &entry : entries)
        if (entry.name != "versions")
            body += card(ctx, entry, entry.name == problemFor ? problem : std::string());
    body += "</div>";
    return DeskPage::page(ctx, DeskPage::Section::Documents, ctx.say(words::documentsTitle), body);
}

void DocumentsPage::show(DeskContext &ctx, HttpResponse &res) { DeskPage::html(res, render(ctx, {}, {})); }

// Checks the file and stages it; nothing is published here. Because success ends in a redirect,
// reloading the review page does not send the file again.
void DocumentsPage::upload(DeskContext &ctx, HttpResponse &res)
{
    const std::string name = ctx.params["name"];
    if (!known(name)) {
        DeskPage::redirect(res, ctx.link("documents"));
        return;
    }
    const auto file = ctx.files.find("file");
    // An absent field and an empty file get the same answer, before the store is asked to check
    // anything.
    if (file == ctx.files.end() || file->second.data.empty()) {
        DeskPage::html(res, render(ctx, name, ctx.say(words::documentNoFile)), 400);
        return;
    }
    const std::string data(file->second.data);
    // check() reports a bad document by throwing Refusal. Nothing has been staged by then, so
    // there is nothing to undo.
    try {
        documents_.check(name, data);
    } catch (const DocumentStore::Refusal &r) {
        DeskPage::html(res, render(ctx, name, refusalText(ctx, name, r)), 400);
        return;
    }
    const std::string key = sessions_.stage(ctx.token, {name, data});
    DeskPage::redirect(res, ctx.link("documents/" + name + "/review/" + key));
}

void DocumentsPage::review(DeskContext &ctx, HttpResponse &res)
{
    const std::string name = ctx.params["name"];
    const auto staged = sessions_.staged(ctx.token, ctx.params["key"]);
    // The key must be staged for this session and for the document in the address. Without the
    // name test, data uploaded for "games" could be reviewed as "settings".
    if (!staged || staged->document != name) {
        ctx.failed(ctx.say(words::documentGone));
        DeskPage::redirect(res, ctx.link("documents"));
        return;
    }
    // Stays 0 when the store does not list the name, and the button then offers version 1; with 7
    // published it offers 8.
    std::int64_t published = 0;
    for (const auto &e : documents_.versions())
        if (e.name == name)
            published = e.version;
    // With no current file the diff runs against an empty text, so the uploaded lines all show as
    // added.
    const std::string current = documents_.read(name).value_or(std::string());
    const std::string here = "documents/" + name + "/review/" + ctx.params["key"];
    std::string body = "<p class=\"crumbs\"><a href=\"" + ctx.link("documents") + "\">← " +
                       ctx.say(words::documentsTitle) + "</a></p><h1>" +
                       Html::esc(ctx.say(words::reviewTitle, {title(name)})) + "</h1><section class=\"card review\"><p>" +
                       ctx.say(words::reviewIntro, {std::to_string(published)}) + "</p>" +
                       DiffView::html(ctx, current, staged->data) + "<div class=\"actions\">" +
                       Html::postButton(ctx, here, ctx.say(words::publishAs, {std::to_string(published + 1)}),
                                        "button go big publish") +
                       Html::postButton(ctx, here + "/cancel", ctx.say(words::cancel), "button quiet big cancel") +
                       "</div></section>";
    DeskPage::html(res, DeskPage::page(ctx, DeskPage::Section::Documents, ctx.say(words::reviewTitle, {title(name)}),
                                       body, "documents"));
}

// Looks the staged data up by its key instead of taking content from the form, so what was
// reviewed is what gets published. Once the key is unstaged, a repeated POST gets the documentGone
// message.
void DocumentsPage::publish(DeskContext &ctx, HttpResponse &res)
{
    const std::string name = ctx.params["name"];
    const std::string key = ctx.params["key"];
    const auto staged = sessions_.staged(ctx.token, key);
    if (!staged || staged->document != name || !known(name)) {
        ctx.failed(ctx.say(words::documentGone));
        DeskPage::redirect(res, ctx.link("documents"));
        return;
    }
    try {
        const auto published = documents_.publish(name, staged->data);
        // Done only after publish() has returned: a refusal leaves the upload staged and writes
        // neither audit entry nor success message. Nothing below reads staged any more, and the
        // version reported is the one the store gave.
        sessions_.unstage(ctx.token, key);
        audit_.record(ctx.member(), "published " + title(name) + " as version " + std::to_string(published.version));
        ctx.done(ctx.say(words::documentPublished, {title(name), std::to_string(published.version)}));
        DeskPage::redirect(res, ctx.link("documents") + "#doc-" + name);
    } catch (const DocumentStore::Refusal &r) {
        DeskPage::html(res, render(ctx, name, refusalText(ctx, name, r)), 400);
    }
}

// Drops what this session staged under the key; the DocumentStore is not touched. The fragment
// takes the browser back to the document's card.
void DocumentsPage::cancel(DeskContext &ctx, HttpResponse &res)
{
    sessions_.unstage(ctx.token, ctx.params["key"]);
    DeskPage::redirect(res, ctx.link("documents") + "#doc-" + ctx.params["name"]);
}

void DocumentsPage::confirmRollback(DeskContext &ctx, HttpResponse &res)
{
    const std::string name = ctx.params["name"];
    // Each step needs the one before: a known name, a version to go back to, and that version's
    // kept content. If one is lacking, the list is shown again without a message.
    const auto target = known(name) ? documents_.rollbackTarget(name) : std::nullopt;
    const auto before = target ? documents_.keptVersion(name, target->version) : std::nullopt;
    if (!target || !before) {
        DeskPage::redirect(res, ctx.link("documents"));
        return;
    }
    std::int64_t published = 0;
    for (const auto &e : documents_.versions())
        if (e.name == name)
            published = e.version;
    const std::string current = documents_.read(name).value_or(std::string());
    const std::string path = "documents/" + name + "/rollback";
    // The diff runs from the published text to the older one, so lines that came in since then
    // show as removed. With 7 published and 6 as the target, the intro is given 6, 8 and 7, as the
    // old content returns under a new number.
    std::string body = "<p class=\"crumbs\"><a href=\"" + ctx.link("documents") + "\">← " +
                       ctx.say(words::documentsTitle) + "</a></p><h1>" +
                       Html::esc(ctx.say(words::rollbackTitle, {title(name)})) + "</h1><section class=\"card review\"><p>" +
                       ctx.say(words::rollbackIntro, {std::to_string(target->version), std::to_string(published + 1),
                                                      std::to_string(published)}) +
                       "</p>" + DiffView::html(ctx, current, *before) + "<div class=\"actions\">" +
                       Html::postButton(ctx, path, ctx.say(words::rollBack), "button go big rollback-now") +
                       "<a class=\"button quiet big\" href=\"" + ctx.link("documents") + "\">" + ctx.say(words::cancel) +
                       "</a></div></section>";
    DeskPage::html(res, DeskPage::page(ctx, DeskPage::Section::Documents, ctx.say(words::rollbackTitle, {title(name)}),
                                       body, path));
}

void DocumentsPage::rollback(DeskContext &ctx, HttpResponse &res)
{
    const std::string name = ctx.params["name"];
    if (!known(name)) {
        DeskPage::redirect(res, ctx.link("documents"));
        return;
    }
    // The form sends no version number; the store picks the target and returns both the restored
    // number and the new one. A Refusal becomes the noEarlier message with no audit entry, and
    // both outcomes end on the document's card.
    try {
        const auto p = documents_.rollback(name);
        audit_.record(ctx.member(), "rolled " + title(name) + " back to the content of version " +
                                        std::to_string(p.restored) + ", published as version " +
                                        std::to_string(p.version));
        ctx.done(ctx.say(words::documentRolledBack,
                         {title(name), std::to_string(p.restored), std::to_string(p.version)}));
    } catch (const DocumentStore::Refusal &) {
        ctx.failed(ctx.say(words::noEarlier));
    }
    DeskPage::redirect(res, ctx.link("documents") + "#doc-" + name);
}

} // namespace bramble
