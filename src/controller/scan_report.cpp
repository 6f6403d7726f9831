#include "controller/scan_report.h"

#include "controller/export_report.h"
#include "controller/messages.h"
#include "export/marker_names.h"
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

// The marker texts the job asks for: "x" each, or every marker's number and timecode.
std::vector<std::string> markerTexts(const Job& job, const ExportInput& input) {
    if (job.markerNames == MarkerNames::Numbered) {
        if (auto names = numberedMarkerNames(input)) return *names;
    }
    return std::vector<std::string>(input.markers.size(), std::string(MarkerFileWriter::kPlainText));
}

ScanReport writeMarkerFile(const Job& job, const ScanResult& result, StatusText& status) {
    ExportInput cutList = exportInputOf(job, result.cuts);
    const std::vector<std::string> texts = markerTexts(job, cutList);
    const std::size_t fixed = job.scan.distanceFromVideoToStart > 0 ? 2 : 1;
    MarkerFileWriter writer(FrameRateTable[job.rateRow]);
    writer.begin(job.distanceFromSessionToVideo, job.scan.distanceFromVideoToStart, texts[0], texts[fixed - 1]);
    std::int64_t lastCut = 0;
    for (std::size_t i = 0; i < result.cuts.size(); ++i) {
        writer.appendCut(result.cuts[i].frame - lastCut, texts[fixed + i]);
        lastCut = result.cuts[i].frame;
    }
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
    // The exports list the markers where the file has them, tick for tick.
    for (std::size_t i = 0; i < cutList.markers.size(); ++i) {
        cutList.markers[i].tick = writer.markerTicks()[i];
        if (job.markerNames == MarkerNames::Numbered) cutList.markers[i].name = texts[i];
    }
    const bool exported = writeExports(job, cutList, status);
    return {exported ? ScanOutcome::Written : ScanOutcome::WriteFailed, keyFrames};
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
