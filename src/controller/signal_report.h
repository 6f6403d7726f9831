#pragma once

#include <filesystem>

#include "controller/job.h"
#include "report/error.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

// Writes the per-frame signal of a finished scan of `job` as CSV at `file`, never over anything,
// and says on the console what became of it.
Status writeSignalFile(const Job& job, const ScanResult& result, const std::filesystem::path& file, StatusText& status);

// The console's refusal of a signal file whose name is taken, before anything is scanned.
void refuseTakenSignalFile(const std::filesystem::path& file, StatusText& status);

}  // namespace kestrin
