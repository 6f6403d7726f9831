#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "controller/export_report.h"
#include "controller/job.h"
#include "cutlist/sheet_content.h"
#include "cutlist/spotting.h"
#include "export/export_input.h"
#include "markerfile/pinned_folder.h"
#include "report/error.h"
#include "report/status_text.h"

namespace kestrin {

// The file name ending of the cut sheet beside the marker file.
inline constexpr const char* kSheetEnding = ".pdf";

// Today's date as the sheets carry it: 2027-01-03, local time.
std::string sheetDate();

// Where a frame counted from the scan start is presented, in the video's time units: the review's
// cut list knows the times of a variable-rate video's frames. Empty: on the video's regular grid.
using FrameTime = std::function<std::int64_t(std::int64_t frame)>;

// A review's spotting session as its spotting list shows it: the title block (with the cues'
// lengths added up: the music), then each cue in
// the order of its in, with its in and out as session timecode, its length, title and notes,
// the frame at its in and the hits from its in to its out.
Result<SheetContent> spottingListOf(const Job& job, const Spotting& spotting, const std::string& date,
                                    const FrameTime& timeOf = {});

// A run's cuts as a cut sheet: each shot from the scan start to the scan end, with its in and
// out as session timecode, its length and the frame at its in.
Result<SheetContent> cutSheetOf(const Job& job, const ExportInput& input, const std::string& date);

// The spotting list drawn by `writer` into `file`, never over anything there.
Status writeSpottingList(const Job& job, const Spotting& spotting, const std::filesystem::path& file,
                         const SheetWriter& writer, const std::string& date, const FrameTime& timeOf = {});

// The cut sheet as one of the run's exports: NAME.pdf beside the marker file, never over
// anything, told on the console as the other exports are.
ExportFile writeCutSheet(const Job& job, const PinnedFolder& folder, const ExportInput& input, const SheetWriter& writer,
                         StatusText& status);

}  // namespace kestrin
