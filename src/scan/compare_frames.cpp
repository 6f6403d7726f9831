/*
 * Runs one pass over the video with two consumers, one marking cuts by the change in average color
 * and one gathering frame differences. The driver feeds them; afterwards the cuts and the signal
 * are moved into its result, and repeated pictures are looked for from the differences.
 */
#include "scan/compare_frames.h"

#include "scan/compare_rule.h"
#include "scan/repeated_frames.h"
#include "scan/scan_driver.h"

namespace kestrin {
namespace {

// The compare rule over the driver's frames: each frame's averages against the previous frame's
// (the first against zero), the count told as each cut is found.
class CompareConsumer : public FrameConsumer {
public:
    CompareConsumer(std::int32_t sensitivity, ScanProgress& progress) : sensitivity_(sensitivity), progress_(progress) {}

    void reserve(std::size_t frames) override {
        signal.times.reserve(frames);
        signal.averages.reserve(frames);
    }

    Status take(const VideoFrame& frame, std::int64_t index, std::int64_t time) override {
        const auto averages = gridAverages(frame);
        // Returns before anything is recorded, so times and averages stay the same length.
        if (!averages) return averages.error();
        const GridAverages& current = *averages;
        signal.times.push_back(time);
        signal.averages.push_back({static_cast<std::uint8_t>(current.r), static_cast<std::uint8_t>(current.g),
                                           static_cast<std::uint8_t>(current.b)});
        if (frameComparisonCut(previous_, current, sensitivity_)) {
            cuts.push_back({index, time});
            progress_.cutCount(static_cast<std::int32_t>(cuts.size()));
        }
        // Replaced after each frame, cut or not, so a slow fade doesn't add up: at sensitivity 10,
        // averages of 100, 104, 108 and 112 give no cut.
        previous_ = current;
        return {};
    }

    ScanSignal signal;  // times and averages
    std::vector<Cut> cuts;

private:
    std::int32_t sensitivity_;
    ScanProgress& progress_;
    GridAverages previous_;
};

}  // namespace

ScanResult compareFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    return compareFrames(job, progress, stop, nullptr);
}

ScanResult compareFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop, SoundListening* sound) {
    CompareConsumer rule(job.sensitivity, progress);
    FrameDifferences differences(job.labelDigit);
    FrameConsumer* consumers[] = {&rule, &differences};
    ScanResult result = driveScan(job, consumers, progress, stop, sound);
    result.cuts = std::move(rule.cuts);
    result.signal = std::move(rule.signal);
    // A scan that ended otherwise keeps the cuts and signal it gathered, but gets no search for
    // repeats.
    if (result.end == ScanEnd::Finished) findPictureRepeats(differences, result);
    return result;
}

}  // namespace kestrin
