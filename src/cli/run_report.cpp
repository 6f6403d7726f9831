#include "cli/run_report.h"

#include <nlohmann/json.hpp>

#include "cli/json_text.h"
#include "controller/cut_places.h"
#include "controller/messages.h"
#include "export/media_url.h"
#include "export/cut_list_timing.h"
#include "report/status_text.h"
#include "timecode/tc_distance.h"

namespace kestrin::cli {
namespace {

// What the scan's report said after "scanning...", its lines joined by spaces.
std::string reason(const VideoRun& run) {
    // The last scanning message counts; without one the whole console text is used. Blank lines
    // are dropped, so "a\n\nb\n" gives "a b".
    std::string text = run.console;
    const std::string scanning = msg::kScanning;
    if (const auto at = text.rfind(scanning); at != std::string::npos) text = text.substr(at + scanning.size());
    std::string out;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        if (!line.empty()) out += (out.empty() ? "" : " ") + line;
        // Steps over the newline; on a last line without one this passes the end and stops the
        // loop.
        begin = end + 1;
    }
    return out;
}

// The refusal (or an early end's warning): the console's last line, with the line before it when
// that one introduces it (a folder's error and its reason); a video that could not be read, with
// its reason instead.
std::string refusalLine(std::string text) {
    const std::string unread = msg::kNoVideoTrack;
    if (const auto at = text.find(unread); at != std::string::npos) {
        const auto end = text.find('\n', at + unread.size());
        return unread.substr(0, unread.size() - 1) + " " + text.substr(at + unread.size(), end - at - unread.size());
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::size_t at = text.rfind('\n');
    std::string last = at == std::string::npos ? text : text.substr(at + 1);
    if (at != std::string::npos && at > 0) {
        const std::size_t before = text.rfind('\n', at - 1);
        const std::string previous = text.substr(before == std::string::npos ? 0 : before + 1,
                                                 at - (before == std::string::npos ? 0 : before + 1));
        if (!previous.empty() && previous.back() == ':') last = previous + " " + last;
    }
    return last;
}

// With the command line's own lines under it, the refusal and those lines, which say the rest.
std::string refusal(const VideoRun& run) {
    if (run.detail.empty()) return refusalLine(run.console);
    std::string text = run.console;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string out = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    out += ' ';
    for (char c : run.detail) out += c == '\n' ? ' ' : c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

const char* outcomeToken(const VideoRun& run) {
    switch (run.end) {
        case VideoRun::End::NotRun: return "not-run";
        case VideoRun::End::Refused: return "refused";
        case VideoRun::End::Finished: break;
    }
    switch (run.outcome) {
        case ScanOutcome::Written: return "written";
        case ScanOutcome::WrittenShort: return "ended-early";
        case ScanOutcome::WriteFailed: return run.writtenInPart() ? "partly-written" : "write-failed";
        case ScanOutcome::Aborted: return "aborted";
        case ScanOutcome::Failed: return "failed";
    }
    return "failed";
}

std::string cutsText(const VideoRun& run) {
    const std::size_t cuts = run.scan ? run.scan->cuts.size() : 0;
    return std::to_string(cuts) + " " + (cuts == 1 ? msg::kSummaryCut : msg::kSummaryCuts);
}

// "PATH (reason)" for each file the run did not write beside its marker file; empty: none.
std::string notWrittenText(const VideoRun& run, const char* between) {
    std::string out;
    for (const ExportFile& f : run.besideNotWritten()) {
        out += (out.empty() ? "" : between) + f.path.string() + " (" + f.written.error().detail + ")";
    }
    return out;
}

// The paths as text under `key` and as URLs under `urlKey`, in the same order.
void putPaths(nlohmann::json& out, const char* key, const char* urlKey, const std::vector<std::filesystem::path>& paths) {
    out[key] = nlohmann::json::array();
    out[urlKey] = nlohmann::json::array();
    for (const auto& path : paths) {
        out[key].push_back(jsonText(path.string()));
        out[urlKey].push_back(fileUrlOf(path));
    }
}

}  // namespace

std::string summaryLine(const VideoRun& run) {
    std::string line = run.path.string() + ": ";
    switch (run.end) {
        case VideoRun::End::NotRun: return line + msg::kSummaryNotRun + "\n";
        case VideoRun::End::Refused: return line + msg::kSummaryRefused + ": " + refusal(run) + "\n";
        case VideoRun::End::Finished: break;
    }
    const std::string written = std::string(msg::kSummaryWritten) + " " + run.file.value_or("").string() + ", " + cutsText(run);
    // The marker file written, and what was not beside it.
    const std::string others = notWrittenText(run, ", ");
    const std::string notBeside = others.empty() ? "" : std::string("; ") + msg::kSummaryNotWritten + ": " + others;
    switch (run.outcome) {
        case ScanOutcome::Written: return line + written + "\n";
        case ScanOutcome::WrittenShort:
            return line + written + ", " + msg::kSummaryEndedEarly + " (" +
                   std::to_string(run.scan ? run.scan->examined : 0) + " of " +
                   std::to_string(run.scan ? run.scan->expected : 0) + ")" + notBeside + "\n";
        case ScanOutcome::WriteFailed:
            if (run.writtenInPart()) return line + written + notBeside + "\n";
            return line + msg::kSummaryNotWritten + ": " + reason(run) + "\n";
        case ScanOutcome::Aborted: return line + msg::kSummaryAborted + "\n";
        case ScanOutcome::Failed: return line + msg::kSummaryFailed + ": " + reason(run) + "\n";
    }
    return line + "\n";
}

std::string jsonLine(const VideoRun& run) {
    const FrameRate& rate = FrameRateTable[run.rateRow];
    nlohmann::json out;
    // Paths are bytes: each is given as text for people and, losslessly, as its URL.
    out["video"] = jsonText(run.path.string());
    out["videoUrl"] = fileUrlOf(run.path);
    out["rate"] = rate.token;
    out["outcome"] = outcomeToken(run);
    // Why the file was not written, or (an early end) the console's warning.
    const bool lastLineSays = run.end == VideoRun::End::Refused ||
                              (run.end == VideoRun::End::Finished && run.outcome == ScanOutcome::WrittenShort);
    const std::string message = run.written()        ? std::string()
                                : run.writtenInPart() ? notWrittenText(run, "; ")
                                : lastLineSays        ? refusal(run)
                                                      : reason(run);
    out["message"] = jsonText(message);
    // What was written, and what the run tried to write and could not.
    std::vector<std::filesystem::path> written;
    if (run.file) written.push_back(*run.file);
    for (const ExportFile& e : run.exports) {
        if (e.written) written.push_back(e.path);
    }
    if (run.signalFile) written.push_back(*run.signalFile);
    std::vector<std::filesystem::path> notWritten;
    if (const auto marker = run.markerFileNotWritten()) notWritten.push_back(*marker);
    for (const ExportFile& f : run.besideNotWritten()) notWritten.push_back(f.path);
    putPaths(out, "files", "fileUrls", written);
    putPaths(out, "notWritten", "notWrittenUrls", notWritten);
    out["cuts"] = nlohmann::json::array();
    if (run.scan) {
        for (const CutPlace& cut : cutPlaces(run.job, run.scan->cuts)) {
            out["cuts"].push_back({{"frame", cut.videoFrame}, {"timecode", cut.timecode}, {"seconds", cut.seconds}});
        }
    }
    // Every key on every line: null where the run has no value for it.
    out["framesScanned"] = run.scan ? nlohmann::json(run.scan->examined) : nlohmann::json(nullptr);
    out["framesExpected"] = run.scan ? nlohmann::json(run.scan->expected) : nlohmann::json(nullptr);
    // Every text above is valid UTF-8; should one not be, it is replaced rather than thrown.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kestrin::cli
