#include "scan/seek_key_frames.h"

#include <algorithm>

#include "report/diagnostic_log.h"
#include "scan/sample_track_reader.h"
#include "numeric/saturating.h"
#include "scan/scan_extent.h"

namespace kestrin {
namespace {

// The largest distance, in frames, between consecutive key frames among the first surveyFrames
// after the first; the first frame counts as a key frame. 0 when no second key frame turns up.
std::int64_t surveyKeyFrameInterval(const SampleTrack& track, std::int64_t surveyFrames) {
    if (surveyFrames <= 0) return 0;
    SampleCursor cursor = SampleCursor::atPresentationPosition(track, 0);
    std::int64_t interval = 0;
    std::int64_t index = 1;
    std::int64_t lastKey = 0;
    while (cursor.stepInPresentationOrderByCount(1) != 0) {
        if (cursor.isFullSync()) {
            interval = std::max(interval, index - lastKey);
            lastKey = index;
        }
        if (index >= surveyFrames) break;
        ++index;
    }
    return interval;
}

// The probe's samples while the file is still the one it read; read again once it has changed.
Result<std::shared_ptr<const SampleTrack>> samplesToWalk(const ScanJob& job) {
    if (job.samples && job.samplesOf && identify(job.videoFile) == job.samplesOf) return job.samples;
    auto read = readSampleTrack(job.videoFile);
    if (!read) return read.error();
    return std::make_shared<const SampleTrack>(std::move(read->track));
}

}  // namespace

ScanResult seekKeyFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    result.expected = expectedFrames(job, ScanReach::AfterStart);
    auto samples = samplesToWalk(job);
    if (!samples || !*samples || (*samples)->empty()) {
        result.fail(samples ? Error{ErrorKind::NotAVideo, "The video track holds no samples."} : samples.error());
        return result;
    }
    logLine("can provide sample cursors.");
    const SampleTrack& track = **samples;

    // Five minutes of frames at the timecode's rate, or the whole video when it is shorter.
    const auto frames = static_cast<std::int64_t>(track.size());
    const std::int64_t surveyFrames = std::min<std::int64_t>(300 * static_cast<std::int64_t>(job.fps), frames);
    const std::int64_t interval = surveyKeyFrameInterval(track, surveyFrames);
    result.signal.keyFrameInterval = interval;

    const std::int64_t start = job.distanceFromVideoToStart;
    if (job.distanceToBeScanned <= 0) return result;
    if (start >= frames) {
        // Samples read again from a file cut short since the probe may not reach the start.
        result.endedEarly = result.expected > 0;
        return result;
    }
    const std::int64_t scanEnd = saturatingAdd(start, job.distanceToBeScanned);
    SampleCursor cursor = SampleCursor::atPresentationPosition(track, start);

    std::int64_t sampleNumber = 1;
    std::int64_t lastCutSample = 0;
    std::int32_t cuts = 0;
    std::int64_t lastTime = cursor.presentationTimeStamp().value;
    while (true) {
        if (cursor.stepInPresentationOrderByCount(1) == 0) {
            // Past the last sample: the samples read again from a file changed since the probe
            // may end before the video the job was measured by.
            result.endedEarly = endedBeforeExpected(job, ScanReach::AfterStart, lastTime);
            if (!result.endedEarly) progress.progress(100.0);
            break;
        }
        progress.progress(static_cast<double>(sampleNumber) / static_cast<double>(job.distanceToBeScanned) * 100.0);
        ++result.examined;
        const std::int64_t t = cursor.presentationTimeStamp().value;
        lastTime = t;
        if (cursor.isFullSync()) {
            result.signal.keyFrames.push_back(sampleNumber);
            // Without a measured cadence every key frame is taken for a cut.
            if (interval == 0 || (sampleNumber - lastCutSample) % interval != 0) {
                progress.cutCount(++cuts);
                result.cuts.push_back({sampleNumber, t});
                lastCutSample = sampleNumber;
            }
        }
        if (stop.load()) {
            result.end = ScanEnd::Aborted;
            return result;
        }
        if (start + sampleNumber >= scanEnd) break;
        ++sampleNumber;
    }
    return result;
}

}  // namespace kestrin
