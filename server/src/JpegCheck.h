#pragma once
#include <string_view>

namespace bramble {

// Tells a JPEG by its content, never by its name: the start-of-image marker, a chain of
// well-formed marker segments holding a frame header, a start of scan, and the end-of-image
// marker at the end (a little trailing padding allowed).
class JpegCheck {
public:
    static bool isJpeg(std::string_view data);
};

} // namespace bramble
