#include "controller/signal_report.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <span>

#include "controller/export_report.h"
#include "controller/messages.h"
#include "cutlist/signal_csv.h"
#include "markerfile/exclusive_file.h"

namespace kestrin {
namespace {

void say(const char* pattern, const std::string& detail, StatusText& status) {
    char line[1024];
    std::snprintf(line, sizeof line, pattern, msg::kSignalFormatName, detail.c_str());
    status.append(line);
}

}  // namespace

Status writeSignalFile(const Job& job, const ScanResult& result, const std::filesystem::path& file, StatusText& status) {
    const CutList cuts(job.mode, result, job.scan.sensitivity, job.scan.video, job.scan.distanceFromVideoToStart);
    auto text = signalCsv(cuts, exportInputOf(job, result.cuts));
    const Status written =
        text ? writeNewFile(file, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()))
             : Status(text.error());
    if (!written) {
        say(msg::kExportNotWritten, written.error().detail, status);
        return written;
    }
    say(msg::kExportWritten, file.string(), status);
    return {};
}

void refuseTakenSignalFile(const std::filesystem::path& file, StatusText& status) {
    say(msg::kExportNotWritten, file.string() + ": " + std::error_code(EEXIST, std::generic_category()).message(), status);
}

}  // namespace kestrin
