// What the review's player costs on a long-GOP picture: the time to decode and make small the
// next frame while playing (which must stay under a frame), and the time of a step to any frame
// (a seek to the key frame before it and the frames up to it), median and worst.
// Usage: player_cost VIDEO   (e.g. 1080p H.264 with a key frame every 250 frames)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "scan/playback.h"
#include "scan/video_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.2f ms, worst %.2f ms over %zu\n", what, times[times.size() / 2], times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: player_cost VIDEO\n");
        return 2;
    }
    auto probe = kestrin::probeVideo(argv[1]);
    if (!probe) {
        std::fprintf(stderr, "%s\n", probe.error().detail.c_str());
        return 1;
    }
    kestrin::ScanJob video;
    video.videoFile = argv[1];
    video.video = kestrin::videoTimingOf(*probe);
    video.samples = probe->samples;
    const std::int64_t frames = video.video.totalVideoLengthInFrames;

    auto stream = kestrin::PictureStream::open(video, 0, 640, 360);
    if (!stream) return 1;
    std::vector<double> next;
    for (std::int64_t k = 0; k < std::min<std::int64_t>(frames, 750); ++k) {
        const auto start = Clock::now();
        if (!(*stream)->next()) break;
        next.push_back(ms(start));
    }
    report("playing, the next frame", next);

    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int64_t> any(0, frames - 1);
    std::vector<double> steps;
    for (int i = 0; i < 40; ++i) {
        const auto start = Clock::now();
        auto at = kestrin::PictureStream::open(video, any(rng), 640, 360);
        if (!at || !(*at)->next()) return 1;
        steps.push_back(ms(start));
    }
    report("a step to any frame", steps);
    return 0;
}
