#include "controller/repeat_labels.h"

#include <algorithm>
#include <memory>
#include <set>

#include "burnt_in/digit_looks.h"
#include "export/cut_list_timing.h"
#include "scan/frame_reader.h"
#include "scan/repeated_frames.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

// What the window reads on a place's frame and the one before it, as counts at the window's rate.
struct PlaceReading {
    std::optional<std::int64_t> before, at;
};

class LabelReader {
public:
    LabelReader(const ScanJob& job, const BurntInWindow& window, const FrameGrid& grid)
        : job_(job), window_(window), grid_(grid), rate_(FrameRateTable[window.rateRow]) {}

    // Frame `at`, decoded from the one presented at `beforeTime` (its own time when there is none before).
    PlaceReading read(std::int64_t beforeTime, std::int64_t atTime) {
        PlaceReading r;
        if (!ocr_) {
            auto opened = TimecodeOcr::open();
            if (!opened) return r;
            ocr_.emplace(std::move(*opened));
        }
        const bool hasBefore = beforeTime >= 0 && beforeTime < atTime;
        auto reader = FrameReader::open(job_.videoFile, MediaTime{hasBefore ? beforeTime : atTime, job_.video.timeScale}, grid_);
        if (!reader) return r;
        const VideoFrame* frame = (*reader)->next();
        if (frame && hasBefore) {
            r.before = countOn(*frame);
            frame = (*reader)->next();
        }
        if (frame) r.at = countOn(*frame);
        return r;
    }

    const rateStructure& rate() const { return rate_; }
    bool dropFrame() const { return rate_.dropFrameFlag == 1; }
    std::string text(std::int64_t count) const {
        const auto label = labelOfCount(count, rate_);
        return label ? labelText(*label, dropFrame()) : std::string();
    }

private:
    // The window's own way first, then the other two, as when it was found.
    std::optional<std::int64_t> countOn(const VideoFrame& frame) {
        auto reading = ocr_->read(frame, window_.region, window_.judged, window_.levels, window_.size);
        for (const CharacterLevels other : kFrameLevels) {
            if (reading || other == window_.levels) continue;
            reading = ocr_->read(frame, window_.region, window_.judged, other, window_.size);
        }
        if (!reading) return std::nullopt;
        return labelCount(reading->label, rate_);
    }

    const ScanJob& job_;
    const BurntInWindow& window_;
    FrameGrid grid_;
    const rateStructure& rate_;
    std::optional<TimecodeOcr> ocr_;
};

// The figure a count's label ends with; kUnclearDigit for a count past the last label.
std::uint8_t lastFigure(std::int64_t count, const rateStructure& rate) {
    const auto label = labelOfCount(count, rate);
    return label ? static_cast<std::uint8_t>(label->frame() % 10) : kUnclearDigit;
}

// Whether a jump of `step` on `frame` keeps the distance and the step of the last two.
bool continuesPattern(const std::vector<LabelJump>& jumps, std::int64_t frame, std::int64_t step) {
    if (jumps.size() < 2) return false;
    const LabelJump& last = jumps.back();
    const LabelJump& before = jumps[jumps.size() - 2];
    return last.step == step && before.step == step && frame - last.at.frame == last.at.frame - before.at.frame;
}

}  // namespace

ScanJob withLabelFollowed(const ScanJob& job, ScanMode mode, const BurntInWindow& window) {
    ScanJob followed = job;
    const auto grid = gridOf(job.video);
    if (mode == ScanMode::SeekKeyFrames || !grid) return followed;
    if (auto looks = learnDigitLooks(job.videoFile, *grid, window)) {
        followed.labelDigit = std::make_shared<const DigitLooks>(std::move(*looks));
    }
    return followed;
}

