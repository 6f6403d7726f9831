/*
 * Opens a reader at a time in a video, takes the first frame it yields and samples that down to a
 * packed RGB picture. The two public calls differ only in how the reader is opened; errors and
 * scaling share one path.
 */
#include "scan/thumbnail.h"

#include <algorithm>

#include "scan/frame_reader.h"

namespace kestrin {

Picture pictureOf(const VideoFrame& frame, int maxWidth, int maxHeight) {
    Picture p;
    const int w = frame.width(), h = frame.height();
    // A size of zero or less gives the empty Picture, before anything divides by it.
    if (w <= 0 || h <= 0 || maxWidth <= 0 || maxHeight <= 0) return p;
    // Scale down only, keeping the aspect.
    const double scale = std::min({1.0, static_cast<double>(maxWidth) / w, static_cast<double>(maxHeight) / h});
    // At least one pixel a side: 4000 x 10 into 100 x 100 scales by 0.025, and the height of 0.25
    // would round to 0.
    p.width = std::max(1, static_cast<int>(w * scale + 0.5));
    p.height = std::max(1, static_cast<int>(h * scale + 0.5));
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < p.height; ++y) {
        // From 1080 rows to 180, y = 0 reads row 3 and y = 179 row 1077.
        const int sy = std::min(h - 1, static_cast<int>((y + 0.5) * h / p.height));
        for (int x = 0; x < p.width; ++x) {
            const int sx = std::min(w - 1, static_cast<int>((x + 0.5) * w / p.width));
            const Rgb c = frame.rgbAt(sx, sy);
            p.rgb[at++] = c.r;
            p.rgb[at++] = c.g;
            p.rgb[at++] = c.b;
        }
    }
    return p;
}

namespace {

Result<Picture> firstPicture(Result<std::unique_ptr<FrameReader>> reader, int maxWidth, int maxHeight) {
    if (!reader) return reader.error();
    // The reader lives until this call returns, so the pixels are copied out before then.
    const VideoFrame* frame = (*reader)->next();
    if (!frame) return Error{ErrorKind::NotFound, "no frame at that time"};
    return pictureOf(*frame, maxWidth, maxHeight);
}

}  // namespace

Result<Picture> decodeThumbnail(const std::filesystem::path& video, MediaTime time, int maxWidth, int maxHeight) {
    return firstPicture(FrameReader::open(video, time), maxWidth, maxHeight);
}

Result<Picture> decodeThumbnail(const std::filesystem::path& video, MediaTime time, const FrameGrid& grid, int maxWidth,
                                int maxHeight) {
    return firstPicture(FrameReader::open(video, time, grid), maxWidth, maxHeight);
}

}  // namespace kestrin
