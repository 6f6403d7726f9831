/*
 * Translates between the timecode's frames, the video's own frames and the marker file's ticks.
 * countsFrames decides first whether the two kinds of frame are the same; if not,
 * placeOnTheVideosFrames rewrites the job's scan in video frames and keeps the timecode distances
 * in placedByTime. From then on that field steers the marker functions and the accessors below it.
 * Sums are done in the wide integer type and divided once at the end, so rounding happens in one
 * place.
 */
#include "controller/frame_mapping.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "controller/messages.h"
#include "numeric/saturating.h"

namespace kestrin {
namespace {

// At 24 frames a second a frame lasts 800 of these ticks.
constexpr std::int64_t kTicksPerSecond = 19200;

// a/b rounded up, for b > 0 and a >= 0.
Wide ceilDiv(Wide a, Wide b) { return (a + b - 1) / b; }

// The first frame shown at or after `timecodeFrames` frames of `rate` from the video start, or
// the number of frames when none is.
std::int64_t firstFrameFrom(const VideoTiming& video, const SampleTrack* samples, const FrameRate& rate,
                            std::int64_t timecodeFrames) {
    // A frame at t units of 1/timeScale second is there when t x rateNum >= this.
    const Wide from = static_cast<Wide>(std::max<std::int64_t>(timecodeFrames, 0)) * rate.rateDen * video.timeScale;
    // Binary search for the first sample late enough; it ends at size() when there is none. At 24
    // fps and a time scale of 600, timecode frame 10 gives from = 6000, so the first sample with t
    // x 24 >= 6000 is wanted, at t = 250 or later.
    if (video.variableRate && samples && !samples->empty()) {
        std::size_t low = 0, high = samples->size();
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (static_cast<Wide>(samples->inPresentationOrder(mid).presentationTime) * rate.rateNum >= from) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return static_cast<std::int64_t>(low);
    }
    // In a regular video frame n starts at n x codecFrameFactor, so a division finds it. For 25
    // fps video (time scale 25, factor 1) on 24 fps timecode, frame 12 gives 300 / 24 = 12.5,
    // hence video frame 13.
    const Wide frame = static_cast<Wide>(video.codecFrameFactor) * rate.rateNum;
    return std::min<std::int64_t>(saturatingNarrow(ceilDiv(from, frame)), video.totalVideoLengthInFrames);
}

// Containers that write the rate in decimals (AVI's 2997/125, a tag's 29.97) state the NTSC rates
// a part per million off; such a video is meant at that rate, and a few parts per million never
// make a frame's difference within a day.
bool sameRate(FrameRateFraction own, std::int64_t num, std::int64_t den) {
    // A ratio with a zero or negative part matches nothing.
    if (num <= 0 || den <= 0) return false;
    const Wide a = static_cast<Wide>(own.num) * den;
    const Wide b = static_cast<Wide>(num) * own.den;
    const Wide difference = a > b ? a - b : b - a;
    // Compared by cross products, without fractions, to five parts per million. 2997/125 against
    // 24000/1001 gives 2999997 and 3000000, one part per million apart, so they match; 24 against
    // 23.976 is a thousand parts off and does not.
    return difference * 1'000'000 <= b * 5;
}

}  // namespace

bool countsFrames(const VideoTiming& video, const FrameRate& rate) {
    if (!video.rate.valid()) return true;  // a job made without a probe knows of nothing else
    // Comes before the rates are compared: a variable video is placed by time even if its stated
    // rate matches.
    if (video.variableRate) return false;
    return sameRate(video.rate, rate.rateNum, rate.rateDen) || sameRate(video.rate, rate.pulldownNum, rate.pulldownDen);
}

std::int64_t lengthOnTimecode(const VideoTiming& video, const FrameRate& rate) {
    if (countsFrames(video, rate) || video.timeScale <= 0) return video.totalVideoLengthInFrames;
    const std::int64_t end =
        video.variableRate ? video.endTime : saturatingMul(video.totalVideoLengthInFrames, video.codecFrameFactor);
    // Rounded up so that a last frame ending inside a timecode frame still counts: 101 frames of
    // 25 fps video on 24 fps timecode are 96.96 frames, given as 97.
    return saturatingNarrow(ceilDiv(static_cast<Wide>(std::max<std::int64_t>(end, 0)) * rate.rateNum,
                        static_cast<Wide>(video.timeScale) * rate.rateDen));
}

FrameSpan framesCovered(const VideoTiming& video, const SampleTrack* samples, const FrameRate& rate,
                        std::int64_t from, std::int64_t frames) {
    if (countsFrames(video, rate) || video.timeScale <= 0 || video.codecFrameFactor <= 0) return {from, frames};
    const std::int64_t first = firstFrameFrom(video, samples, rate, from);
    // Both ends go through the same rule, so two stretches that meet on the timecode also meet in
    // the video, with no frame lost or taken twice.
    const std::int64_t end = firstFrameFrom(video, samples, rate, saturatingAdd(from, frames));
    return {first, std::max<std::int64_t>(0, end - first)};
}

std::int64_t tickAt(const FrameRate& rate, std::int64_t timecodeFrames, std::int64_t time, std::int32_t timeScale) {
    // 19200 x (timecodeFrames x rateDen / rateNum + time / timeScale), halves rounded up
    const Wide num = kTicksPerSecond * (static_cast<Wide>(timecodeFrames) * rate.rateDen * timeScale +
                                        static_cast<Wide>(time) * rate.rateNum);
    // Adding half the divisor before dividing rounds to the nearest tick; a time before the file's
    // start gives tick 0. Ten frames at 24 fps and then 300 units of 1/600 second make 8000 + 9600
    // = tick 17600.
    const Wide den = static_cast<Wide>(rate.rateNum) * timeScale;
    return saturatingNarrow(num >= 0 ? (2 * num + den) / (2 * den) : 0);
}

// Call it once per job: a second call would read the scan's video frames as timecode frames.
std::optional<std::string> placeOnTheVideosFrames(Job& job, const VideoTiming& video, const SampleTrack* samples) {
    const FrameRate& rate = FrameRateTable[job.rateRow];
    if (countsFrames(video, rate)) return std::nullopt;
    const FrameSpan span =
        framesCovered(video, samples, rate, job.scan.distanceFromVideoToStart, job.scan.distanceToBeScanned);
    // Saved before the next two lines overwrite the scan's distances, which are the sole other
    // record of them.
    job.placedByTime = TimePlacement{job.scan.distanceFromVideoToStart, job.scan.distanceToBeScanned, video.timeScale};
    job.scan.distanceFromVideoToStart = span.first;
    job.scan.distanceToBeScanned = span.count;
    const std::string videoRate = video.variableRate ? std::string("variable") : rateText(video.rate);
    char line[160];
    std::snprintf(line, sizeof line, msg::kPlacedByTime, videoRate.c_str(), rate.label);
    return std::string(line);
}

void beginMarkers(MarkerFileWriter& writer, const Job& job, std::string_view videoStartText,
                  std::string_view scanStartText) {
    writer.begin(job.distanceFromSessionToVideo, scanStartOnTimecode(job), videoStartText, scanStartText);
}

void appendCutMarkers(MarkerFileWriter& writer, const Job& job, const std::vector<Cut>& cuts,
                      std::span<const std::string> texts) {
    auto text = [&](std::size_t i) -> std::string_view {
        // A cut beyond the end of `texts` gets the plain text, so an empty span marks them all
        // plainly.
        return i < texts.size() ? std::string_view(texts[i]) : MarkerFileWriter::kPlainText;
    };
    if (!job.placedByTime) {
        std::int64_t lastCut = 0;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            // The writer takes the distance from the cut before, the first one's from the scan
            // start: cuts at 40 and 100 are passed as 40 and 60. The cuts must therefore come in
            // rising order.
            writer.appendCut(cuts[i].frame - lastCut, text(i));
            lastCut = cuts[i].frame;
        }
        return;
    }
    const FrameRate& rate = FrameRateTable[job.rateRow];
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        // Each tick is worked out from the file's start, so rounding errors do not add up from cut
        // to cut.
        writer.appendMarkerAtTick(
            tickAt(rate, job.distanceFromSessionToVideo, cuts[i].time, job.placedByTime->videoTimeScale), text(i));
    }
}

