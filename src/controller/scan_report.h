#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "controller/export_report.h"
#include "controller/job.h"
#include "controller/run_outcome.h"
#include "controller/spot_markers.h"
#include "cutlist/sheet_content.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

struct ScanReport {
    ScanOutcome outcome = ScanOutcome::Failed;
    bool progressComplete = false;  // the key-frame scan shows 100 % once its file is written
    std::optional<std::filesystem::path> file;  // the marker file written, where it is now
    std::vector<ExportFile> exports;            // those asked for, written or not
};

// How a scan ended, told on the console; when it finished, the marker file of its cuts written
// into the job's folder, never over anything already there, and its full path on the line after
// the success message. The markers spotted in a review go in among the cuts, in time order.
// The cut sheet, when the job asks for one, is drawn by `sheet`.
ScanReport reportScan(const Job& job, const ScanResult& result, StatusText& status,
                      std::span<const SpotMarker> spotted = {}, const SheetWriter& sheet = {});

// Where each of the result's cuts lies among the markers of the file the job writes of it.
std::vector<std::size_t> cutMarkerIndices(const Job& job, const ScanResult& result,
                                          std::span<const SpotMarker> spotted = {});

// The warning of a scan whose video gave out before its scan end.
void appendEarlyEnd(const ScanResult& result, StatusText& status);

}  // namespace kestrin
