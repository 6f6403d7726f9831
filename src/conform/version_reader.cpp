/*
 * Decodes a video in one pass and reduces each frame to a fingerprint, plus a shot signal when
 * asked, so index i in either list is frame i. A frame smaller than the grid ends the read with an
 * error instead of a partial result.
 */
#include "conform/version_reader.h"

#include "scan/frame_reader.h"

namespace kestrin {
namespace {

// Progress is told this often; a report costs a post to the main thread.
constexpr std::int64_t kReportEvery = 16;

}  // namespace

Result<VersionFrames> readVersion(const std::filesystem::path& file, bool withShots, const StopFlag& stop,
                                  const std::function<void(std::int64_t)>& frameRead) {
    auto reader = FrameReader::open(file, MediaTime{0, 1});
    if (!reader) return reader.error();
    VersionFrames out;
    FingerprintSampler sampler;
    ShotScorer scorer;
    while (const VideoFrame* frame = (*reader)->next()) {
        if (frame->width() < Fingerprint::kColumns || frame->height() < Fingerprint::kRows) {
            return Error{ErrorKind::PictureTooSmall, std::to_string(frame->width()) + "x" + std::to_string(frame->height()) +
                                                         " is smaller than the 16x9 grid each frame is reduced to"};
        }
        out.prints.push_back(sampler.take(*frame));
        if (withShots) out.shots.push_back(scorer.add(*frame));
        const auto read = static_cast<std::int64_t>(out.prints.size());
        // The stop flag is polled at this step too, so one raised after the last multiple of 16
        // leaves `stopped` false.
        if (read % kReportEvery == 0) {
            if (stop.load()) {
                out.stopped = true;
                return out;
            }
            if (frameRead) frameRead(read);
        }
    }
    // Tells the exact total, whatever the step: 40 frames report 16, 32, then 40.
    if (frameRead) frameRead(static_cast<std::int64_t>(out.prints.size()));
    return out;
}

}  // namespace kestrin
