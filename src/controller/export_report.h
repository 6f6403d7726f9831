#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controller/job.h"
#include "cutlist/sheet_content.h"
#include "export/export_input.h"
#include "markerfile/pinned_folder.h"
#include "report/error.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

// The file name endings of the exports a job writes, in the order they are written.
std::vector<const char*> exportExtensions(const ExportChoice& exports);

// The cut list as the exports take it: the job's timing and its markers, the video start, the
// scan start (when it differs) and the cuts, with no ticks or names yet.
ExportInput exportInputOf(const Job& job, const std::vector<Cut>& cuts);

// An export asked for: where it is (or would have been), and why it was not written.
struct ExportFile {
    std::filesystem::path path;
    Status written;  // or why it was not
};

// Writes each export the job asks for beside the marker file, never over anything, and says on
// the console what was written and what not. Each in the order written. The cut sheet is drawn
// by `sheet`, which a front that can draw pages hands over.
std::vector<ExportFile> writeExports(const Job& job, const PinnedFolder& folder, const ExportInput& input,
                                     StatusText& status, const SheetWriter& sheet = {});

}  // namespace kestrin
