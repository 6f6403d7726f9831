#include "burnt_in/burnt_in_reading.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "burnt_in/counting_window.h"
#include "burnt_in/still_label_window.h"
#include "scan/frame_reader.h"

namespace kestrin {
namespace {

// Frames the window is looked for in: every frame's last digit changes, the rest of a label
// barely, and the picture may be held in memory at this many.
constexpr std::size_t kSearchFrames = 12;
// Frames of those a candidate window is first read on; most must agree before it is read on all.
constexpr std::size_t kTrialStep = 3;
// Wider pictures are looked over at a lower resolution, read at their own.
constexpr int kSearchWidth = 960;
// A label's digits, and some of them.
constexpr std::size_t kLabelDigits = 8;
constexpr std::size_t kSomeDigits = 4;

}  // namespace

std::optional<std::size_t> labelRateRow(FrameRateFraction videoRate,
                                        const std::vector<std::optional<BurntInLabel>>& readings) {
    const FrameRateFraction r = reduced(videoRate);
    for (std::size_t row = 0; row < FrameRateTable.size(); ++row) {
        const FrameRate& f = FrameRateTable[row];
        if (r.num != f.rateNum || r.den != f.rateDen || row == kDropFrameRow) continue;
        if (row != 1) return row;
        // Counted both ways, the way more readings agree on wins: a stretch across a minute
        // that drops labels tells. Otherwise the separators do; ";" is often read as ":", so
        // a quarter of the readings showing it is enough.
        const auto plainStart = agreedStart(readings, FrameRateTable[row]);
        const auto dropStart = agreedStart(readings, FrameRateTable[kDropFrameRow]);
        const std::size_t plainVotes = plainStart ? plainStart->agreeing : 0, dropVotes = dropStart ? dropStart->agreeing : 0;
        if (plainVotes != dropVotes) return plainVotes > dropVotes ? row : kDropFrameRow;
        std::size_t drop = 0, read = 0;
        for (const auto& reading : readings) {
            read += reading.has_value();
            drop += reading && reading->dropFrame;
        }
        return drop * 4 >= read && drop > 0 ? kDropFrameRow : row;
    }
    return std::nullopt;
}

bool trustworthy(const BurntInStart& start) {
    return start.agreeing * 10 >= start.frames * 6 && start.agreeing >= 4 * std::max<std::size_t>(start.runnerUp, 1);
}

namespace {

Result<std::optional<BurntInWindow>> readWindowOnce(const std::filesystem::path& file, const FrameGrid& grid,
                                                    std::size_t frames) {
    auto reader = FrameReader::open(file, MediaTime{0, grid.timeScale}, grid);
    if (!reader) return reader.error();
    // The trial frames are kept whole (the others as nothing), every frame at the search's size.
    std::vector<LumaPicture> kept, search;
    const VideoFrame* frame = nullptr;
    int step = 1;
    while (kept.size() < std::min(kSearchFrames, frames) && (frame = (*reader)->next())) {
        if (kept.empty()) step = std::max(1, (frame->width() + kSearchWidth - 1) / kSearchWidth);
        kept.push_back(kept.size() % kTrialStep == 0 ? lumaOf(*frame) : LumaPicture{});
        search.push_back(step == 1 ? (kept.back().levels.empty() ? lumaOf(*frame) : kept.back()) : lumaOf(*frame, step));
    }
    // The decoder's threads hold a dozen pictures of their own: they are let go (and their pages
    // handed back, which the allocator would keep for this thread) before Tesseract starts, and
    // the frames read again once a window is found.
    reader->reset();
    malloc_trim(0);
    const std::vector<CountingWindow> counting = countingWindows(search);
    // Over a picture that moves everywhere the last digit's change does not stand out; the
    // still rest of the label is looked for only when no changing digit reads as one.
    std::optional<TimecodeOcr> ocr;
    std::optional<BurntInWindow> found;
    auto tryCandidates = [&](const std::vector<CountingWindow>& candidates) -> Result<bool> {
        if (candidates.empty()) return false;
        if (!ocr) {
            auto opened = TimecodeOcr::open();
            if (!opened) return opened.error();
            ocr.emplace(std::move(*opened));
        }
        // One candidate tried one way: found when its labels count up on enough of the trial frames.
        enum class Trial { Missed, Found, NoRate };
        // `digits`: the most digits a trial frame read, a label or not (all of a label's when
        // enough frames read labels).
        auto tryWay = [&](const CountingWindow& candidate, CharacterLevels levels, ReadingSize size, std::size_t& digits) {
            std::vector<std::optional<BurntInLabel>> trial(kept.size());
            const std::size_t trials = (kept.size() + kTrialStep - 1) / kTrialStep;
            auto enough = [&](std::size_t agreeing) { return agreeing * 4 >= trials * 3 && agreeing >= 2; };
            // A way that has already missed too many frames to agree on enough is given up.
            std::size_t missed = 0;
            for (std::size_t i = 0; i < kept.size() && enough(trials - missed); i += kTrialStep) {
                trial[i] = ocr->read(kept[i], candidate.label, candidate.judged, levels, size);
                missed += !trial[i];
                digits = std::max(digits, ocr->lastDigits());
            }
            if (!enough(trials - missed)) return Trial::Missed;
            digits = std::max(digits, kLabelDigits);
            const auto row = labelRateRow(grid.rate, trial);
            if (!row) return Trial::NoRate;
            const auto start = agreedStart(trial, FrameRateTable[*row]);
            if (!start || !enough(start->agreeing)) return Trial::Missed;
            found = BurntInWindow{candidate.label, candidate.lastDigit, std::move(trial), *row, levels, size, candidate.judged};
            return Trial::Found;
        };
        // Every candidate the plain ways first, then the local ways (only where a plain way read
        // some digits: a place where none does holds no label), each at the large size; then, at
        // the small size, each way that read a label's digits on a candidate but no labels that
        // count up: a misread of the model's at one size is seldom made at the other.
        std::vector<std::vector<CharacterLevels>> again(candidates.size());
        std::vector<std::size_t> plainDigits(candidates.size(), 0);
        for (const bool local : {false, true}) {
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                if (local && plainDigits[c] < kSomeDigits) continue;
                for (const CharacterLevels levels : kCharacterLevels) {
                    if (isLocal(levels) != local) continue;
                    std::size_t digits = 0;
                    // A video at a rate no timecode counts at has no window.
                    const Trial tried = tryWay(candidates[c], levels, ReadingSize::Large, digits);
                    if (tried != Trial::Missed) return tried == Trial::Found;
                    if (digits >= kLabelDigits) again[c].push_back(levels);
                    if (!local) plainDigits[c] = std::max(plainDigits[c], digits);
                }
            }
        }
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            for (const CharacterLevels levels : again[c]) {
                std::size_t digits = 0;
                const Trial tried = tryWay(candidates[c], levels, ReadingSize::Small, digits);
                if (tried != Trial::Missed) return tried == Trial::Found;
            }
        }
        return false;
    };
    auto tried = tryCandidates(counting);
    if (!tried) return tried.error();
    if (!*tried) {
        tried = tryCandidates(stillLabelWindows(search));
        if (!tried) return tried.error();
    }
    search.clear();
    if (!found) return found;
    auto& readings = found->readings;
    // A frame the window's own way does not read (the picture behind it nearer the characters'
    // level there) is tried the other ways; the agreement still outvotes a misread.
    auto readFrame = [&](const LumaPicture& window, ReadingSize size) {
        const PictureRegion whole{0, 0, 1, 1};
        auto reading = ocr->read(window, whole, found->judged, found->levels, size);
        for (const CharacterLevels other : kFrameLevels) {
            if (reading || other == found->levels) continue;
            reading = ocr->read(window, whole, found->judged, other, size);
        }
        return reading;
    };
    // The window alone on every frame, decoded before any is read and kept for a second reading.
    // Tesseract is ended meanwhile (starting it again takes less than a tenth of a second): the
    // decoder's pictures and its model are never held at once.
    kept.clear();
    ocr.reset();
    malloc_trim(0);
    std::vector<LumaPicture> windows;
    {
        auto again = FrameReader::open(file, MediaTime{0, grid.timeScale}, grid);
        if (!again) return again.error();
        while (windows.size() < frames && (frame = (*again)->next())) windows.push_back(windowOf(*frame, found->region));
    }
    malloc_trim(0);
    auto opened = TimecodeOcr::open();
    if (!opened) return opened.error();
    ocr.emplace(std::move(*opened));
    const std::size_t trialled = readings.size();
    readings.resize(std::max(trialled, windows.size()));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i >= trialled || i % kTrialStep != 0) readings[i] = readFrame(windows[i], found->size);
    }
    readings.resize(windows.size());
    found->rateRow = labelRateRow(grid.rate, readings).value_or(found->rateRow);
    // Where they do not agree well enough, every frame is read again at another size: a label
    // read both ways stands, one read one way only stands, and a frame read as two labels is
    // taken as not read, as a misread of one size is seldom made at the other.
    const auto start = agreedStart(readings, FrameRateTable[found->rateRow]);
    if (!start || !trustworthy(*start)) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto again = readFrame(windows[i], found->size == ReadingSize::Large ? ReadingSize::Small : ReadingSize::Large);
            if (!readings[i]) readings[i] = again;
            else if (again && !again->label.sameLabel(readings[i]->label)) readings[i].reset();
            else if (again) readings[i]->dropFrame = readings[i]->dropFrame || again->dropFrame;
        }
        found->rateRow = labelRateRow(grid.rate, readings).value_or(found->rateRow);
    }
    return found;
}

}  // namespace

Result<std::optional<BurntInWindow>> readBurntInWindow(const std::filesystem::path& file, const FrameGrid& grid,
                                                       std::size_t frames) {
    auto window = readWindowOnce(file, grid, frames);
    // Tesseract's model freed, its pages handed back: a scan that follows does not grow on top of them.
    malloc_trim(0);
    return window;
}

}  // namespace kestrin
