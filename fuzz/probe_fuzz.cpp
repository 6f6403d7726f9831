// Any file as a video to choose: the probe and the sample track read from it must agree, and a
// cursor on the track must keep its promises wherever it is stepped.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "scan/sample_track_reader.h"
#include "numeric/saturating.h"
#include "scan/video_probe.h"

namespace {

using kestrin::fuzz::require;

void checkTrack(const kestrin::SampleTrack& track) {
    const auto n = static_cast<std::int64_t>(track.size());
    require(track.timeScale() > 0, "a track has a time scale");

    // Presentation order is sorted, starts at 0, and is a reordering of the decode order.
    require(track.inPresentationOrder(0).presentationTime == 0, "the first presented frame at 0");
    for (std::size_t p = 1; p < track.size(); ++p) {
        require(track.inPresentationOrder(p - 1).presentationTime <= track.inPresentationOrder(p).presentationTime,
                "presentation order sorted");
    }
    std::vector<bool> seen(track.size());
    for (std::size_t d = 0; d < track.size(); ++d) {
        const std::size_t p = track.presentationPositionOfDecodeIndex(d);
        require(p < track.size() && !seen[p], "every sample at one presentation position");
        seen[p] = true;
    }

    // Every step moves to where the count says, stopped at the ends, and reports that move.
    const std::int64_t startAt = n / 3;
    auto cursor = kestrin::SampleCursor::atPresentationPosition(track, startAt);
    auto at = startAt;
    const auto stepAndCheck = [&](std::int64_t count) {
        const std::int64_t target =
            count > 0 ? (count >= n - 1 - at ? n - 1 : at + count) : (count <= -at ? 0 : at + count);
        const std::int64_t moved = cursor.stepInPresentationOrderByCount(count);
        require(moved == target - at, "a step returns what it moved");
        at = target;
        const auto& sample = track.inPresentationOrder(static_cast<std::size_t>(at));
        require(cursor.presentationTimeStamp().value == sample.presentationTime &&
                    cursor.currentSampleDuration().value == sample.duration && cursor.isFullSync() == sample.fullSync,
                "the cursor shows the sample it stands on");
        require(cursor.presentationTimeStamp().timescale == track.timeScale(), "stamps in the track's units");
    };
    while (at < n - 1) stepAndCheck(1);
    stepAndCheck(1);
    stepAndCheck(std::numeric_limits<std::int64_t>::min());
    stepAndCheck(-1);
    stepAndCheck(std::numeric_limits<std::int64_t>::max());
    stepAndCheck(-(n / 2));
    stepAndCheck(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrin::fuzz::silenceLog();
    const auto file = kestrin::fuzz::writeInputFile(std::span(data, size));

    const auto probe = kestrin::probeVideo(file);
    const auto result = kestrin::readSampleTrack(file);
    const bool hasSamples = result && !result->track.empty();
    require(probe.ok() == hasSamples, "the probe finds a video exactly when there are samples");
    if (!probe) {
        require(!probe.error().detail.empty() && (result || !result.error().detail.empty()), "a refusal says why");
        return 0;
    }
    const auto& track = result->track;
    checkTrack(track);
    require(probe->samples && probe->samples->size() == track.size(), "the probe keeps the samples it measured");

    const kestrin::FrameGrid& grid = probe->grid;
    require(grid == result->grid, "the probe's grid is the track's");
    require(grid.timeScale == track.timeScale() && grid.frameDuration > 0 && grid.rate.valid(), "a grid has units");
    require(probe->frameCount == static_cast<std::int64_t>(track.size()), "the probe counts the frames");
    require(probe->endTime > track.inPresentationOrder(track.size() - 1).presentationTime, "the last frame ends after it starts");
    if (!grid.variableRate) {
        // Frame k is frame k: a regular video's frames each on their own place of the grid.
        for (std::size_t k = 0; k < track.size(); ++k) {
            require(track.inPresentationOrder(k).presentationTime ==
                        kestrin::saturatingMul(static_cast<std::int64_t>(k), grid.frameDuration),
                    "regular frames on the grid");
        }
        require(probe->endTime == kestrin::saturatingMul(probe->frameCount, grid.frameDuration),
                "a regular video ends a frame after its last");
    }
    return 0;
}
