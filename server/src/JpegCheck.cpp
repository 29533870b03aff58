#include "JpegCheck.h"

#include <cstddef>

namespace bramble {

bool JpegCheck::isJpeg(std::string_view data)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 8 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    std::size_t pos = 2;
    bool frame = false;
    for (;;) {
        if (pos >= data.size() || byte(pos) != 0xFF)
            return false;
        while (pos < data.size() && byte(pos) == 0xFF)
            ++pos; // fill bytes
        if (pos >= data.size())
            return false;
        const unsigned char marker = byte(pos++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // stand-alone markers
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00)
            return false; // a second start, an end before any scan, or a stuffed byte out of place
        if (pos + 2 > data.size())
            return false;
        const std::size_t length = (std::size_t(byte(pos)) << 8) | byte(pos + 1);
        if (length < 2 || pos + length > data.size())
            return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frame = true; // a start-of-frame header
        if (marker == 0xDA) {
            if (!frame)
                return false;
            pos += length;
            break;
        }
        pos += length;
    }
    // The entropy-coded data runs to the end-of-image marker, which closes the file.
    const std::size_t tailStart = data.size() > pos + 64 ? data.size() - 64 : pos;
    for (std::size_t i = data.size() - 1; i > tailStart; --i) {
        if (byte(i) == 0xD9 && byte(i - 1) == 0xFF) {
            for (std::size_t k = i + 1; k < data.size(); ++k)
                if (byte(k) != 0x00 && byte(k) != 0xFF && byte(k) != '\r' && byte(k) != '\n')
                    return false;
            return true;
        }
    }
    return false;
}

} // namespace bramble