std::int64_t scanStartOnTimecode(const Job& job) {
    return job.placedByTime ? job.placedByTime->distanceFromVideoToStart : job.scan.distanceFromVideoToStart;
}

std::int64_t scanLengthOnTimecode(const Job& job) {
    return job.placedByTime ? job.placedByTime->distanceToBeScanned : job.scan.distanceToBeScanned;
}

std::int64_t timecodeFrameOf(const Job& job, const Cut& cut) {
    if (!job.placedByTime) return job.scan.distanceFromVideoToStart + cut.frame;
    const FrameRate& rate = FrameRateTable[job.rateRow];
    const std::int32_t timeScale = job.placedByTime->videoTimeScale;
    // Without a usable time scale the division below is impossible; the cut falls on the scan
    // start.
    if (timeScale <= 0) return job.placedByTime->distanceFromVideoToStart;
    // time x rateNum / (timeScale x rateDen), halves rounded up
    const Wide num = static_cast<Wide>(std::max<std::int64_t>(cut.time, 0)) * rate.rateNum;
    const Wide den = static_cast<Wide>(timeScale) * rate.rateDen;
    const std::int64_t nearest = saturatingNarrow((2 * num + den) / (2 * den));
    const std::int64_t first = job.placedByTime->distanceFromVideoToStart;
    // The last frame inside the scan. Taking a length of at least 1 keeps `last` from falling
    // below `first`, which std::clamp requires.
    const std::int64_t last = saturatingAdd(first, std::max<std::int64_t>(job.placedByTime->distanceToBeScanned, 1) - 1);
    return std::clamp(nearest, first, last);
}

std::string rateText(FrameRateFraction rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", rate.value());
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    // The point ends the stripping of zeros, so "50.000" becomes "50" and not "5".
    if (out.back() == '.') out.pop_back();
    return out;
}

}  // namespace kestrin
