#include "scan/sample_track_reader.h"

#include <algorithm>
#include <limits>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_module.h"
#include "scan/isobmff/sample_tables.h"

namespace kestrin {
namespace {

SampleTrackRead fromIsoTables(const isobmff::VideoTrackTables& tables) {
    std::vector<SampleTiming> samples;
    samples.reserve(tables.samples.size());
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const auto& s : tables.samples) {
        const std::int64_t pts = s.compositionTime - tables.editMediaTime;
        origin = std::min(origin, pts);
        samples.push_back({pts, s.decodeTime, s.duration, s.sync});
        total += s.duration;
    }
    for (auto& s : samples) s.presentationTime -= origin;
    float rate = 0.0f;
    if (total > 0) {
        rate = static_cast<float>(static_cast<double>(samples.size()) * tables.timeScale / static_cast<double>(total));
    }
    return {SampleTrack(static_cast<std::int32_t>(tables.timeScale), std::move(samples)), rate};
}

}  // namespace

Result<SampleTrackRead> readSampleTrack(const std::filesystem::path& file) {
    const auto iso = isobmff::readFirstVideoTrack(file);
    if (iso && iso->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return fromIsoTables(*iso);
    }
    if (!iso) {
        switch (iso.error().kind) {
            case ErrorKind::NotAVideo:
                return Error{ErrorKind::NotAVideo, "The file has no video track."};
            case ErrorKind::NotReadable:
                return Error{ErrorKind::NotReadable,
                             iso.error().detail.empty() ? "The file cannot be read." : iso.error().detail};
            case ErrorKind::Malformed:
                logLine("sample tables unreadable (" + iso.error().detail + "), demuxing instead");
                break;
            default:  // another container, or fragments: the demuxer's
                break;
        }
    }
    // Other containers are demuxed, which needs the FFmpeg libraries.
    auto module = ffmpegModule();
    if (!module) return module.error();
    return (*module)->demuxSampleTrack(file);
}

}  // namespace kestrin
