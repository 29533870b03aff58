/*
 * Builds each diagnostic line in memory, then writes and flushes it in one go under a mutex that
 * both streams share, so lines logged from different threads do not mix.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace bramble {

namespace {
std::mutex logMutex;

void write(std::FILE *to, std::string_view source, std::string_view text)
{
    std::string out;
    out.reserve(source.size() + text.size() + 6);
    out += "[ ";
    out += source;
    out += " ] ";
    out += text;
    out += '\n';
    std::lock_guard lock(logMutex);
    std::fwrite(out.data(), 1, out.size(), to);
    std::fflush(to);
}
} // namespace

void Log::line(std::string_view source, std::string_view text) { write(stdout, source, text); }

void Log::error(std::string_view source, std::string_view text) { write(stderr, source, text); }

} // namespace bramble
