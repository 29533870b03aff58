/*
 * Prints a prompt on standard error and reads one line from standard input, with echo switched off
 * while an EchoOff object lives. That object and the signal handler share the saved terminal
 * settings and a flag, so either of them can put the echo back.
 */
#include "PasswordPrompt.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace bramble {

namespace {
termios savedTerminal{};
volatile std::sig_atomic_t echoIsOff = 0;

// Ctrl-C at the prompt must not leave the terminal without echo.
void restoreAndDie(int sig)
{
    if (echoIsOff)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    // With the default action back in place, raising the signal again ends the process as killed
    // by that signal.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class EchoOff {
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        termios quiet = savedTerminal;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // ECHONL still shows the newline of the Enter key, so later output starts on its own line.
        quiet.c_lflag |= ECHONL;
        // savedTerminal is filled by now, so the handler has settings to restore.
        previousInt_ = std::signal(SIGINT, restoreAndDie);
        previousTerm_ = std::signal(SIGTERM, restoreAndDie);
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            echoIsOff = 1;
    }
    ~EchoOff()
    {
        if (echoIsOff) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
            echoIsOff = 0;
        }
        if (previousInt_ != SIG_ERR)
            std::signal(SIGINT, previousInt_);
        if (previousTerm_ != SIG_ERR)
            std::signal(SIGTERM, previousTerm_);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    void (*previousInt_)(int) = SIG_ERR;
    void (*previousTerm_)(int) = SIG_ERR;
};
} // namespace

std::optional<std::string> PasswordPrompt::ask(const std::string &prompt)
{
    std::cerr << prompt << std::flush;
    std::string line;
    bool read = false;
    if (::isatty(STDIN_FILENO)) {
        EchoOff quiet;
        read = bool(std::getline(std::cin, line));
    } else {
        read = bool(std::getline(std::cin, line));
        std::cerr << "\n";
    }
    // An empty line is still an answer and gives an empty string; only a failed read gives none.
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace bramble
