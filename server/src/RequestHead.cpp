/*
 * Decides from a request's head alone whether to refuse it, and with which status and text. check
 * goes through the headers once, collecting those that set how the body is sent, then returns the
 * first refusal that applies, or nothing. No state is kept between calls. originOf is separate
 * from this and splits an absolute target into its authority and path.
 */
#include "RequestHead.h"

#include "TextCodec.h"

#include <charconv>
#include <strings.h>
#include <vector>

namespace bramble {

namespace {
bool named(const std::string &name, const char *wanted) { return ::strcasecmp(name.c_str(), wanted) == 0; }
} // namespace

bool RequestHead::isToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(ch) == std::string_view::npos)
            return false;
    }
    return true;
}

bool RequestHead::isFieldValue(std::string_view text)
{
    for (char ch : text) {
        // As a signed char a byte from 0x80 up would be below 0x20 and be refused, so UTF-8 would
        // not pass.
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false; // NUL, CR, LF and the other controls
    }
    return true;
}

std::optional<std::uint64_t> RequestHead::length(std::string_view text)
{
    text = TextCodec::trim(text);
    std::uint64_t value = 0;
    // For an unsigned type from_chars takes digits only, with no sign, and reports a number too
    // large for 64 bits. end must reach the last character, so "5, 5" and "12x" are refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<RequestHead::Refusal> RequestHead::check(const HttpRequest &req, std::string_view version,
                                                       const Limits &limits)
{
    int hosts = 0;
    std::vector<std::string_view> lengths;
    const std::string *coding = nullptr;
    const std::string *expect = nullptr;
    for (const auto &[name, value] : req.headers) {
        // Comes first, so that named, which compares C strings, never meets a name cut short by a
        // NUL.
        if (!isToken(name) || !isFieldValue(value))
            return Refusal{400, "Bad request: a header holds a character HTTP does not allow\n"};
        if (named(name, "Host"))
            ++hosts;
        else if (named(name, "Content-Length"))
            lengths.push_back(value);
        else if (named(name, "Transfer-Encoding"))
            coding = coding ? coding : &value;
        else if (named(name, "Expect"))
            expect = &value;
    }
    if (hosts > 1 || (hosts == 0 && version == "HTTP/1.1"))
        return Refusal{400, "Bad request: an HTTP/1.1 request names its Host once\n"};
    // A length and a coding, or two lengths, would let a proxy and this server cut the stream
    // into requests in different places.
    if (coding && !lengths.empty())
        return Refusal{400, "Bad request: Transfer-Encoding and Content-Length together\n"};
    if (coding) {
        if (::strcasecmp(std::string(TextCodec::trim(*coding)).c_str(), "chunked") != 0)
            return Refusal{501, "Not implemented: that transfer coding\n"};
        // Every body here is small and its room is set aside before it is read, which needs
        // its length first.
        return Refusal{411, "Length required: send the body with Content-Length\n"};
    }
    std::optional<std::uint64_t> declared;
    // The same length given twice is accepted, as 5 and 5, but 5 and 6 are not.
    for (const auto text : lengths) {
        const auto value = length(text);
        if (!value || (declared && *declared != *value))
            return Refusal{400, "Bad request: Content-Length\n"};
        declared = value;
    }
    // With a body limit of 10 and a drain limit of 100, a declared 200 is refused here; 50 passes
    // check unless the client waits for 100-continue.
    if (declared && *declared > limits.drain)
        return Refusal{413, "Request body too large\n"};
    // A client waiting for "100 Continue" has sent no body yet: tell it now that it is too long.
    if (expect && declared && *declared > limits.body && ::strcasecmp(std::string(TextCodec::trim(*expect)).c_str(), "100-continue") == 0)
        return Refusal{413, "Request body too large\n"};
    return std::nullopt;
}

// Returns nothing and leaves authority alone when the target starts with neither scheme.
std::optional<std::string> RequestHead::originOf(std::string_view target, std::string &authority)
{
    std::size_t scheme = 0;
    // The size is tested first because a string_view need not end in a NUL, and strncasecmp could
    // read past it.
    if (target.size() >= 7 && ::strncasecmp(target.data(), "http://", 7) == 0)
        scheme = 7;
    else if (target.size() >= 8 && ::strncasecmp(target.data(), "https://", 8) == 0)
        scheme = 8;
    else
        return std::nullopt;
    const std::string_view rest = target.substr(scheme);
    const auto slash = rest.find('/');
    // For host/a after the scheme, authority is host and the result is /a; for host alone find
    // gives npos, substr takes it all and the result is /.
    authority = std::string(rest.substr(0, slash));
    return slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
}

} // namespace bramble
