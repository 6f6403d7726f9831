#include "scan/sample_track_reader.h"

#include <algorithm>
#include <limits>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_module.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/saturating.h"

namespace kestrin {
namespace {

// The samples a viewer sees: those an edit list hides before presentation starts are decoded
// only, as the pre-roll of a trimmed file, and are no frames of the video.
ContainerSamples fromIsoTables(const isobmff::VideoTrackTables& tables) {
    auto shown = [&](const isobmff::TrackSample& s) {
        return !tables.edited || s.compositionTime >= tables.editMediaTime;
    };
    // An edit past every sample shows none of them; they are taken as they are.
    const bool anyShown = std::any_of(tables.samples.begin(), tables.samples.end(), shown);
    ContainerSamples out;
    out.timeScale = static_cast<std::int32_t>(tables.timeScale);
    out.decodeOrder.reserve(tables.samples.size());
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    for (const auto& s : tables.samples) {
        if (anyShown && !shown(s)) continue;
        const std::int64_t pts = s.compositionTime - tables.editMediaTime;
        origin = std::min(origin, pts);
        out.decodeOrder.push_back({pts, s.duration, s.sync});
    }
    for (auto& s : out.decodeOrder) s.presentationTime -= origin;
    return out;
}

}  // namespace

Result<SampleTrackRead> measureSamples(const ContainerSamples& samples) {
    if (samples.decodeOrder.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    std::vector<std::int64_t> times;
    times.reserve(samples.decodeOrder.size());
    for (const auto& s : samples.decodeOrder) times.push_back(s.presentationTime);
    std::sort(times.begin(), times.end());
    // Sample tables give each sample the time to the next one in decode order, so only the last
    // sample's says how long a frame is shown: muxers put the last frame's there.
    const std::int64_t lastDuration = samples.decodeOrder.back().duration;
    auto grid = measureFrameGrid(times, samples.timeScale, lastDuration, samples.statedRates);
    if (!grid) return Error{ErrorKind::Malformed, "The video track gives no usable timing."};
    grid->firstStamp = samples.firstStamp;

    const std::int32_t scale = samples.timeScale;
    std::vector<SampleTiming> onItsGrid;
    onItsGrid.reserve(samples.decodeOrder.size());
    for (const auto& s : samples.decodeOrder) {
        const std::int64_t duration = grid->snapped ? grid->frameDuration : inGridUnits(*grid, scale, s.duration);
        onItsGrid.push_back({onGrid(*grid, scale, s.presentationTime), duration, s.fullSync});
    }
    const auto frames = static_cast<std::int64_t>(onItsGrid.size());
    // A damaged file can claim durations that would overflow.
    std::int64_t endTime = saturatingMul(frames, grid->frameDuration);
    if (grid->variableRate) {
        const std::int64_t shown = lastDuration > 0 ? inGridUnits(*grid, scale, lastDuration) : grid->frameDuration;
        endTime = saturatingAdd(onGrid(*grid, scale, times.back()), shown);
    }
    return SampleTrackRead{SampleTrack(grid->timeScale, std::move(onItsGrid)), *grid, endTime};
}

Result<SampleTrackRead> readSampleTrack(const std::filesystem::path& file) {
    const auto iso = isobmff::readFirstVideoTrack(file);
    if (iso && iso->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return measureSamples(fromIsoTables(*iso));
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
    auto demuxed = (*module)->demuxSampleTrack(file);
    if (!demuxed) return demuxed.error();
    return measureSamples(*demuxed);
}

}  // namespace kestrin
