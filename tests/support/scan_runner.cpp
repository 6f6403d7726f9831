/*
 * Runs a scan and its report directly, without the controller, and gathers the result, the posted
 * progress and the marker file as midicsv reads it. jobFor prepares the job that runScan takes,
 * and exactTick works out expected ticks in integers.
 */
#include "support/scan_runner.h"

#include <gtest/gtest.h>

#include "scan/run_scan.h"
#include "scan/video_probe.h"
#include "timecode/frame_rate.h"

namespace kestrin::test {

Job jobFor(const std::filesystem::path& video, const std::filesystem::path& folder, std::size_t row, ScanMode mode) {
    Job job;
    job.rateRow = row;
    job.mode = mode;
    job.folder = folder;
    job.midFileTempName = "markers";
    job.scan.videoFile = video;
    job.scan.fps = FrameRateTable[row].fps;
    auto probe = probeVideo(video);
    EXPECT_TRUE(probe) << (probe ? "" : probe.error().detail);
    if (probe) {
        job.scan.samples = probe->samples;
        job.scan.samplesOf = probe->identity;
        job.scan.video = videoTimingOf(*probe);
    }
    return job;
}

ScanRun runScan(Job job, const TempDir& dir, bool abort) {
    StatusText status;
    status.append("scanning...  \n\n");
    std::atomic<bool> stop{abort};
    RecordingProgress progress;
    // This replaces the job's own folder, because the marker file is looked for in `dir` below.
    job.folder = dir.path();
    ScanRun run;
    run.result = kestrin::runScan(job.mode, job.scan, progress, stop);
    const ScanReport report = reportScan(job, run.result, status);
    if (report.progressComplete) progress.progress(100.0);
    run.outcome = report.outcome;
    run.status = status.snapshot();
    run.progress = progress.progresses;
    run.counts = progress.counts;
    const auto file = dir / (*job.midFileTempName + ".mid");
    // When no file was written, run.file keeps its defaults, with ok false.
    if (std::filesystem::exists(file)) run.file = readWithMidicsv(file);
    return run;
}

std::int64_t exactTick(std::size_t row, std::int64_t frames) {
    // 19200 ticks a second: a frame is 19200 x rateDen / rateNum ticks; halves round up.
    const FrameRate& r = FrameRateTable[row];
    // At 30000/1001 one frame gives num = 19219200, and (38438400 + 30000) / 60000 is 641, the
    // nearest tick to 640.64.
    const std::int64_t num = frames * 19200 * r.rateDen;
    return (2 * num + r.rateNum) / (2 * r.rateNum);
}

}  // namespace kestrin::test
