#include "controller/scan_report.h"

#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"

namespace kestrin {
namespace {

void appendFailure(const Job& job, const ScanResult& result, StatusText& status) {
    if (job.mode == ScanMode::SeekKeyFrames) {
        status.append(msg::kNoSampleCursors);
        return;
    }
    if (result.failure && result.failure->kind == ErrorKind::PictureTooSmall) {
        status.append(msg::kPixelBufferFailure);
        return;
    }
    status.append(msg::kAssetReaderError);
    status.append(result.failure ? result.failure->detail : std::string());
    status.append("\n");
}

ScanReport writeMarkerFile(const Job& job, const ScanResult& result, StatusText& status) {
    MarkerFileWriter writer(FrameRateTable[job.rateRow]);
    beginMarkers(writer, job);
    appendCutMarkers(writer, job, result.cuts);
    const auto written = writeNewFile(job.folder / (job.midFileTempName.value_or("") + ".mid"), writer.finish());
    if (!written) {
        status.append(msg::kMidiFileError);
        status.append(written.error().detail);
        status.append("\n");
        return {ScanOutcome::WriteFailed, false};
    }
    const bool keyFrames = job.mode == ScanMode::SeekKeyFrames;
    status.replaceAll(msg::kScanningWord, "");
    status.append(keyFrames ? msg::kSeekKeyFramesSuccess : msg::kCompareFramesSuccess);
    return {ScanOutcome::Written, keyFrames};
}

}  // namespace

ScanReport reportScan(const Job& job, const ScanResult& result, StatusText& status) {
    switch (result.end) {
        case ScanEnd::Aborted:
            status.append(msg::kProcessAborted);
            return {ScanOutcome::Aborted, false};
        case ScanEnd::Failed:
            appendFailure(job, result, status);
            return {ScanOutcome::Failed, false};
        case ScanEnd::Finished:
            break;
    }
    return writeMarkerFile(job, result, status);
}

}  // namespace kestrin
