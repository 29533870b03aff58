#pragma once
#include "DeskContext.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace bramble {

// Small pieces of the desk's HTML. Every text from outside goes through esc().
class Html {
public:
    // Text content or a quoted attribute value.
    static std::string esc(std::string_view text);
    // The hidden form field that carries the session's form token.
    static std::string csrfField(const DeskContext &ctx);
    // A form of its own with one button that POSTs to `action` (a desk path below the
    // language), with hidden fields. `confirm`, when given, is asked in the browser first.
    static std::string postButton(const DeskContext &ctx, std::string_view action, std::string_view label,
                                  std::string_view cssClass = "button",
                                  std::initializer_list<std::pair<std::string_view, std::string_view>> fields = {},
                                  std::string_view confirm = {});
    // At most `maxChars` characters of UTF-8 text, ending in "…" when cut.
    static std::string shorten(std::string_view text, std::size_t maxChars);
    // <p class="empty">…</p> for a list with nothing in it.
    static std::string empty(std::string_view text);
};

} // namespace bramble
