/*
 * Turns a job and its cuts into the one input that the export writers take, then writes each file
 * chosen. A single table ties a text format's flag to its ending, console name and writer, and
 * both the list of endings and the writing loop walk it, so the two keep one order. The cut sheet
 * follows the table's formats and has a writing function of its own. A failed export is recorded
 * and reported, and the next is still tried.
 */
#include "controller/export_report.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "controller/sheet_report.h"
#include "controller/tempo_report.h"
#include "export/csv_writer.h"
#include "export/edl_writer.h"
#include "export/otio_writer.h"
#include "markerfile/exclusive_file.h"
#include "report/formatted.h"

namespace kestrin {
namespace {

struct Format {
    // A pointer to member, so one row can read its flag from whichever ExportChoice is at hand.
    bool ExportChoice::*chosen;
    const char* extension;
    const char* name;
    Result<std::string> (*write)(const ExportInput&);
};

// A new row joins both loops by itself; ExportChoice::any names its flags by hand and would need
// the new one too.
constexpr Format kFormats[] = {
    {&ExportChoice::csv, ".csv", "CSV", cutListCsv},
    {&ExportChoice::edl, ".edl", "EDL", cutListEdl},
    {&ExportChoice::otio, ".otio", "OTIO", cutListOtio},
};

// The pattern must hold two %s, the format's name first and the path or reason second.
std::string line(const char* pattern, const char* format, const std::string& detail) {
    return formatted(pattern, format, detail.c_str());
}

}  // namespace

std::vector<const char*> exportExtensions(const ExportChoice& exports) {
    std::vector<const char*> out;
    for (const Format& f : kFormats) {
        if (exports.*f.chosen) out.push_back(f.extension);
    }
    if (exports.sheet) out.push_back(kSheetEnding);
    if (exports.tempo) out.push_back(kTempoFileEnding);
    return out;
}

ExportInput exportInputOf(const Job& job, const std::vector<Cut>& cuts) {
    ExportInput in;
    in.rateRow = job.rateRow;
    in.sessionStart = job.sessionStart;
    in.videoStart = job.videoStart;
    in.sessionToVideo = job.distanceFromSessionToVideo;
    // Frames on the timecode from the video start, as the marker file counts them, even for a
    // video whose own frames are not the timecode's.
    in.scanStart = scanStartOnTimecode(job);
    std::vector<std::int64_t> cutFrames;
    for (const Cut& c : cuts) cutFrames.push_back(timecodeFrameOf(job, c));
    // The stretch scanned: to the scan end, or the end of the video where that comes first, and
    // in any case past the last cut (the key-frame scan examines the scan end's own frame).
    std::int64_t end = in.scanStart + scanLengthOnTimecode(job);
    // A video length of 0, or one not past the scan start, sets no limit here.
    if (job.videoLength > in.scanStart) end = std::min(end, job.videoLength);
    // The end is exclusive, hence f + 1: a scan from 100 over 50 frames ends at 150, and a cut on
    // frame 150 moves the end to 151.
    for (const std::int64_t f : cutFrames) end = std::max(end, f + 1);
    // Keeps at least one frame in the stretch, even for a scan of no length.
    in.scanEnd = std::max(end, in.scanStart + 1);
    if (job.videoLength > 0) in.videoLength = std::max(job.videoLength, in.scanEnd);
    in.videoPath = job.scan.videoFile;
    in.markerFileName = job.midFileTempName.value_or("");
    in.markers.push_back({MarkerKind::videoStart, 0, 0, std::nullopt});
    // A scan that starts with the video gets no second marker on frame 0.
    if (in.scanStart > 0) in.markers.push_back({MarkerKind::scanStart, in.scanStart, 0, std::nullopt});
    for (const std::int64_t f : cutFrames) in.markers.push_back({MarkerKind::cut, f, 0, std::nullopt});
    // Placed by time, the scan's frames are the video's own.
    if (job.placedByTime) {
        // Runs parallel to `markers`: the same entries under the same conditions, so that index i
        // means the same marker in both. Change one and the other must follow.
        in.decodedFrames.push_back(0);
        if (in.scanStart > 0) in.decodedFrames.push_back(job.scan.distanceFromVideoToStart);
        for (const Cut& c : cuts) in.decodedFrames.push_back(job.scan.distanceFromVideoToStart + c.frame);
    }
    return in;
}

std::vector<ExportFile> writeExports(const Job& job, const PinnedFolder& folder, const ExportInput& input,
                                     StatusText& status, const SheetWriter& sheet) {
    std::vector<ExportFile> files;
    for (const Format& f : kFormats) {
        if (!(job.exports.*f.chosen)) continue;
        const std::string name = input.markerFileName + f.extension;
        auto text = f.write(input);
        // When the text could not be made, its error becomes the status and no file is created.
        Status written =
            text ? writeNewFile(folder, name, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()))
                 : Status(text.error());
        files.push_back({folder.currentPath() / name, written});
        if (written) {
            status.append(line(msg::kExportWritten, f.name, files.back().path.string()));
        } else {
            status.append(line(msg::kExportNotWritten, f.name, written.error().detail));
        }
    }
    if (job.exports.sheet) files.push_back(writeCutSheet(job, folder, input, sheet, status));
    return files;
}

}  // namespace kestrin
