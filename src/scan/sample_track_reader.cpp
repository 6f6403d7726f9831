#include "scan/sample_track_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg_module.h"
#include "scan/frame_limit.h"
#include "scan/isobmff/reader_core.h"
#include "scan/track_timing.h"
#include "numeric/saturating.h"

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

// A timecode track's frame number as a label at its own rate, when the track is what it says:
// its number of frames the rounded rate of its time scale and frame duration (30 at 29.97).
std::optional<FileTimecode> timecodeOf(const isobmff::TimecodeTrack& t) {
    if (t.timeScale == 0 || t.frameDuration == 0) return std::nullopt;
    if (std::llround(static_cast<double>(t.timeScale) / t.frameDuration) != t.framesPerSecond) return std::nullopt;
    const bool dropFrame = t.flags & 1u, wrapsAtMidnight = t.flags & 2u, mayBeNegative = t.flags & 4u;
    const std::int64_t frame = mayBeNegative ? static_cast<std::int32_t>(t.firstFrame) : t.firstFrame;
    return timecodeOfFrame(frame, static_cast<int>(t.framesPerSecond), dropFrame, wrapsAtMidnight);
}

// A container's label, at the rate the frames were measured to have.
std::optional<FileTimecode> timecodeOf(const std::string& stated, const FrameGrid& grid) {
    const double rate = grid.rate.value();
    if (stated.empty() || !(rate >= 1 && rate <= 60.5)) return std::nullopt;
    return timecodeOfLabel(stated, static_cast<int>(std::lround(rate)));
}

}  // namespace

Result<SampleTrackRead> measureSamples(ContainerSamples samples) {
    if (samples.decodeOrder.empty()) return Error{ErrorKind::NotAVideo, "The video track holds no samples."};
    std::vector<std::int64_t> times;
    times.reserve(samples.decodeOrder.size());
    for (const auto& s : samples.decodeOrder) times.push_back(s.presentationTime);
    std::sort(times.begin(), times.end());
    // Sample tables give each sample the time to the next one in decode order, so only the last
    // sample's says how long a frame is shown: muxers put the last frame's there.
    const std::int64_t lastDuration = samples.decodeOrder.back().duration;
    auto grid = measureFrameGrid(times, samples.timeScale, lastDuration, samples.statedRates);
    if (!grid) return grid.error();
    const std::int64_t lastTime = times.back();
    std::vector<std::int64_t>().swap(times);
    grid->firstStamp = samples.firstStamp;

    // Put on the grid where they lie: a day of frames is a third of a gigabyte per copy.
    const std::int32_t scale = samples.timeScale;
    std::vector<SampleTiming>& onItsGrid = samples.decodeOrder;
    for (auto& s : onItsGrid) {
        const std::int64_t duration = grid->snapped ? grid->frameDuration : inGridUnits(*grid, scale, s.duration);
        s = {onGrid(*grid, scale, s.presentationTime), duration, s.fullSync};
    }
    const auto frames = static_cast<std::int64_t>(onItsGrid.size());
    // A damaged file can claim durations that would overflow.
    std::int64_t endTime = saturatingMul(frames, grid->frameDuration);
    if (grid->variableRate) {
        const std::int64_t shown = lastDuration > 0 ? inGridUnits(*grid, scale, lastDuration) : grid->frameDuration;
        endTime = saturatingAdd(onGrid(*grid, scale, lastTime), shown);
    }
    return SampleTrackRead{SampleTrack(grid->timeScale, std::move(onItsGrid)), *grid, endTime, std::nullopt};
}

Result<SampleTrackRead> readSampleTrack(const std::filesystem::path& file) {
    auto opened = MediaFile::open(file);
    if (!opened) return opened.error();
    return readSampleTrack(*opened);
}

Result<SampleTrackRead> readSampleTrack(const MediaFile& file) {
    isobmff::FileSource source(file.descriptor(), file.size());
    auto iso = isobmff::readFirstVideoTrack(source);
    if (iso && iso->timeScale <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        ContainerSamples samples = fromIsoTables(*iso);
        std::vector<isobmff::TrackSample>().swap(iso->samples);
        auto read = measureSamples(std::move(samples));
        if (read && iso->timecode) read->timecode = timecodeOf(*iso->timecode);
        return read;
    }
    if (!iso) {
        switch (iso.error().kind) {
            case ErrorKind::NotAVideo:
                return Error{ErrorKind::NotAVideo, "The file has no video track."};
            case ErrorKind::NotReadable:
                return Error{ErrorKind::NotReadable,
                             iso.error().detail.empty() ? "The file cannot be read." : iso.error().detail};
            case ErrorKind::TooLarge:  // a claim no demuxer should be asked to build either
                return iso.error();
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
    auto demuxed = (*module)->demuxSampleTrack({file.descriptor(), file.path()}, kMaxFrames);
    if (!demuxed && demuxed.error().kind == ErrorKind::TooLarge) {
        return Error{ErrorKind::TooLarge,
                     "The video track holds " + demuxed.error().detail + ", more than 24 hours at 120 frames a second can have."};
    }
    if (!demuxed) return demuxed.error();
    const std::string stated = std::move(demuxed->statedTimecode);
    auto read = measureSamples(std::move(*demuxed));
    if (read) read->timecode = timecodeOf(stated, read->grid);
    return read;
}

}  // namespace kestrin
