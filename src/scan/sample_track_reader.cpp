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
    if (iso.tables && iso.tables->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return fromIsoTables(*iso.tables);
    }
    if (!iso.tables) {
        switch (iso.failure) {
            case isobmff::Failure::NoVideoTrack:
                return Error{ErrorKind::NotAVideo, "The file has no video track."};
            case isobmff::Failure::Unreadable:
                return Error{ErrorKind::NotReadable, iso.detail.empty() ? "The file cannot be read." : iso.detail};
            case isobmff::Failure::Malformed:
                logLine("sample tables unreadable (" + iso.detail + "), demuxing instead");
                break;
            case isobmff::Failure::NotIsoBmff:
            case isobmff::Failure::Fragmented:
                break;
        }
    }
    // Other containers are demuxed, which needs the FFmpeg libraries.
    auto module = ffmpegModule();
    if (!module) return module.error();
    return (*module)->demuxSampleTrack(file);
}

}  // namespace kestrin
