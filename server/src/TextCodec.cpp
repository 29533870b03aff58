/*
 * Converts text between its plain form and XML, JSON, URL-encoded forms and base64, and checks or
 * cleans text that comes from outside. The functions are static and keep no state between calls;
 * they work byte by byte, and only isValidUtf8() puts whole characters together. parseForm()
 * splits a body and hands the parts to formDecode(), which relies on hexValue(). The escaping
 * functions let bytes from 0x80 up through unchanged, so they do not replace a check of the
 * encoding.
 */
#include "TextCodec.h"

#include <cstdint>

namespace bramble {

std::string TextCodec::xmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Tab, LF and CR are the only characters below 0x20 that XML 1.0 allows.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break; // not allowed in XML 1.0
            out += ch;
        }
    }
    return out;
}

std::string TextCodec::jsonEscape(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// Letters, digits and four marks stay as they are, a space becomes "+", and other bytes become "%"
// with two upper-case digits: "a b&c" gives "a+b%26c". A character of several UTF-8 bytes gives
// one such group per byte.
std::string TextCodec::formEncode(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int TextCodec::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// On false, out holds what was decoded before the broken escape, so the caller should not use it.
bool TextCodec::formDecode(std::string_view text, std::string &out)
{
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, while "%41" passes and gives
            // "A".
            if (i + 2 >= text.size())
                return false;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            // Steps over the two digits; the loop adds the one for the percent sign.
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// Splits at "&" first and decodes afterwards, so an encoded "%26" or "%3D" inside a value is not
// taken for a separator. On false, fields may already hold the pairs before the bad one.
bool TextCodec::parseForm(std::string_view body, std::map<std::string, std::string> &fields)
{
    fields.clear();
    std::size_t pos = 0;
    while (pos <= body.size()) {
        auto amp = body.find('&', pos);
        if (amp == std::string_view::npos)
            amp = body.size();
        const auto pair = body.substr(pos, amp - pos);
        // Empty pieces, as in "a=1&&b=2" or an empty body, are passed over and are no error.
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            std::string key, value;
            // Without "=", eq is npos and the whole piece is the key, with an empty value. Only
            // the first "=" separates, so "a=b=c" gives the value "b=c".
            if (!formDecode(pair.substr(0, eq), key))
                return false;
            if (eq != std::string_view::npos && !formDecode(pair.substr(eq + 1), value))
                return false;
            fields.emplace(std::move(key), std::move(value)); // keeps the first of a repeated field
        }
        pos = amp + 1;
    }
    return true;
}

// Encodes three bytes as four characters. With a lineLength above zero, CRLF follows each full
// line and also the last, shorter one; with zero the result is one unbroken line.
std::string TextCodec::base64(std::string_view data, std::size_t lineLength)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + (lineLength ? data.size() / lineLength * 2 + 2 : 0));
    std::size_t column = 0;
    auto put = [&](char c) {
        out += c;
        if (lineLength && ++column == lineLength) {
            out += "\r\n";
            column = 0;
        }
    };
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        // The casts to unsigned matter: a negative char would spread its sign bits over the other
        // bytes.
        const std::uint32_t v = (static_cast<unsigned char>(data[i]) << 16) |
                                (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        put(alphabet[(v >> 18) & 63]);
        put(alphabet[(v >> 12) & 63]);
        put(alphabet[(v >> 6) & 63]);
        put(alphabet[v & 63]);
    }
    // One or two bytes are left over: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < data.size()) {
        std::uint32_t v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size())
            v |= static_cast<unsigned char>(data[i + 1]) << 8;
        put(alphabet[(v >> 18) & 63]);
        put(alphabet[(v >> 12) & 63]);
        put(i + 1 < data.size() ? alphabet[(v >> 6) & 63] : '=');
        put('=');
    }
    // When the last line came out exactly full, put() has already ended it and column is 0.
    if (lineLength && column != 0)
        out += "\r\n";
    return out;
}

// Reads the length from the lead byte, gathers the code point and then checks its range. C3 A9
// gives (3 << 6) | 0x29, which is U+00E9. Empty text is valid.
bool TextCodec::isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs the bytes up to index i + extra, so a character cut off at the end is
        // invalid.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses code points written longer than needed, such as C0 80 for U+0000, values past
        // U+10FFFF and the surrogates, which are not valid in UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string_view TextCodec::trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool TextCodec::hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool TextCodec::hasControl(std::string_view text)
{
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tab is let through; CR and LF count as controls here.
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return true;
    }
    return hasC1Control(text);
}

bool TextCodec::hasC1Control(std::string_view text)
{
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    return false;
}

// Replaces control bytes one for one with "?", so a line break in the text cannot start a new log
// line. max counts input bytes; the dots that mark a cut come on top, so the result can be three
// bytes longer.
std::string TextCodec::forLog(std::string_view text, std::size_t max)
{
    std::string out;
    for (char ch : text.substr(0, max)) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7F) ? '?' : ch;
    }
    if (text.size() > max)
        out += "...";
    return out;
}

} // namespace bramble
