#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/job.h"
#include "markerfile/pinned_folder.h"
#include "report/error.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

// Where a signal file goes: its folder pinned before the scan, as the marker file's is, so that
// the file lands there or nowhere whatever happens to the path meanwhile.
struct SignalDestination {
    std::shared_ptr<const PinnedFolder> folder;
    std::string name;
    std::filesystem::path file;  // as asked
};

// The signal file's place, judged before anything is scanned: its folder there, a folder and
// writable, its name one the file system takes and free, and none of the files the run writes
// itself (`runNames` in `runFolder`; null when that folder cannot be pinned, which the run
// request refuses anyway). The error's detail is the reason, for refuseSignalFile.
Result<SignalDestination> pinSignalFile(const std::filesystem::path& file, const PinnedFolder* runFolder,
                                        const std::vector<std::string>& runNames);

// Writes the per-frame signal of a finished scan of `job` as CSV through its pinned folder, never
// over anything, and says on the console what became of it; the reason when it was not written.
Status writeSignalFile(const Job& job, const ScanResult& result, const SignalDestination& to, StatusText& status);

// The console's line for a signal file not written: its path and why.
void refuseSignalFile(const std::filesystem::path& file, const std::string& reason, StatusText& status);

}  // namespace kestrin
