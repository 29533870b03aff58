// The video feed's body on any bytes: a feed is taken whole or refused whole (with a reason),
// and every video taken has something to play.
#include "screens/online/VideoFeed.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const VideoFeed::Result result = VideoFeed::parse(body);
    if (result.ok != result.error.isEmpty())
        std::abort();
    if (!result.ok && !result.videos.isEmpty())
        std::abort();
    for (const VideoInfo &video : result.videos) {
        if (video.link.isEmpty())
            std::abort();
    }
    return 0;
}
