#include "scan/repeated_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kestrin {
namespace {

// Enough points that a small moving part of the picture moves the mean, few enough to cost
// nothing beside decoding.
constexpr int kColumns = 96;
constexpr int kRows = 54;
constexpr int kBlockSide = 6;
constexpr int kBlockColumns = kColumns / kBlockSide;
constexpr int kBlockRows = kRows / kBlockSide;
// Levels: an encoder's copy of a frame decodes within the first even in its widest blocks (test
// pictures: 0.22 at most, a picture that barely moves 6 and more); a picture whose typical block
// differs by the second moves.
constexpr float kNoise = 0.75f;
constexpr float kMoving = 1.0f;
// A run of identical frames longer than this is a hold, not a repeat.
constexpr std::size_t kLongestRepeat = 2;
// A frame whose points lie within this many levels, a tenth of them either side left out (a
// burnt-in window, a logo), is flat: held black or white, not a picture a transcode repeated.
constexpr int kFlatSpread = 8;

bool isFlat(const std::vector<std::uint8_t>& points) {
    std::array<int, 256> counts{};
    for (const std::uint8_t p : points) ++counts[p];
    const int tenth = static_cast<int>(points.size() / 10);
    int low = 0, high = 255;
    for (int seen = 0; (seen += counts[static_cast<std::size_t>(low)]) <= tenth;) ++low;
    for (int seen = 0; (seen += counts[static_cast<std::size_t>(high)]) <= tenth;) --high;
    return high - low <= kFlatSpread;
}

std::uint8_t lumaAt(const VideoFrame& frame, int x, int y) {
    if (frame.kind() == VideoFrame::Kind::Rgb) {
        const Rgb c = frame.rgbAt(x, y);
        return static_cast<std::uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
    }
    const ComponentLayout& luma = frame.component(0);
    const int v = luma.read(x, y);
    return static_cast<std::uint8_t>(luma.depth > 8 ? v >> (luma.depth - 8) : v << (8 - luma.depth));
}

}  // namespace

void FrameDifferences::reserve(std::size_t frames) {
    differences.reserve(frames);
    times.reserve(frames);
    if (digit_) digits.reserve(frames);
}

Status FrameDifferences::take(const VideoFrame& frame, std::int64_t, std::int64_t time) {
    if (frame.width() != width_ || frame.height() != height_) {
        width_ = frame.width();
        height_ = frame.height();
        xs_.resize(kColumns);
        ys_.resize(kRows);
        for (int column = 0; column < kColumns; ++column) {
            xs_[static_cast<std::size_t>(column)] = static_cast<int>((static_cast<std::int64_t>(column) * 2 + 1) * width_ / (2 * kColumns));
        }
        for (int row = 0; row < kRows; ++row) {
            ys_[static_cast<std::size_t>(row)] = static_cast<int>((static_cast<std::int64_t>(row) * 2 + 1) * height_ / (2 * kRows));
        }
    }
    current_.resize(static_cast<std::size_t>(kColumns) * kRows);
    std::uint8_t* out = current_.data();
    const ComponentLayout& luma = frame.component(0);
    if (frame.kind() != VideoFrame::Kind::Rgb && !luma.wide && luma.shift == 0 && luma.depth == 8) {
        // The common 8-bit plane, read straight from its lines.
        std::array<std::int64_t, kColumns> at{};
        for (int column = 0; column < kColumns; ++column) {
            at[static_cast<std::size_t>(column)] =
                static_cast<std::int64_t>(xs_[static_cast<std::size_t>(column)] >> luma.subX) * luma.step + luma.offset;
        }
        for (const int y : ys_) {
            const std::uint8_t* line = luma.base + static_cast<std::int64_t>(y >> luma.subY) * luma.lineSize;
            for (const std::int64_t x : at) *out++ = line[x];
        }
    } else {
        for (const int y : ys_) {
            for (const int x : xs_) *out++ = lumaAt(frame, x, y);
        }
    }
    if (!times.empty()) {
        // Block by block, and a block high in the order rather than the mean: a burnt-in
        // timecode or a logo that changes on a repeated frame must not make it a new picture.
        std::array<int, kBlockColumns * kBlockRows> blocks{};
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
                blocks[static_cast<std::size_t>((row / kBlockSide) * kBlockColumns + column / kBlockSide)] +=
                    std::abs(current_[i] - previous_[i]);
            }
        }
        auto rank = [&](std::size_t numerator) {
            const auto at = blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() * numerator / 100);
            std::nth_element(blocks.begin(), at, blocks.end());
            return static_cast<float>(*at) / static_cast<float>(kBlockSide * kBlockSide);
        };
        FrameDifference d{rank(75), rank(90)};
        // Asked only of frames within the noise of the one before, the only ones that may repeat it.
        d.flat = d.widest <= kNoise && isFlat(current_);
        differences.push_back(d);
    }
    times.push_back(time);
    if (digit_) digits.push_back(digitShown(frame, *digit_));
    std::swap(previous_, current_);
    return {};
}