void readLabelsAtRepeats(const ScanJob& job, const BurntInWindow& window, ScanResult& result, std::size_t most) {
    PictureRepeats& repeats = result.repeats;
    const std::optional<FollowedDigits> followed = std::move(repeats.followed);
    repeats.followed.reset();
    const auto grid = gridOf(job.video);
    if (!grid) return;
    LabelReader reader(job, window, *grid);
    const rateStructure& rate = reader.rate();

    // Where the picture repeats: each single repeat and the first of each pattern are read.
    std::vector<Cut> places;
    for (const RepeatPattern& p : repeatPatterns(repeats.repeated)) places.push_back(p.first);
    std::set<std::int64_t> repeatedSet;
    for (const Cut& c : repeats.repeated) repeatedSet.insert(c.frame);

    // False once the places have run out: the rest is not read from `at` on.
    auto spend = [&](const Cut& at) {
        if (repeats.labelPlacesRead == static_cast<std::int64_t>(most)) {
            repeats.labelsUnreadFrom = at;
            return false;
        }
        ++repeats.labelPlacesRead;
        return true;
    };
    auto tellRepeat = [&](const Cut& at, const PlaceReading& r) {
        if (r.before && r.at && *r.before == *r.at) repeats.labelsShownTwice.push_back({at.frame, reader.text(*r.at)});
    };

    if (!followed || followed->digits.empty()) {
        for (const Cut& at : places) {
            if (!spend(at)) return;
            tellRepeat(at, reader.read(at.time - job.video.codecFrameFactor, at.time));
        }
        return;
    }

    // The count of the label on the frame last passed, from the window's agreed start.
    const auto start = agreedStart(window.readings, rate);
    const auto startCount = start ? labelCount(start->first.label, rate) : std::nullopt;
    if (!startCount) return;
    std::int64_t count = *startCount + job.distanceFromVideoToStart - 1;
    const std::vector<std::uint8_t>& digits = followed->digits;
    const std::vector<std::int64_t>& times = followed->times;
    auto place = places.begin();
    for (std::size_t i = 0; i < digits.size() && i < times.size(); ++i) {
        const Cut at{static_cast<std::int64_t>(i), times[i]};
        const std::int64_t beforeTime = i > 0 ? times[i - 1] : times[i] - job.video.codecFrameFactor;
        const bool picturePlace = place != places.end() && place->frame == at.frame;
        const std::uint8_t d = digits[i];
        // The picture shows its frame again, as a repeat or in a hold: its label may come with it.
        const bool pictureRepeats = repeatedSet.count(at.frame) > 0 || (i < followed->samePicture.size() && followed->samePicture[i]);
        if (picturePlace) ++place;
        if (!picturePlace) {
            // Counting on, or shown again with its picture (within a pattern told once, or held).
            if (d == kUnclearDigit || d == lastFigure(count + 1, rate)) {
                ++count;
                continue;
            }
            if (pictureRepeats && d == lastFigure(count, rate)) continue;
        }
        // The next of a regular pattern of jumps is taken from the digit: the pattern was read
        // where it started, and is told once.
        const std::int64_t step = d == lastFigure(count, rate) ? 0 : d == lastFigure(count + 2, rate) ? 2 : -1;
        if (!picturePlace && step >= 0 && continuesPattern(repeats.labelJumps, at.frame, step)) {
            repeats.labelJumps.push_back({at, reader.text(count), reader.text(count + step), step});
            count += step;
            continue;
        }
        if (!spend(at)) return;
        const PlaceReading r = reader.read(beforeTime, at.time);
        if (picturePlace) tellRepeat(at, r);
        if (r.before && r.at) {
            const std::int64_t read = *r.at - *r.before;
            // A label shown twice with its picture is the picture's repeat or hold, told with it or not at all.
            if (read != 1 && !(read == 0 && pictureRepeats)) {
                repeats.labelJumps.push_back({at, reader.text(*r.before), reader.text(*r.at), read});
            }
            count = *r.at;
        } else if (r.at) {
            count = *r.at;
        } else {
            // Not read: the digit's own word is taken.
            count += d == lastFigure(count, rate) ? 0 : d == lastFigure(count + 2, rate) ? 2 : 1;
        }
    }
}

}  // namespace kestrin
