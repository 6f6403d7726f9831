/*
 * Decodes a video once and keeps a fingerprint of each frame and, on request, its shot signal.
 * readVersion sets up a scan job and runs the scan driver, which feeds frames to
 * FingerprintConsumer and progress to FramesRead. Both work on the same VersionFrames, the first
 * filling it and the second reading its size, so the count reported is that of the fingerprints
 * stored.
 */
#include "conform/version_reader.h"

#include <limits>
#include <string>

#include "scan/scan_driver.h"
#include "scan/video_probe.h"

namespace kestrin {
namespace {

// Every frame's fingerprint and, when asked for, its shot signal.
class FingerprintConsumer : public FrameConsumer {
public:
    FingerprintConsumer(VersionFrames& out, bool withShots) : out_(out), withShots_(withShots) {}

    void reserve(std::size_t frames) override {
        out_.prints.reserve(frames);
        if (withShots_) out_.shots.reserve(frames);
    }

    Status take(const VideoFrame& frame, std::int64_t, std::int64_t) override {
        // A picture with fewer pixels than the grid has cells, in either direction, fails the scan
        // before anything of the frame is stored.
        if (frame.width() < Fingerprint::kColumns || frame.height() < Fingerprint::kRows) {
            return Error{ErrorKind::PictureTooSmall, std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                                                         " is smaller than the 16x9 grid each frame is reduced to"};
        }
        out_.prints.push_back(sampler_.take(frame));
        // Pushed together with the fingerprint, so that an index names the same frame in both
        // lists.
        if (withShots_) out_.shots.push_back(scorer_.add(frame));
        return {};
    }

private:
    VersionFrames& out_;
    bool withShots_;
    FingerprintSampler sampler_;
    ShotScorer scorer_;
};

// The driver's progress as the frames read so far.
class FramesRead : public ScanProgress {
public:
    FramesRead(const VersionFrames& out, const std::function<void(std::int64_t)>& frameRead)
        : out_(out), frameRead_(frameRead) {}
    // The driver's percentage is ignored; the count comes from what the consumer has stored. An
    // empty callback is allowed.
    void progress(double) override {
        if (frameRead_) frameRead_(static_cast<std::int64_t>(out_.prints.size()));
    }
    void cutCount(std::int32_t) override {}

private:
    const VersionFrames& out_;
    // Held by reference, so the callback must outlive this object; readVersion keeps both within
    // one call.
    const std::function<void(std::int64_t)>& frameRead_;
};

}  // namespace

Result<VersionFrames> readVersion(const std::filesystem::path& file, const VideoTiming& video, bool withShots,
                                  const StopFlag& stop, const std::function<void(std::int64_t)>& frameRead) {
    ScanJob job;
    job.videoFile = file;
    job.video = video;
    // The whole video: its end is where the probe put it.
    job.distanceToBeScanned = std::numeric_limits<std::int64_t>::max();
    VersionFrames out;
    FingerprintConsumer prints(out, withShots);
    FrameConsumer* consumers[] = {&prints};
    FramesRead read(out, frameRead);
    const ScanResult result = driveScan(job, consumers, read, stop);
    if (!result.status) return result.status.error();
    // An aborted scan is not an error: the frames read until then are returned with `stopped` set.
    out.stopped = result.end == ScanEnd::Aborted;
    // Tells the final count once the scan is over, whatever the driver last reported.
    if (!out.stopped && frameRead) frameRead(static_cast<std::int64_t>(out.prints.size()));
    return out;
}

Result<VersionFrames> readVersion(const std::filesystem::path& file, bool withShots, const StopFlag& stop,
                                  const std::function<void(std::int64_t)>& frameRead) {
    const auto probe = probeVideo(file);
    if (!probe) return probe.error();
    return readVersion(file, videoTimingOf(*probe), withShots, stop, frameRead);
}

}  // namespace kestrin
