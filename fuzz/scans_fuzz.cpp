// Any file as the video of a short run in each mode, the job settled by the run request from
// the probe and timecodes: nothing may crash, and a marker file that gets written must read back
// well formed, with a marker for every cut counted and every marker on a frame the scan reached.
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

#include "controller/frame_mapping.h"
#include "controller/run_request.h"
#include "controller/scan_report.h"
#include "fuzz_support.h"
#include "marker_file_check.h"
#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/seek_key_frames.h"
#include "timecode/tc_distance.h"

namespace {

using kestrin::fuzz::require;

class CutCounter : public kestrin::ScanProgress {
public:
    std::int32_t cuts = 0;
    void progress(double) override {}
    void cutCount(std::int32_t c) override { cuts = c; }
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
void checkRun(kestrin::ScanOutcome outcome, const kestrin::ScanResult& result, const std::filesystem::path& file,
              const kestrin::Job& job, std::int32_t cuts, std::int64_t reach) {
    using kestrin::ScanOutcome;
    require(outcome != ScanOutcome::Aborted, "nobody aborted");
    require(outcome != ScanOutcome::WriteFailed, "a fresh folder takes the file");
    if (outcome == ScanOutcome::Failed) {
        require(!std::filesystem::exists(file), "a failed scan writes nothing");
        return;
    }
    // A file that gives out early still gets what was found, and the run says so.
    require((outcome == ScanOutcome::WrittenShort) == result.endedEarly, "an early end is reported as one");
    // The key-frame scan examines the frames after its start, the comparison its start too.
    const std::int64_t firstExamined =
        job.scan.distanceFromVideoToStart + (job.mode == kestrin::ScanMode::SeekKeyFrames ? 1 : 0);
    require(result.expected == std::min(job.scan.distanceToBeScanned,
                                        std::max<std::int64_t>(0, job.scan.video.totalVideoLengthInFrames - firstExamined)),
            "the frames expected are the scan's, up to the video's end");
    const std::size_t row = job.rateRow;
    const auto ticks = kestrin::fuzz::markerTicks(readFile(file), row);
    const std::int64_t videoToStart =
        job.placedByTime ? job.placedByTime->distanceFromVideoToStart : job.scan.distanceFromVideoToStart;
    const std::int64_t start = job.distanceFromSessionToVideo + videoToStart;
    const std::size_t fixed = videoToStart > 0 ? 2 : 1;
    require(ticks.size() == fixed + static_cast<std::size_t>(cuts), "a marker for every cut counted");
    require(ticks[0] == kestrin::fuzz::exactTick(row, job.distanceFromSessionToVideo), "video start marker");
    require(ticks[fixed - 1] == kestrin::fuzz::exactTick(row, start), "scan start marker");
    if (job.placedByTime) {
        // At their times: in order, from the scan start to the end of the video at the latest.
        const std::int64_t videoEnd = kestrin::tickAt(kestrin::FrameRateTable[row], job.distanceFromSessionToVideo,
                                                      job.scan.video.endTime, job.scan.video.timeScale);
        for (std::size_t i = fixed; i < ticks.size(); ++i) {
            require(ticks[i] >= ticks[i - 1] && ticks[i] <= videoEnd, "cuts in order, within the video");
        }
        return;
    }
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

    // The probe of choosing the video.
    auto probe = kestrin::probeVideo(video);
    if (!probe) return 0;
    const kestrin::ChosenVideo chosen{video, *probe, kestrin::videoTimingOf(*probe)};

    // Timecodes as a person types them: distances within a day, a short scan.
    const std::uint64_t h = hashOf(std::span(data, size));
    const std::size_t row = h % kestrin::fuzz::kRows;
    const auto& rate = kestrin::FrameRateTable[row];
    const auto reachable =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(chosen.timing.totalVideoLengthInFrames, 0, 64));
    const auto videoToStart = static_cast<std::int64_t>((h >> 9) % (reachable + 2));
    const auto toBeScanned = static_cast<std::int64_t>(1 + (h >> 17) % 60);
    const std::int64_t sessionToVideo = (h >> 23) & 1 ? 0 : static_cast<std::int64_t>((h >> 24) % 2000000);
    kestrin::StatusText unused;
    auto label = [&](std::int64_t frames) { return kestrin::distanceToTC(frames, rate, unused); };

    kestrin::RunRequest request;
    request.rateRow = row;
    request.timecodes = {label(0), label(sessionToVideo), label(sessionToVideo + videoToStart),
                         label(sessionToVideo + videoToStart + toBeScanned)};
    request.video = &chosen;
    request.folder = kestrin::fuzz::processFolder() / "run";
    request.sensitivityText = std::to_string((h >> 3) % 50);
    std::filesystem::create_directory(*request.folder);
    const std::atomic<bool> abort{false};

    request.name = "compare";
    const kestrin::RunDecision compare = kestrin::judgeRunRequest(request);
    if (!compare.accepted) {
        std::filesystem::remove_all(*request.folder);
        return 0;  // the 24-hour limit, say
    }
    if (!compare.job.placedByTime) {
        require(compare.job.scan.distanceToBeScanned == toBeScanned, "the timecodes give the distances they came from");
    } else {
        require(compare.console.find("markers placed by time") != std::string::npos, "the console says so");
        require(compare.job.scan.distanceToBeScanned <= static_cast<std::int64_t>(chosen.probe.samples->size()),
                "the scan's frames are the video's");
    }
    kestrin::StatusText status;
    CutCounter compared;
    const auto compareResult = kestrin::compareFrames(compare.job.scan, compared, abort);
    checkRun(kestrin::reportScan(compare.job, compareResult, status).outcome, compareResult,
             *request.folder / "compare.mid", compare.job, compared.cuts, toBeScanned - 1);

    request.name = "keys";
    request.mode = kestrin::ScanMode::SeekKeyFrames;
    const kestrin::RunDecision keys = kestrin::judgeRunRequest(request);
    require(keys.accepted, "the same job is accepted again under another name");
    CutCounter keyed;
    const auto keyResult = kestrin::seekKeyFrames(keys.job.scan, keyed, abort);
    checkRun(kestrin::reportScan(keys.job, keyResult, status).outcome, keyResult, *request.folder / "keys.mid", keys.job,
             keyed.cuts, static_cast<std::int64_t>(chosen.probe.samples->size()));

    request.name = "shots";
    request.mode = kestrin::ScanMode::DetectShots;
    request.sensitivityText = std::to_string((h >> 3) % 40 + 1);
    const kestrin::RunDecision shots = kestrin::judgeRunRequest(request);
    require(shots.accepted, "the same job is accepted for shots");
    CutCounter detected;
    const auto shotResult = kestrin::detectShots(shots.job.scan, detected, abort);
    checkRun(kestrin::reportScan(shots.job, shotResult, status).outcome, shotResult, *request.folder / "shots.mid",
             shots.job, detected.cuts, toBeScanned - 1);

    std::filesystem::remove_all(*request.folder);
    return 0;
}
