#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "report/status_text.h"
#include "scan/scan_job.h"
#include "scan/video_probe.h"
#include "support/midi_readback.h"
#include "support/temp_dir.h"
#include "support/video_fixtures.h"

namespace kestrin::test {

class RecordingObserver : public ScanObserver {
public:
    void progress(double percent) override { std::lock_guard g(lock); progresses.push_back(percent); }
    void cutCount(std::int32_t cuts) override { std::lock_guard g(lock); counts.push_back(cuts); }
    void showStatus() override { std::lock_guard g(lock); ++shows; }
    void returnToIdle() override { std::lock_guard g(lock); ++idles; }

    std::mutex lock;
    std::vector<double> progresses;
    std::vector<std::int32_t> counts;
    int shows = 0;
    int idles = 0;
};

// Shots joined at frames 31 and 50, 90 frames in all.
inline const std::vector<Shot> kThreeShots = {{"red", 31}, {"0x2040c0", 19}, {"0x30a040", 40}};

struct ShotVideo {
    const char* file;
    const char* rate;
    const char* codec;
    std::size_t row;  // the frame-rate context that matches
};

// The same three shots at every rate and in every container the scans are checked on.
inline const ShotVideo kShotVideos[] = {
    {"shots25_bframes.mp4", "25", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 3},
    {"shots2997.mp4", "30000/1001", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 1},
    {"shots23976.mov", "24000/1001", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 5},
    {"shots24.mkv", "24", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 4},
};

inline std::filesystem::path makeShotVideo(const ShotVideo& v, const std::vector<Shot>& shots = kThreeShots,
                                           const std::string& size = "320x240") {
    return fixtureVideo(v.file, shotsArgs(shots, size, v.rate) + " " + v.codec + " " + keyFramesAtJoins(shots, 12));
}

// A job as a run request would make it after probing the video.
inline ScanJob jobFor(const std::filesystem::path& video, const std::filesystem::path& folder, std::size_t row) {
    ScanJob job;
    std::string error;
    const auto probe = probeVideo(video, error);
    EXPECT_TRUE(probe) << error;
    job.videoFile = video;
    job.folder = folder;
    job.fileName = "markers";
    job.rate = FrameRateTable[row];
    if (probe) {
        job.timeScale = probe->lastSampleDuration.timescale;
        job.codecFrameFactor = probe->lastSampleDuration.value;
        job.totalVideoLengthInFrames =
            job.codecFrameFactor > 0 ? probe->lastDecodeTime.value / job.codecFrameFactor : 0;
    }
    return job;
}

// What one scan did: how it ended, the console, the file as an independent reader sees it, and
// what it posted.
struct ScanRun {
    ScanOutcome outcome;
    std::string status;
    MidiReadback file;
    std::vector<double> progress;
    std::vector<std::int32_t> counts;
    int shows = 0, idles = 0;
};

// Runs `scan` (compareFrames or seekKeyFrames) as a run would, after "scanning..." was shown.
template <typename Scan>
ScanRun runScan(Scan scan, ScanJob job, const TempDir& dir, bool abort = false) {
    StatusText status;
    status.append("scanning...  \n\n");
    std::atomic<bool> abortFlag{abort};
    RecordingObserver observer;
    job.folder = dir.path();
    ScanRun result{scan(job, status, abortFlag, observer), status.snapshot(), {}, observer.progresses,
                   observer.counts, observer.shows, observer.idles};
    const auto file = dir / (job.fileName + ".mid");
    if (std::filesystem::exists(file)) result.file = readWithMidicsv(file);
    return result;
}

// The tick nearest to `frames` frames at a table row, computed exactly.
inline std::int64_t exactTick(std::size_t row, std::int64_t frames) {
    static const std::int64_t num[] = {640, 64064, 64064, 768, 800, 8008};
    static const std::int64_t den[] = {1, 100, 100, 1, 1, 10};
    return (frames * num[row] + den[row] / 2) / den[row];
}

}  // namespace kestrin::test
