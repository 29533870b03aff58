// A downloaded picture (a video's thumbnail) on any bytes, through the app's bounded decoder:
// it either decodes within its pixel cap or gives no picture, whatever the header declares.
#include "platform/io/ImageDecoder.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr qint64 MAX_PIXELS = 256 * 256;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Image formats other than PNG are plugins, found through the application object.
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = ImageDecoder::decodeBounded(bytes, MAX_PIXELS);
    if (!image.isNull() && qint64(image.width()) * image.height() > MAX_PIXELS)
        std::abort();
    return 0;
}
