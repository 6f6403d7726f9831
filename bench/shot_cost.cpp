// What the shot scorer costs per frame on the scan thread, beside the frame-comparison grid:
// decodes a video and times each call on the decoded picture alone, and the sampling alone,
// which is all of the scorer a shot scan does on that thread. The checksum folds in every field
// of every frame's signal, so a change meant to make the scorer cheaper can show it kept the
// signal as it was.
//
//   shot_cost VIDEO [FRAMES]   (FRAMES 0: every frame)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "scan/shot_detector.h"

using namespace kestrin;
using Clock = std::chrono::steady_clock;

namespace {

// FNV-1a over the signal's fields, in their order.
std::uint64_t fold(std::uint64_t hash, const ShotSignal& s) {
    for (const std::uint16_t v : {s.change, s.skipChange, s.threeBackChange, s.fourBackChange, s.shiftedChange,
                                  s.histogramChange, s.changedCells, s.changedContent, s.changedLevel, s.moved,
                                  s.edgeCells, s.reordered, s.contrast}) {
        for (const int byte : {v & 0xff, v >> 8}) hash = (hash ^ static_cast<std::uint64_t>(byte)) * 0x100000001b3ULL;
    }
    return hash;
}

// Frames are pulled one at a time from the reader, and each goes through the scorer and then the
// grid, with a clock reading before, between and after. The two lists of times grow together, one
// entry per frame, and are summarised by report once the loop ends.
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Sorts its own copy and picks by position: of 500 times, the median is at index 250 and the 90th
// percentile at 450. It needs at least one time.
void report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (const double u : us) sum += u;
    std::printf("  %-26s median %7.1f us   mean %7.1f us   90th %7.1f us\n", what, us[us.size() / 2], sum / static_cast<double>(us.size()),
                us[us.size() * 9 / 10]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_cost VIDEO [FRAMES]\n");
        return 2;
    }
    long limit = argc > 2 ? std::atol(argv[2]) : 500;
    if (limit <= 0) limit = std::numeric_limits<long>::max();
    auto opened = FrameReader::open(argv[1], MediaTime{0, 1});
    if (!opened) {
        std::fprintf(stderr, "shot_cost: %s\n", opened.error().detail.c_str());
        return 1;
    }
    ShotScorer scorer, sampler;
    ShotScorer::Sampled sampled;
    std::vector<double> scorerUs, gridUs, sampleUs;
    int width = 0, height = 0;
    std::uint64_t sink = 0xcbf29ce484222325ULL;
    for (const VideoFrame* frame; static_cast<long>(scorerUs.size()) < limit && (frame = (*opened)->next());) {
        width = frame->width(), height = frame->height();
        const auto t0 = Clock::now();
        const ShotSignal s = scorer.add(*frame);
        const auto t1 = Clock::now();
        const auto grid = gridAverages(*frame);
        const auto t2 = Clock::now();
        sampler.sample(*frame, sampled);
        const auto t3 = Clock::now();
        sink = fold(sink, s);
        if (grid) sink = (sink ^ static_cast<std::uint64_t>(grid->r + 256 * (grid->g + 256 * grid->b))) * 0x100000001b3ULL;
        scorerUs.push_back(microseconds(t1 - t0));
        gridUs.push_back(microseconds(t2 - t1));
        sampleUs.push_back(microseconds(t3 - t2));
    }
    if (scorerUs.empty()) {
        std::fprintf(stderr, "shot_cost: no frame decoded\n");
        return 1;
    }
    std::printf("Per-frame cost on the scan thread, %dx%d, %zu frames (checksum %016llx):\n", width, height,
                scorerUs.size(), static_cast<unsigned long long>(sink));
    report("shot scorer", scorerUs);
    report("compare grid (1 in 100)", gridUs);
    // What a shot scan leaves on it: the scoring runs on threads of its own.
    report("shot scorer's sampling", sampleUs);
    return 0;
}
