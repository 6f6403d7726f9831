#include "controller/scan_report.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "controller/export_report.h"
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "controller/sync_report.h"
#include "controller/tempo_report.h"
#include "export/marker_names.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"
#include "scan/detect_shots.h"

namespace kestrin {
namespace {

void appendFailure(const Job& job, const ScanResult& result, StatusText& status) {
    if (job.mode == ScanMode::SeekKeyFrames) {
        status.append(msg::kNoSampleCursors);
        return;
    }
    const Status& why = result.status;
    if (!why && why.error().kind == ErrorKind::PictureTooSmall) {
        status.append(msg::kPixelBufferFailure);
        return;
    }
    status.append(msg::kAssetReaderError);
    status.append(why ? std::string() : why.error().detail);
    status.append("\n");
}

// The marker texts the job asks for: "x" each, or every marker's number and timecode.
std::vector<std::string> markerTexts(const Job& job, const ExportInput& input) {
    if (job.markerNames == MarkerNames::Numbered) {
        if (auto names = numberedMarkerNames(input)) return *names;
    }
    return std::vector<std::string>(input.markers.size(), std::string(MarkerFileWriter::kPlainText));
}

MarkerKind markerKindOf(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::FadeOut: return MarkerKind::fadeOut;
        case TransitionKind::FadeIn: return MarkerKind::fadeIn;
        case TransitionKind::Dissolve: break;
    }
    return MarkerKind::dissolve;
}

// The markers after the fixed ones, as places in the scan: the cuts and, when the job asks for
// them, the first frame of each dissolve and fade among them. `input`'s markers get the
// transitions in the same order.
std::vector<Cut> placeTransitions(const Job& job, const ScanResult& result, ExportInput& input) {
    if (!job.markTransitions || job.mode != ScanMode::DetectShots) return result.cuts;
    std::vector<Cut> places;
    std::size_t next = 0, at = input.markers.size() - result.cuts.size();
    for (const Transition& t : shotTransitions(result.signal, result.cuts)) {
        for (; next < result.cuts.size() && result.cuts[next].frame < t.first; ++next, ++at) places.push_back(result.cuts[next]);
        const auto index = static_cast<std::size_t>(t.first);
        const Cut first{t.first, index < result.signal.times.size() ? result.signal.times[index] : 0};
        places.push_back(first);
        ExportMarker marker{markerKindOf(t.kind), timecodeFrameOf(job, first), 0, std::nullopt, t.frames()};
        // Placed by time, each marker's own video frame stays beside it.
        if (!input.decodedFrames.empty()) {
            input.decodedFrames.insert(input.decodedFrames.begin() + static_cast<std::ptrdiff_t>(std::min(at, input.decodedFrames.size())),
                                       job.scan.distanceFromVideoToStart + t.first);
        }
        input.markers.insert(input.markers.begin() + static_cast<std::ptrdiff_t>(at++), marker);
    }
    places.insert(places.end(), result.cuts.begin() + static_cast<std::ptrdiff_t>(next), result.cuts.end());
    return places;
}

// The spotted markers among the places after the fixed ones (`places` holds as many as
// `input` has markers after them), each after every place on its frame or before it. The scan
// as the exports see it reaches past each of them, as it does past the last cut.
void placeSpotted(const Job& job, std::span<const SpotMarker> spotted, std::vector<Cut>& places, ExportInput& input) {
    const std::size_t fixed = input.markers.size() - places.size();
    std::size_t at = 0;
    for (const SpotMarker& s : spotted) {
        while (at < places.size() && places[at].frame <= s.place.frame) ++at;
        const std::int64_t frame = timecodeFrameOf(job, s.place);
        const std::int64_t last = s.end ? timecodeFrameOf(job, *s.end) : frame;
        ExportMarker marker{s.kind, frame, 0, s.text, last - frame, s.notes};
        input.markers.insert(input.markers.begin() + static_cast<std::ptrdiff_t>(fixed + at), std::move(marker));
        if (!input.decodedFrames.empty()) {
            const auto i = std::min(fixed + at, input.decodedFrames.size());
            input.decodedFrames.insert(input.decodedFrames.begin() + static_cast<std::ptrdiff_t>(i),
                                       job.scan.distanceFromVideoToStart + s.place.frame);
        }
        places.insert(places.begin() + static_cast<std::ptrdiff_t>(at++), s.place);
        input.scanEnd = std::max(input.scanEnd, last + 1);
        if (input.videoLength) input.videoLength = std::max(*input.videoLength, input.scanEnd);
    }
}

ScanReport writeMarkerFile(const Job& job, const ScanResult& result, StatusText& status,
                           std::span<const SpotMarker> spotted, const SheetWriter& sheet) {
    ExportInput cutList = exportInputOf(job, result.cuts);
    std::vector<Cut> places = placeTransitions(job, result, cutList);
    placeSpotted(job, spotted, places, cutList);
    std::vector<std::string> texts = markerTexts(job, cutList);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ExportMarker& m = cutList.markers[i];
        if (isTransition(m.kind) && job.markerNames == MarkerNames::Plain) texts[i] = transitionMarkerName(m.kind, m.frames);
        if (isSpotted(m.kind)) texts[i] = m.name.value_or("");
    }
    const std::size_t fixed = scanStartOnTimecode(job) > 0 ? 2 : 1;
    MarkerFileWriter writer(FrameRateTable[job.rateRow]);
    beginMarkers(writer, job, texts[0], texts[fixed - 1]);
    appendCutMarkers(writer, job, places, std::span(texts).subspan(fixed));
    auto writeFailed = [&](const std::string& detail) {
        status.append(msg::kMidiFileError);
        status.append(detail);
        status.append("\n");
        return ScanReport{ScanOutcome::WriteFailed, false, std::nullopt, {}};
    };
    // A job the run request accepted holds its folder; one made otherwise pins it now.
    std::shared_ptr<const PinnedFolder> folder = job.destination;
    if (!folder) {
        auto pinned = PinnedFolder::open(job.folder);
        if (!pinned) return writeFailed(pinned.error().detail);
        folder = std::move(*pinned);
    }
    const std::string fileName = job.midFileTempName.value_or("") + ".mid";
    const auto written = writeNewFile(*folder, fileName, writer.finish());
    if (!written) return writeFailed(written.error().detail);
    const bool keyFrames = job.mode == ScanMode::SeekKeyFrames;
    // Where the file is now, though the folder may have been renamed during the scan.
    const std::filesystem::path file = folder->currentPath() / fileName;
    status.replaceAll(msg::kScanningWord, "");
    status.append(keyFrames ? msg::kSeekKeyFramesSuccess : msg::kCompareFramesSuccess);
    status.append(file.string() + "\n");
    // The exports list the markers where the file has them, tick for tick, in the same folder.
    for (std::size_t i = 0; i < cutList.markers.size(); ++i) {
        cutList.markers[i].tick = writer.markerTicks()[i];
        if (job.markerNames == MarkerNames::Numbered || isTransition(cutList.markers[i].kind)) cutList.markers[i].name = texts[i];
    }
    // The tempo file first: it gives every marker the bar|beat the exports list.
    std::optional<ExportFile> tempo;
    if (job.exports.tempo) tempo = writeTempoReport(job, *folder, cutList, writer.markerTicks(), texts, status);
    std::vector<ExportFile> exports = writeExports(job, *folder, cutList, status, sheet);
    if (tempo) exports.insert(exports.begin(), std::move(*tempo));
    const bool exported = std::all_of(exports.begin(), exports.end(), [](const ExportFile& e) { return e.written.ok(); });
    return {exported ? ScanOutcome::Written : ScanOutcome::WriteFailed, keyFrames, file, std::move(exports)};
}

