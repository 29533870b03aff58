/*
 * Builds the small HTML pieces that the desk's pages share. The builders expect plain text and
 * escape it themselves, so a caller that escapes first gets it escaped twice. shorten() is
 * different: it returns plain text, which still needs esc() before it goes into a page.
 */
#include "Html.h"

#include "TextCodec.h"

namespace bramble {

std::string Html::esc(std::string_view text) { return TextCodec::xmlEscape(text); }

std::string Html::csrfField(const DeskContext &ctx)
{
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + esc(ctx.session.csrf) + "\">";
}

std::string Html::postButton(const DeskContext &ctx, std::string_view action, std::string_view label,
                             std::string_view cssClass,
                             std::initializer_list<std::pair<std::string_view, std::string_view>> fields,
                             std::string_view confirm)
{
    std::string out = "<form class=\"inline\" method=\"post\" action=\"" + esc(ctx.link(action)) + "\"";
    if (!confirm.empty())
        out += " data-confirm=\"" + esc(confirm) + "\"";
    // Added here so that no caller has to remember the token.
    out += ">" + csrfField(ctx);
    for (const auto &[name, value] : fields)
        out += "<input type=\"hidden\" name=\"" + esc(name) + "\" value=\"" + esc(value) + "\">";
    out += "<button type=\"submit\" class=\"" + esc(cssClass) + "\">" + esc(label) + "</button></form>";
    return out;
}

std::string Html::shorten(std::string_view text, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so they are not counted and a cut
        // cannot fall inside one: "née" with maxChars 2 gives "né…".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // inside a character
        if (chars == maxChars)
            return std::string(text.substr(0, i)) + "…";
        ++chars;
    }
    return std::string(text);
}

std::string Html::empty(std::string_view text) { return "<p class=\"empty\">" + esc(text) + "</p>"; }

} // namespace bramble