std::vector<std::int64_t> repeatedFrames(const std::vector<FrameDifference>& differences) {
    std::vector<std::int64_t> repeated;
    const std::size_t n = differences.size();
    std::size_t i = 0;
    while (i < n) {
        if (differences[i].widest > kNoise) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && differences[end].widest <= kNoise) ++end;
        // Moving on both sides: a frame that moves before the run and after it.
        const bool movesBefore = i > 0 && differences[i - 1].typical >= kMoving;
        const bool movesAfter = end < n && differences[end].typical >= kMoving;
        const bool flat = std::any_of(differences.begin() + static_cast<std::ptrdiff_t>(i),
                                      differences.begin() + static_cast<std::ptrdiff_t>(end),
                                      [](const FrameDifference& d) { return d.flat; });
        if (end - i <= kLongestRepeat && movesBefore && movesAfter && !flat) {
            // differences[k] is frame k + 1 against frame k.
            for (std::size_t k = i; k < end; ++k) repeated.push_back(static_cast<std::int64_t>(k) + 1);
        }
        i = end;
    }
    return repeated;
}

std::vector<MissingFrames> framesMissingBefore(const std::vector<std::int64_t>& times) {
    std::vector<MissingFrames> missing;
    if (times.size() < 3) return missing;
    // The frame's length from the times themselves: a gap makes the probe call a video of
    // otherwise even steps variable, and a video whose steps vary has no gaps to tell.
    std::vector<std::int64_t> steps;
    for (std::size_t k = 1; k < times.size(); ++k) steps.push_back(times[k] - times[k - 1]);
    std::vector<std::int64_t> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const std::int64_t unit = sorted[sorted.size() / 2];
    if (unit <= 0) return missing;
    const auto even = std::count_if(steps.begin(), steps.end(), [&](std::int64_t s) { return std::abs(s - unit) * 5 <= unit; });
    if (even * 10 < static_cast<std::ptrdiff_t>(steps.size()) * 9) return missing;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // Half a frame of slack: a stamp rounded either way is still the next frame.
        const std::int64_t frames = (steps[k] + unit / 2) / unit;
        if (frames > 1) missing.push_back({static_cast<std::int64_t>(k) + 1, frames - 1});
    }
    return missing;
}

std::vector<RepeatPattern> repeatPatterns(const std::vector<Cut>& repeated) {
    constexpr std::size_t kPattern = 3;
    std::vector<RepeatPattern> patterns;
    std::size_t i = 0;
    while (i < repeated.size()) {
        std::size_t end = i + 1;
        if (end < repeated.size()) {
            const std::int64_t step = repeated[end].frame - repeated[i].frame;
            while (end + 1 < repeated.size() && repeated[end + 1].frame - repeated[end].frame == step) ++end;
            if (end - i + 1 >= kPattern) {
                patterns.push_back({repeated[i], repeated[end], step, static_cast<std::int64_t>(end - i + 1)});
                i = end + 1;
                continue;
            }
        }
        patterns.push_back({repeated[i], repeated[i], 0, 1});
        ++i;
    }
    return patterns;
}

void findPictureRepeats(FrameDifferences& seen, ScanResult& result) {
    auto timeOf = [&](std::int64_t frame) { return seen.times[static_cast<std::size_t>(frame)]; };
    for (const std::int64_t frame : repeatedFrames(seen.differences)) result.repeats.repeated.push_back({frame, timeOf(frame)});
    for (const MissingFrames& gap : framesMissingBefore(seen.times)) {
        result.repeats.dropped.push_back({{gap.frame, timeOf(gap.frame)}, gap.missing});
    }
    if (seen.digits.empty()) return;
    std::vector<bool> same(seen.times.size(), false);
    for (std::size_t k = 0; k < seen.differences.size() && k + 1 < same.size(); ++k) same[k + 1] = seen.differences[k].widest <= kNoise;
    result.repeats.followed = FollowedDigits{std::move(seen.digits), std::move(seen.times), std::move(same)};
}

}  // namespace kestrin
