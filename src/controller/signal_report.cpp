/*
 * Settles where a per-frame signal CSV goes before a scan, then writes it there once the scan is
 * done. pinSignalFile turns a path into a SignalDestination with an open folder; writeSignalFile
 * needs that folder and so takes a destination from a successful pin. Console lines pass through
 * say, while a refused pin prints nothing and hands its reason back for refuseSignalFile.
 */
#include "controller/signal_report.h"

#include <cerrno>
#include <span>
#include <system_error>

#include "controller/export_report.h"
#include "controller/messages.h"
#include "cutlist/signal_csv.h"
#include "markerfile/exclusive_file.h"

namespace kestrin {
namespace {

// The pattern's two "%s" filled in whole: a path may be longer than any buffer.
void say(const char* pattern, const std::string& detail, StatusText& status) {
    std::string line = pattern;
    const std::string fills[] = {msg::kSignalFormatName, detail};
    std::size_t at = 0;
    // The search resumes behind the text just filled in, so a "%s" inside the format name or a
    // path stays as it is and does not swallow the next fill.
    for (const std::string& fill : fills) {
        at = line.find("%s", at);
        if (at == std::string::npos) break;
        line.replace(at, 2, fill);
        at += fill.size();
    }
    status.append(line);
}

Error refusal(std::string reason) { return Error{ErrorKind::InvalidInput, std::move(reason)}; }

std::string systemMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

Result<SignalDestination> pinSignalFile(const std::filesystem::path& file, const PinnedFolder* runFolder,
                                        const std::vector<std::string>& runNames) {
    SignalDestination to;
    to.file = file;
    to.name = file.filename().string();
    // A path such as "out/" has an empty file name, so it is refused as a folder with the system's
    // own wording.
    if (to.name.empty() || to.name == "." || to.name == "..") return refusal(systemMessage(EISDIR));
    auto folder = PinnedFolder::open(file.parent_path());
    if (!folder) return refusal(folder.error().detail);
    if (const Status writable = (*folder)->checkWritable(); !writable) return refusal(writable.error().detail);
    if (to.name.size() > (*folder)->longestName()) return refusal(systemMessage(ENAMETOOLONG));
    if (const Status free = (*folder)->nameIsFree(to.name); !free) return refusal(free.error().detail);
    // The run's names count as taken just in the run's own folder; "a.csv" elsewhere is no clash.
    if (runFolder && (*folder)->sameFolderAs(*runFolder)) {
        for (const std::string& own : runNames) {
            if (own == to.name) return refusal(msg::kSignalIsTheRunsOwnFile);
        }
    }
    to.folder = std::move(*folder);
    return to;
}

Status writeSignalFile(const Job& job, const ScanResult& result, const SignalDestination& to, StatusText& status) {
    const CutList cuts(job.mode, result, job.scan.sensitivity, job.scan.video, job.scan.distanceFromVideoToStart);
    auto text = signalCsv(cuts, exportInputOf(job, result.cuts));
    // The bytes are a view into `text`, which lives until the function returns; a failed
    // conversion goes on to the same refusal as a failed write.
    const Status written =
        text ? writeNewFile(*to.folder, to.name, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()))
             : Status(text.error());
    if (!written) {
        refuseSignalFile(to.file, written.error().detail, status);
        return written;
    }
    say(msg::kExportWritten, (to.folder->currentPath() / to.name).string(), status);
    return {};
}

void refuseSignalFile(const std::filesystem::path& file, const std::string& reason, StatusText& status) {
    say(msg::kExportNotWritten, file.string() + ": " + reason, status);
}

}  // namespace kestrin
