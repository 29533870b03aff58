#pragma once
#include <string>
#include <string_view>

namespace bramble {

// The desk's two languages. Every text is written in both, side by side (Words.h).
enum class Lang { En, Cy };

struct Phrase {
    const char *en;
    const char *cy;
};

class DeskLanguage {
public:
    static std::string_view code(Lang lang) { return lang == Lang::Cy ? "cy" : "en"; }
    static Lang other(Lang lang) { return lang == Lang::Cy ? Lang::En : Lang::Cy; }
    // "{1}", "{2}" ... in the phrase are replaced by the arguments in order.
    static std::string say(Lang lang, const Phrase &phrase, std::initializer_list<std::string_view> args = {});
    // A language from the first segment of a path ("en", "cy"); false for anything else.
    static bool fromCode(std::string_view code, Lang &lang);
    // The language a browser prefers, by its Accept-Language header (Welsh or else English).
    static Lang fromAcceptLanguage(std::string_view header);
};

} // namespace bramble
