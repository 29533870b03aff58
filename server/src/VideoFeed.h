#pragma once
#include "VideoStore.h"

#include <string>
#include <vector>

namespace bramble {

// The video feed as JSON: an array of video objects in the admin's order, with
// absolute URLs under `base` for the thumbnail and the media file.
class VideoFeed {
public:
    static std::string json(const std::vector<Video> &videos, const std::string &base);
};

} // namespace bramble
