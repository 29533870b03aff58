#pragma once
#include "DeskContext.h"
#include "HttpResponse.h"
#include "SessionStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// The frame of the desk's pages (head, the show's banner with the sections, the language
// switch and sign-out, the notice of the last change) and the desk's usual replies.
class DeskPage {
public:
    enum class Section { None, Poll, Photos, Messages, Videos, Documents, Outbox };

    // A whole page for a signed-in member. `here` is the path of this page below the
    // language (for the language switch); empty: the section's own page.
    static std::string page(const DeskContext &ctx, Section section, std::string_view title, std::string_view body,
                            std::string_view here = {});
    // A page without the sections (signing in).
    static std::string bare(Lang lang, std::string_view title, std::string_view body, std::string_view otherLanguageLink);

    // The notice waiting for this session, as HTML (empty when none).
    static std::string notice(const std::optional<SessionStore::Notice> &notice);

    static void html(HttpResponse &res, std::string page, int status = 200);
    // 303 See Other to a path of the desk (already with its language).
    static void redirect(HttpResponse &res, const std::string &location);
    static std::string sectionPath(Section section);
};

} // namespace bramble
