/*
 * Cuts the last digit of a burnt-in window out of frames decoded again and sorts the crops by
 * figure, 0 to 9, for digitLooksOf. The earlier readings vote on the first label, and labelCount
 * turns labels into frame counts, so a reading is used only where it fits that vote. Readings and
 * decoded frames are walked in step from time zero: index i must mean the same frame in both.
 */
#include "burnt_in/digit_looks.h"

#include <algorithm>
#include <cmath>

#include "scan/frame_reader.h"
#include "timecode/drop_frame.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

// Crops of each figure enough for its look: at 25 fps the first 35 frames or so, decoded again.
constexpr std::size_t kEnoughOfEach = 3;

}  // namespace

std::optional<std::int64_t> labelCount(const Timecode& label, const rateStructure& rate) {
    // Frames are numbered from 0, so at 25 fps frame 24 passes and 25 does not.
    if (label.frame() >= static_cast<std::int32_t>(rate.fps)) return std::nullopt;
    if (rate.dropFrameFlag == 1 && dropframe::isSkippedLabel(label)) return std::nullopt;
    const auto count = frameDistance(Timecode(0, 0, 0, 0), label, rate);
    if (!count) return std::nullopt;
    return *count;
}

std::optional<DigitLooks> learnDigitLooks(const std::filesystem::path& file, const FrameGrid& grid,
                                          const BurntInWindow& window) {
    const rateStructure& rate = FrameRateTable[window.rateRow];
    const auto start = agreedStart(window.readings, rate);
    if (!start || !trustworthy(*start)) return std::nullopt;
    const auto first = labelCount(start->first.label, rate);
    if (!first) return std::nullopt;
    auto reader = FrameReader::open(file, MediaTime{0, grid.timeScale}, grid);
    if (!reader) return std::nullopt;
    std::array<std::vector<std::vector<std::uint8_t>>, 10> samples;
    int width = 0, height = 0, x0 = 0, y0 = 0, w = 0, h = 0;
    for (std::size_t i = 0; i < window.readings.size(); ++i) {
        const VideoFrame* frame = (*reader)->next();
        if (!frame) break;
        if (i == 0) {
            width = frame->width();
            height = frame->height();
            const PictureRegion& r = window.region;
            const PictureRegion& d = window.lastDigit;
            // A pixel or two more all round: the change the place was found by may fall short of
            // the digit's strokes.
            const double left = (r.x + d.x * r.w) * width, top = (r.y + d.y * r.h) * height;
            // An eighth of the digit's height, at least one pixel: a digit 40 pixels high gets 5
            // on each side.
            const double pad = std::max(1.0, d.h * r.h * height / 8);
            x0 = std::clamp(static_cast<int>(left - pad), 0, width - 1);
            y0 = std::clamp(static_cast<int>(top - pad), 0, height - 1);
            w = std::clamp(static_cast<int>(std::lround(left + d.w * r.w * width + pad)) - x0, 1, width - x0);
            h = std::clamp(static_cast<int>(std::lround(top + d.h * r.h * height + pad)) - y0, 1, height - y0);
        }
        // The crop's place was worked out in the first frame's pixels and would not fit another
        // size.
        if (frame->width() != width || frame->height() != height) return std::nullopt;
        const auto& reading = window.readings[i];
        // Only a frame read as the label the stretch says it shows.
        if (!reading || labelCount(reading->label, rate) != *first + static_cast<std::int64_t>(i)) continue;
        // Filed by the units of the frame number: frame 17 goes under 7.
        auto& of = samples[static_cast<std::size_t>(reading->label.frame() % 10)];
        if (of.size() < kEnoughOfEach) of.push_back(digitCrop(*frame, x0, y0, w, h));
        if (std::all_of(samples.begin(), samples.end(), [](const auto& s) { return s.size() >= kEnoughOfEach; })) break;
    }
    // Also reached when the frames or readings run out early, with fewer crops of some figures.
    return digitLooksOf(width, height, x0, y0, w, h, samples);
}

}  // namespace kestrin
