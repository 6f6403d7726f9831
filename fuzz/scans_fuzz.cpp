// Any file as the video of a short run in both modes, the job made as the run control makes it
// from the probe: nothing may crash, and a marker file that gets written must read back well
// formed, with a marker for every cut counted and every marker on a frame the scan reached.
//
// The input is the file alone, so the seeds are real videos and take the paths real files take;
// the job's settings come from a hash of the input.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "marker_file_check.h"
#include "scan/compare_frames.h"
#include "scan/sample_track_reader.h"
#include "scan/seek_key_frames.h"
#include "scan/video_probe.h"

namespace {

using kestrin::fuzz::require;

class CutCounter : public kestrin::ScanObserver {
public:
    std::int32_t cuts = 0;
    void progress(double) override {}
    void cutCount(std::int32_t c) override { cuts = c; }
    void showStatus() override {}
    void returnToIdle() override {}
};

std::uint64_t hashOf(std::span<const std::uint8_t> data) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::uint8_t b : data) h = (h ^ b) * 0x100000001b3u;
    return h;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run left in the folder, against what it reported. `reach` is the most frames after
// the scan start a cut can lie.
void checkRun(kestrin::ScanOutcome outcome, const std::filesystem::path& file, const kestrin::ScanJob& job,
              std::size_t row, std::int32_t cuts, std::int64_t reach) {
    using kestrin::ScanOutcome;
    require(outcome != ScanOutcome::Aborted, "nobody aborted");
    require(outcome != ScanOutcome::WriteFailed, "a fresh folder takes the file");
    if (outcome == ScanOutcome::Failed) {
        require(!std::filesystem::exists(file), "a failed scan writes nothing");
        return;
    }
    const auto ticks = kestrin::fuzz::markerTicks(readFile(file), row);
    const std::int64_t start = job.distanceFromSessionToVideo + job.distanceFromVideoToStart;
    const std::size_t fixed = job.distanceFromVideoToStart > 0 ? 2 : 1;
    require(ticks.size() == fixed + static_cast<std::size_t>(cuts), "a marker for every cut counted");
    require(ticks[0] == kestrin::fuzz::exactTick(row, job.distanceFromSessionToVideo), "video start marker");
    require(ticks[fixed - 1] == kestrin::fuzz::exactTick(row, start), "scan start marker");
    std::int64_t previous = start;
    for (std::size_t i = fixed; i < ticks.size(); ++i) {
        const auto frames = kestrin::fuzz::framesAtTick(row, ticks[i]);
        require(frames.has_value(), "a cut on a frame");
        require(*frames >= previous && *frames - start <= reach, "cuts in order, within the scan");
        previous = *frames;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrin::fuzz::silenceLog();
    const auto video = kestrin::fuzz::writeInputFile(std::span(data, size));

    // The probe, and the refusals, of choosing the video and pressing Run.
    std::string error;
    const auto probe = kestrin::probeVideo(video, error);
    if (!probe || probe->lastSampleDuration.value <= 0 || probe->lastSampleDuration.timescale <= 0) return 0;
    kestrin::ScanJob job;
    job.videoFile = video;
    job.timeScale = probe->lastSampleDuration.timescale;
    job.codecFrameFactor = probe->lastSampleDuration.value;
    job.totalVideoLengthInFrames = probe->lastDecodeTime.value / job.codecFrameFactor;
    if (job.totalVideoLengthInFrames >= 2592001) return 0;

    // Settings as timecodes give them: distances within a day, a short scan.
    const std::uint64_t h = hashOf(std::span(data, size));
    const std::size_t row = h % kestrin::fuzz::kRows;
    job.rate = kestrin::FrameRateTable[row];
    job.sensitivity = static_cast<std::int32_t>((h >> 3) % 50);
    const auto reachable = static_cast<std::uint64_t>(std::clamp<std::int64_t>(job.totalVideoLengthInFrames, 0, 64));
    job.distanceFromVideoToStart = static_cast<std::int64_t>((h >> 9) % (reachable + 2));
    job.distanceToBeScanned = static_cast<std::int64_t>(1 + (h >> 17) % 60);
    job.distanceFromSessionToVideo = (h >> 23) & 1 ? 0 : static_cast<std::int64_t>((h >> 24) % 2592000);

    job.folder = kestrin::fuzz::processFolder() / "run";
    std::filesystem::create_directory(job.folder);
    const std::atomic<bool> abort{false};

    kestrin::StatusText status;
    CutCounter compared;
    job.fileName = "compare";
    const auto compareOutcome = kestrin::compareFrames(job, status, abort, compared);
    checkRun(compareOutcome, job.folder / "compare.mid", job, row, compared.cuts, job.distanceToBeScanned - 1);

    CutCounter keyed;
    job.fileName = "keys";
    const auto keyOutcome = kestrin::seekKeyFrames(job, status, abort, keyed);
    const auto track = kestrin::readSampleTrack(video).track;
    const auto samples = track ? static_cast<std::int64_t>(track->size()) : 0;
    checkRun(keyOutcome, job.folder / "keys.mid", job, row, keyed.cuts, samples);

    std::filesystem::remove_all(job.folder);
    return 0;
}
