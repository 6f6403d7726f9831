#include "scan/video_extensions.h"

#include <algorithm>
#include <set>

#include "scan/ffmpeg_module.h"

namespace kestrin {
namespace {

// Endings of containers that hold pictures that move. FFmpeg's demuxers also claim endings of
// audio and of still pictures, which are no video to offer.
constexpr const char* kVideoEndings[] = {
    "mp4", "m4v", "mov", "qt",  "mkv", "webm", "avi", "mxf", "mts",  "m2ts", "ts",  "mpg", "mpeg", "m2v", "vob",
    "ogv", "3gp", "3g2", "flv", "wmv", "asf",  "dv",  "y4m", "mj2",  "f4v",  "nut", "r3d", "ivf",  "h264", "hevc",
};

}  // namespace

std::vector<std::string> videoFileExtensions() {
    std::set<std::string> claimed;
    if (auto module = ffmpegModule()) {
        for (const std::string& e : (*module)->demuxerExtensions()) claimed.insert(e);
    }
    std::vector<std::string> out;
    for (const char* e : kVideoEndings) {
        // Without FFmpeg's word (its module missing), the common endings all the same.
        if (claimed.empty() || claimed.count(e)) out.emplace_back(e);
    }
    return out;
}

}  // namespace kestrin
