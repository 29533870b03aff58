/*
 * Splits a multipart/form-data body into its parts. boundaryOf takes the boundary from the
 * Content-Type value, and read walks the body once from front to back: boundary line, part
 * headers, data up to the next delimiter. Only the closing "--" sets the outcome to Read;
 * malformed or cut-off input returns early with the outcome the result started with. Parts found
 * before that stay in the result, so a caller has to look at the outcome first.
 */
#include "MultipartReader.h"

#include "TextCodec.h"

#include <cctype>
#include <strings.h>

namespace bramble {

namespace {

// The lengths are compared first because views need not end in a zero byte, and strncasecmp must
// not read past them.
bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The value of parameter `key` in "type; a=1; b=\"two\"" (quoted values unquoted); false when absent.
bool parameter(std::string_view field, std::string_view key, std::string &value)
{
    // The search begins at the first semicolon, so the type before it is never taken for a
    // parameter.
    std::size_t i = field.find(';');
    while (i != std::string_view::npos && i < field.size()) {
        ++i;
        while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
            ++i;
        const std::size_t eq = field.find('=', i);
        const std::size_t semi = field.find(';', i);
        // A piece without "=" is skipped: in "form-data; x; name=a" the "=" found from x lies
        // behind the next semicolon and belongs to name.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            i = semi;
            continue;
        }
        const std::string_view name = TextCodec::trim(field.substr(i, eq - i));
        std::size_t j = eq + 1;
        while (j < field.size() && (field[j] == ' ' || field[j] == '\t'))
            ++j;
        std::string text;
        if (j < field.size() && field[j] == '"') {
            ++j;
            bool closed = false;
            for (; j < field.size(); ++j) {
                // A backslash makes the next character literal, so a quoted value can hold a
                // quote; a semicolon inside the quotes is part of the value as well.
                if (field[j] == '\\' && j + 1 < field.size()) {
                    text += field[++j];
                } else if (field[j] == '"') {
                    closed = true;
                    ++j;
                    break;
                } else {
                    text += field[j];
                }
            }
            // An unclosed quote ends the whole search, even when it belongs to another parameter
            // than the one wanted.
            if (!closed)
                return false;
            i = field.find(';', j);
        } else {
            const std::size_t end = field.find(';', j);
            text = std::string(TextCodec::trim(field.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j)));
            i = end;
        }
        // The first parameter of that name wins; later ones are not looked at.
        if (equalNoCase(name, key)) {
            value = std::move(text);
            return true;
        }
    }
    return false;
}

} // namespace

std::string MultipartReader::boundaryOf(std::string_view contentType)
{
    std::string boundary;
    // 70 characters is the longest boundary RFC 2046 allows. The empty string stands for "none",
    // and read refuses it.
    if (!parameter(contentType, "boundary", boundary) || boundary.empty() || boundary.size() > 70)
        return {};
    for (unsigned char c : boundary)
        if (c < 0x20 || c > 0x7e)
            return {};
    return boundary;
}

MultipartReader::Result MultipartReader::read(std::string_view body, std::string_view boundary)
{
    Result result;
    // An empty boundary would make every line that starts with "--" a delimiter.
    if (boundary.empty())
        return result;
    const std::string dash = "--" + std::string(boundary);
    // The CRLF before a boundary belongs to the delimiter, so the data of "abc\r\n--X" is "abc"
    // without a line break.
    const std::string delimiter = "\r\n" + dash;
    // The first boundary line opens the body, or follows a preamble that ends in CRLF.
    std::size_t pos;
    if (body.starts_with(dash))
        pos = dash.size();
    else {
        pos = body.find(delimiter);
        if (pos == std::string_view::npos)
            return result;
        pos += delimiter.size();
    }
    // Each round starts with pos just behind a boundary and never beyond the end of the body,
    // which substr needs in order not to throw.
    for (;;) {
        // After a boundary: "--" closes the body; otherwise optional blanks, then CRLF.
        if (body.substr(pos, 2) == "--") {
            // Anything after the closing boundary is ignored.
            result.outcome = Outcome::Read;
            return result;
        }
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, 2) != "\r\n")
            return result;
        pos += 2;
        // Tested only when a further part begins, so a body with exactly maxParts parts is still
        // accepted.
        if (result.parts.size() >= maxParts) {
            result.outcome = Outcome::TooManyParts;
            return result;
        }
        Part part;
        bool disposition = false;
        // Header lines until an empty line.
        for (;;) {
            const std::size_t eol = body.find("\r\n", pos);
            if (eol == std::string_view::npos)
                return result;
            const std::string_view line = body.substr(pos, eol - pos);
            pos = eol + 2;
            if (line.empty())
                break;
            const std::size_t colon = line.find(':');
            // Every header line needs a name before its colon; a folded continuation line without
            // a colon makes the body malformed.
            if (colon == std::string_view::npos || colon == 0)
                return result;
            const std::string_view name = TextCodec::trim(line.substr(0, colon));
            const std::string_view value = TextCodec::trim(line.substr(colon + 1));
            if (equalNoCase(name, "Content-Disposition")) {
                const std::string_view kind = TextCodec::trim(value.substr(0, value.find(';')));
                if (!equalNoCase(kind, "form-data"))
                    return result;
                disposition = true;
                // The results are not tested: an absent parameter leaves its field empty, and the
                // check after the headers decides. Headers other than Content-Disposition are
                // passed over.
                parameter(value, "name", part.name);
                parameter(value, "filename", part.fileName);
            }
        }
        // Either name is enough: a part with a file name but no field name passes.
        if (!disposition || (part.name.empty() && part.fileName.empty())) {
            result.outcome = Outcome::PartWithoutName; // every part names its field
            return result;
        }
        // The data ends at the next delimiter line; "--xyz" followed by more of a longer word
        // ("--xyzz") is data.
        std::size_t end = body.find(delimiter, pos);
        while (end != std::string_view::npos) {
            const std::size_t after = end + delimiter.size();
            // A delimiter at the very end of the body gives a zero here and is not accepted, so a
            // body cut off behind its boundary is not taken as complete.
            const char next = after < body.size() ? body[after] : '\0';
            if (next == '-' || next == '\r' || next == ' ' || next == '\t')
                break;
            end = body.find(delimiter, end + 1);
        }
        if (end == std::string_view::npos)
            return result;
        // An empty part still needs a CRLF of its own before the boundary, as the one that ended
        // the headers has already been consumed.
        part.data = body.substr(pos, end - pos);
        result.parts.push_back(std::move(part));
        pos = end + delimiter.size();
    }
}

} // namespace bramble
