#pragma once
#include <string_view>

namespace bramble {

// Diagnostic lines on standard output: "[ Source ] text", one whole line at a time, flushed.
// Never pass e-mail addresses, message texts or pictures to it.
class Log {
public:
    static void line(std::string_view source, std::string_view text);
    // The same on standard error, for refusals of the command line.
    static void error(std::string_view source, std::string_view text);
};

} // namespace bramble
