#pragma once
#include <map>
#include <string>
#include <string_view>

namespace bramble {

// Escaping and encoding of texts for the wire formats the server writes and reads.
class TextCodec {
public:
    // Text content or attribute value for XML 1.0; characters XML cannot carry are dropped.
    static std::string xmlEscape(std::string_view text);
    // The inside of a JSON string (without the quotes).
    static std::string jsonEscape(std::string_view text);
    // application/x-www-form-urlencoded value.
    static std::string formEncode(std::string_view text);
    // The value of one hexadecimal digit, or -1.
    static int hexValue(char c);
    // Decodes a form value ("+" is a space, "%XY" a byte); false on a broken escape.
    static bool formDecode(std::string_view text, std::string &out);
    // Parses a URL-encoded form body. The first value of a repeated field wins.
    // False when the body is not a well-formed form.
    static bool parseForm(std::string_view body, std::map<std::string, std::string> &fields);
    static std::string base64(std::string_view data, std::size_t lineLength = 0);
    static bool isValidUtf8(std::string_view text);
    // The text without the spaces and tabs at either end (the optional white space around
    // an HTTP header field's value and its list items).
    static std::string_view trim(std::string_view text);
    // True when the text holds CR or LF.
    static bool hasLineBreak(std::string_view text);
    // True when the text holds a C0 control character other than tab, DEL, or a C1 control
    // character (U+0080 to U+009F, e.g. U+0085, a line break to some readers).
    static bool hasControl(std::string_view text);
    static bool hasC1Control(std::string_view text);
    // A client-given text made safe for one log line: controls replaced, cut to `max` bytes.
    static std::string forLog(std::string_view text, std::size_t max = 160);
};

} // namespace bramble
