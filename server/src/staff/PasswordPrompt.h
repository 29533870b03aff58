#pragma once
#include <optional>
#include <string>

namespace bramble {

// Reads a password typed at the terminal without showing it. When standard input is not a
// terminal (a script, a test), one line of it is read instead.
class PasswordPrompt {
public:
    // Writes `prompt` to standard error and reads one line; none at the end of the input.
    static std::optional<std::string> ask(const std::string &prompt);
};

} // namespace bramble
