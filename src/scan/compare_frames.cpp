#include "scan/compare_frames.h"

#include <cstdlib>

#include "markerfile/marker_file_writer.h"
#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "scan/saturating.h"

namespace kestrin {
namespace {

bool differs(std::int64_t a, std::int64_t b, std::int32_t sensitivity) { return std::llabs(a - b) > sensitivity; }

}  // namespace

ScanOutcome compareFrames(const ScanJob& job, StatusText& status, const std::atomic<bool>& abortFlag,
                          ScanObserver& observer) {
    MarkerFileWriter writer(job.rate);
    writer.begin(job.distanceFromSessionToVideo, job.distanceFromVideoToStart);

    std::string error;
    const MediaTime start{saturatingMul(job.codecFrameFactor, job.distanceFromVideoToStart), job.timeScale};
    auto reader = FrameReader::open(job.videoFile, start, error);
    if (!reader) {
        status.append(kAssetReaderError);
        status.append(error);
        status.append("\n");
        return ScanOutcome::Failed;
    }

    std::int64_t frameIndex = 0;
    std::int64_t lastCutIndex = 0;
    std::int32_t cuts = 0;
    GridAverages previous;
    while (frameIndex < job.distanceToBeScanned) {
        const VideoFrame* frame = reader->next();
        if (!frame) {
            observer.progress(100.0);
            break;
        }
        const auto averages = gridAverages(*frame);
        if (!averages) {
            status.append(kPixelBufferFailure);
            observer.showStatus();
            observer.returnToIdle();
            return ScanOutcome::Failed;
        }
        const GridAverages& current = *averages;
        if (differs(current.r, previous.r, job.sensitivity) || differs(current.g, previous.g, job.sensitivity) ||
            differs(current.b, previous.b, job.sensitivity)) {
            observer.cutCount(++cuts);
            writer.appendCut(frameIndex - lastCutIndex);
            lastCutIndex = frameIndex;
        }
        if (abortFlag.load()) {
            status.append(kProcessAborted);
            observer.showStatus();
            return ScanOutcome::Aborted;
        }
        observer.progress(static_cast<double>(frameIndex + 1) / static_cast<double>(job.distanceToBeScanned) * 100.0);
        previous = current;
        ++frameIndex;
    }
    return writer.finishAndWrite(job.folder, job.fileName, kCompareFramesSuccess, status) ? ScanOutcome::Written
                                                                                           : ScanOutcome::WriteFailed;
}

}  // namespace kestrin
