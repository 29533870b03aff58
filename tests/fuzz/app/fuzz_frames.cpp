// The frame data of the scene spritesheets and the interface atlas on any text: the frames'
// rectangles never ask for a picture larger than the sheet, whatever the numbers say.
#include "content/SpriteFrame.h"

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    bool ok = false;
    const QJsonObject frames = SpriteFrame::framesOf(json, &ok);
    if (!ok && !frames.isEmpty())
        std::abort();
    // The three size classes of the sheets, and a sheet that has not decoded (empty).
    for (const auto &[scale, sheet] : {std::pair{0.25, QSize(512, 512)}, std::pair{0.5, QSize(1024, 2048)},
                                       std::pair{1.0, QSize(4096, 4096)}, std::pair{1.0, QSize()}}) {
        for (auto it = frames.begin(); it != frames.end(); ++it) {
            const QRect r = SpriteFrame::sourceRect(it.value().toObject(), scale, sheet);
            if (r.x() < 0 || r.y() < 0 || r.width() < 0 || r.height() < 0 || r.x() > std::max(sheet.width(), 0)
                || r.y() > std::max(sheet.height(), 0) || r.width() > std::max(sheet.width(), 0)
                || r.height() > std::max(sheet.height(), 0))
                std::abort();
        }
    }
    return 0;
}
