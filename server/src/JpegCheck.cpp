#include "JpegCheck.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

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

namespace {
struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void failed(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1); }

// libjpeg goes on past damaged or missing data with a warning (and grey blocks): here any
// warning refuses the picture.
void message(j_common_ptr info, int level)
{
    if (level < 0)
        failed(info);
}

void silent(j_common_ptr) {}
} // namespace

bool JpegCheck::decodes(std::string_view data)
{
    if (data.empty())
        return false;
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failed;
    errors.base.emit_message = message;
    errors.base.output_message = silent;
    // Everything the decoder allocates (the row buffer too) is its own and freed by
    // jpeg_destroy_decompress: nothing with a destructor may change between setjmp and a jump.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // A progressive picture keeps all its coefficients while it is read: bounded here, past
    // which libjpeg fails (it has no backing store) and the picture is refused.
    info.mem->max_memory_to_use = 64L * 1024 * 1024;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > maxSide || info.image_height > maxSide ||
        static_cast<unsigned long>(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Every coefficient is still decoded; only the pixels come out at an eighth of the size.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace bramble
