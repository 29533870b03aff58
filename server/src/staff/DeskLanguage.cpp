/*
 * Picks the wording for a language, fills in its placeholders, and works out a language from a
 * path segment or a browser header.
 */
#include "DeskLanguage.h"

namespace bramble {

std::string DeskLanguage::say(Lang lang, const Phrase &phrase, std::initializer_list<std::string_view> args)
{
    const std::string_view text = lang == Lang::Cy ? phrase.cy : phrase.en;
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A placeholder is exactly a brace, one digit from 1 to 9 and a brace. In "Page {2}" it
        // becomes args[1], or vanishes if fewer than two were given; inserted text is not scanned
        // again.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size())
                out += *(args.begin() + n);
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// On false, lang keeps the value it had.
bool DeskLanguage::fromCode(std::string_view code, Lang &lang)
{
    if (code == "en")
        lang = Lang::En;
    else if (code == "cy")
        lang = Lang::Cy;
    else
        return false;
    return true;
}

Lang DeskLanguage::fromAcceptLanguage(std::string_view header)
{
    // The first language named decides; quality values are not weighed.
    std::size_t i = 0;
    while (i < header.size() && (header[i] == ' ' || header[i] == '\t'))
        ++i;
    // Two letters are enough: "cy-GB,en;q=0.8" gives Welsh.
    const auto first = header.substr(i, 2);
    return (first == "cy" || first == "CY" || first == "Cy") ? Lang::Cy : Lang::En;
}

} // namespace bramble
