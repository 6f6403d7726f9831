#pragma once

#include <mutex>
#include <string>
#include <vector>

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

// The tick nearest to `frames` frames at a table row, computed exactly.
inline std::int64_t exactTick(std::size_t row, std::int64_t frames) {
    static const std::int64_t num[] = {640, 64064, 64064, 768, 800, 8008};
    static const std::int64_t den[] = {1, 100, 100, 1, 1, 10};
    return (frames * num[row] + den[row] / 2) / den[row];
}

}  // namespace kestrin::test
