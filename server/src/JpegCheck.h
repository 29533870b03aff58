#pragma once
#include <string_view>

namespace bramble {

// Tells a JPEG by its content, never by its name.
class JpegCheck {
public:
    // The structure: the start-of-image marker, a chain of well-formed marker segments holding a
    // frame header, a start of scan, and the end-of-image marker at the end (a little trailing
    // padding allowed). Fast; says nothing of the compressed data.
    static bool isJpeg(std::string_view data);
    // The whole picture decodes (libjpeg-turbo) without an error or a warning: every scan's
    // compressed data is read to its end, so a cut-off or damaged file is refused even when an
    // end marker has been put after it. Pictures wider or taller than maxSide, or larger than
    // maxPixels, are refused before decoding.
    static bool decodes(std::string_view data);

    static constexpr unsigned maxSide = 8192;
    static constexpr unsigned long maxPixels = 40'000'000;
};

} // namespace bramble
