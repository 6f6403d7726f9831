#include "scan/seek_key_frames.h"

#include <algorithm>

#include "markerfile/marker_file_writer.h"
#include "report/diagnostic_log.h"
#include "scan/sample_track_reader.h"
#include "scan/saturating.h"

namespace kestrin {
namespace {

// The largest distance, in samples, between consecutive key frames up to the survey end; the
// first sample counts as a key frame. 0 when no second key frame turns up.
std::int64_t surveyKeyFrameInterval(const SampleTrack& track, std::int64_t surveyEnd) {
    SampleCursor cursor = SampleCursor::atFirstSampleInDecodeOrder(track);
    if (cursor.presentationTimeStamp().value >= surveyEnd) return 0;
    std::int64_t interval = 0;
    std::int64_t index = 1;
    std::int64_t lastKey = 0;
    while (cursor.stepInPresentationOrderByCount(1) != 0) {
        const std::int64_t t = cursor.presentationTimeStamp().value;
        if (cursor.isFullSync()) {
            interval = std::max(interval, index - lastKey);
            lastKey = index;
        }
        ++index;
        if (t >= surveyEnd) break;
    }
    return interval;
}

}  // namespace

ScanOutcome seekKeyFrames(const ScanJob& job, StatusText& status, const std::atomic<bool>& abortFlag,
                          ScanObserver& observer) {
    MarkerFileWriter writer(job.rate);
    writer.begin(job.distanceFromSessionToVideo, job.distanceFromVideoToStart);

    auto samples = readSampleTrack(job.videoFile);
    if (!samples.track || samples.track->empty()) {
        status.append(kNoSampleCursors);
        return ScanOutcome::Failed;
    }
    logLine("can provide sample cursors.");
    const SampleTrack& track = *samples.track;

    const std::int64_t factor = job.codecFrameFactor;
    const std::int64_t scanEnd =
        saturatingMul(saturatingAdd(job.distanceToBeScanned, job.distanceFromVideoToStart), factor);
    const std::int64_t videoEnd = saturatingMul(job.totalVideoLengthInFrames, factor);
    const std::int64_t surveyFrames = std::min<std::int64_t>(300 * static_cast<std::int64_t>(job.rate.fps),
                                                             job.totalVideoLengthInFrames);
    const std::int64_t interval = surveyKeyFrameInterval(track, saturatingMul(surveyFrames, factor));

    SampleCursor cursor = SampleCursor::atFirstSampleInDecodeOrder(track);
    cursor.stepInPresentationOrderByCount(job.distanceFromVideoToStart);
    const std::int64_t startTime = cursor.presentationTimeStamp().value;
    if (startTime < scanEnd && startTime < videoEnd) {
        std::int64_t sampleNumber = 1;
        std::int64_t lastCutSample = 0;
        std::int32_t cuts = 0;
        while (true) {
            if (cursor.stepInPresentationOrderByCount(1) == 0) {
                observer.progress(100.0);
                break;
            }
            observer.progress(static_cast<double>(sampleNumber) / static_cast<double>(job.distanceToBeScanned) * 100.0);
            const std::int64_t t = cursor.presentationTimeStamp().value;
            if (cursor.isFullSync()) {
                const std::int64_t frameDistance = sampleNumber - lastCutSample;
                // Without a measured cadence every key frame is taken for a cut.
                if (interval == 0 || frameDistance % interval != 0) {
                    observer.cutCount(++cuts);
                    writer.appendCut(frameDistance);
                    lastCutSample = sampleNumber;
                }
            }
            if (abortFlag.load()) {
                status.append(kProcessAborted);
                observer.showStatus();
                return ScanOutcome::Aborted;
            }
            if (t >= scanEnd) break;
            ++sampleNumber;
            if (t >= videoEnd) break;
        }
    }
    const bool written = writer.finishAndWrite(job.folder, job.fileName, kSeekKeyFramesSuccess, status,
                                               [&] { observer.progress(100.0); });
    return written ? ScanOutcome::Written : ScanOutcome::WriteFailed;
}

}  // namespace kestrin
