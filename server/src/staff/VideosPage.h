#pragma once
#include "DeskRouter.h"
#include "VideoStore.h"

#include <string>

namespace bramble {

class AuditLog;

// The videos of the app's feed: in their order (moved by dragging or with up and down), shown
// in the app or hidden from it, added (title, picture, media file) and removed.
class VideosPage {
public:
    VideosPage(VideoStore &videos, AuditLog &audit);
    void routes(DeskRouter &router);

private:
    void show(DeskContext &ctx, HttpResponse &res);
    void add(DeskContext &ctx, HttpResponse &res);
    void move(DeskContext &ctx, HttpResponse &res);
    void order(DeskContext &ctx, HttpResponse &res);
    void privacy(DeskContext &ctx, HttpResponse &res);
    void remove(DeskContext &ctx, HttpResponse &res);
    std::string render(const DeskContext &ctx, const std::string &problem) const;
    std::string row(const DeskContext &ctx, const Video &video, bool first, bool last) const;

    VideoStore &videos_;
    AuditLog &audit_;
};

} // namespace bramble