// Told after the write, whether it succeeded or not: what was found was written, but it is not
// all the scan was asked for.
ScanReport reportEarlyEnd(const ScanResult& result, ScanReport written, StatusText& status) {
    appendEarlyEnd(result, status);
    if (written.outcome == ScanOutcome::Written) written.outcome = ScanOutcome::WrittenShort;
    written.progressComplete = false;  // the bar stays where the scan stopped
    return written;
}

}  // namespace

void appendEarlyEnd(const ScanResult& result, StatusText& status) {
    char line[200];
    std::snprintf(line, sizeof line, msg::kScanEndedEarly, static_cast<long long>(result.examined),
                  static_cast<long long>(result.expected));
    status.append(line);
}

std::vector<std::size_t> cutMarkerIndices(const Job& job, const ScanResult& result, std::span<const SpotMarker> spotted) {
    ExportInput input = exportInputOf(job, result.cuts);
    std::vector<Cut> places = placeTransitions(job, result, input);
    placeSpotted(job, spotted, places, input);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < input.markers.size(); ++i) {
        if (input.markers[i].kind == MarkerKind::cut) out.push_back(i);
    }
    return out;
}

ScanReport reportScan(const Job& job, const ScanResult& result, StatusText& status, std::span<const SpotMarker> spotted,
                      const SheetWriter& sheet) {
    switch (result.end) {
        case ScanEnd::Aborted:
            status.append(msg::kProcessAborted);
            return {ScanOutcome::Aborted, false, std::nullopt, {}};
        case ScanEnd::Failed:
            appendFailure(job, result, status);
            return {ScanOutcome::Failed, false, std::nullopt, {}};
        case ScanEnd::Finished:
            break;
    }
    const ScanReport written = writeMarkerFile(job, result, status, spotted, sheet);
    appendPictureRepeats(job, result, status);
    appendTwoPop(job, result, status);
    return result.endedEarly ? reportEarlyEnd(result, written, status) : written;
}

}  // namespace kestrin
