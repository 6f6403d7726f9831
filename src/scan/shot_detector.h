#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scan/video_frame.h"

namespace kestrin {

// A rectangle of the picture the scorer leaves out, in percent of its width and height
// (burnt-in timecode, captions). Empty (zero width or height) means the whole picture counts.
struct IgnoreRegion {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

struct ShotSettings {
    // The one knob: a frame is a candidate cut when its cut strength (shotCutStrengths) is
    // above it. Higher finds fewer. Raising it asks for both a larger change and a larger lead
    // over the neighbouring frames.
    int threshold = 12;
    // Frames a shot lasts at least; of cuts closer than this the stronger stays.
    int minShotFrames = 6;
    // Used by the scorer only: changing it needs a new pass over the video.
    IgnoreRegion ignore;
};

// What the scan keeps of each examined frame: four bytes, from which every decision at any
// threshold and minimum shot length is derived again without decoding.
struct ShotSignal {
    // Mean change from the previous frame over the sampled cells, in hundredths of a level
    // (luma plus half of each chroma difference, 8-bit code values). 0 for the first frame.
    std::uint16_t change = 0;
    // The same against the frame before the previous one: tells a flash (this frame's
    // neighbours alike) from a cut. Meaningless for the first two frames.
    std::uint16_t skipChange = 0;

    bool operator==(const ShotSignal&) const = default;
};

// Turns decoded frames, fed one at a time in presentation order, into their ShotSignal. It
// averages a fixed grid of 64 by 36 cells (16 luma and 4 of each chroma sample per cell), so
// the signal means the same at any picture size and costs the same at any resolution. The
// luma of two pictures is compared after bringing them to a common mean and contrast.
class ShotScorer {
public:
    static constexpr int kColumns = 64, kRows = 36, kCells = kColumns * kRows;

    explicit ShotScorer(IgnoreRegion ignore = {}) : ignore_(ignore) {}

    ShotSignal add(const VideoFrame& frame);

    // Cells outside the ignore region for the picture size last seen.
    int countedCells() const { return counted_; }

private:
    // Per cell: sum of 16 luma samples, sums of 4 Cb and 4 Cr samples.
    using Thumb = std::array<std::uint16_t, 3 * kCells>;

    void layOut(int width, int height);
    void sample(const VideoFrame& frame, Thumb& into) const;
    std::uint16_t difference(const Thumb& a, const Thumb& b) const;

    IgnoreRegion ignore_;
    int width_ = -1, height_ = -1;
    int counted_ = 0;
    // Sample positions: each cell reads 4 luma samples on each of 4 rows and 4 of each chroma
    // on one: every row read costs its cache lines, and chroma changes least within a cell.
    std::array<int, 4 * kColumns> lumaX_{};
    std::array<int, 4 * kRows> lumaY_{};
    std::array<int, 4 * kColumns> chromaX_{};
    std::array<int, kRows> chromaY_{};
    std::vector<int> countedCells_;
    std::array<Thumb, 3> thumbs_{};
    std::int64_t frames_ = 0;
};

// The value a review panel plots for each frame, with the threshold as a horizontal line:
// the smaller of the frame's change (in levels) and its lead over the mean change of the two
// frames on either side (ratio less one, times 8, so a change 2.5 times its neighbours' reads
// as 12; repeated frames are passed over). A frame above the threshold is a candidate; the
// flash and minimum-shot rules of decideShotCuts then apply.
std::vector<double> shotCutStrengths(const std::vector<ShotSignal>& signal);

// Cut positions as indices into the examined frames, ascending; a cut at i means frame i is
// the first frame of the new shot. Frame 0 is never a cut. A pure function of its inputs.
std::vector<std::int64_t> decideShotCuts(const std::vector<ShotSignal>& signal, const ShotSettings& settings);

}  // namespace kestrin
