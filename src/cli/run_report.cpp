#include "cli/run_report.h"

#include <nlohmann/json.hpp>

#include "controller/cut_places.h"
#include "controller/messages.h"

namespace kestrin::cli {
namespace {

// What the scan's report said after "scanning...", its lines joined by spaces.
std::string reason(const VideoRun& run) {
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
        begin = end + 1;
    }
    return out;
}

// The refusal (or an early end's warning): the console's last line, with the line before it when
// that one introduces it (a folder's error and its reason); a video that could not be read, with
// its reason instead.
std::string refusal(const VideoRun& run) {
    std::string text = run.console;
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

const char* outcomeToken(const VideoRun& run) {
    switch (run.end) {
        case VideoRun::End::NotRun: return "not-run";
        case VideoRun::End::Refused: return "refused";
        case VideoRun::End::Finished: break;
    }
    switch (run.outcome) {
        case ScanOutcome::Written: return "written";
        case ScanOutcome::WrittenShort: return "ended-early";
        case ScanOutcome::WriteFailed: return "write-failed";
        case ScanOutcome::Aborted: return "aborted";
        case ScanOutcome::Failed: return "failed";
    }
    return "failed";
}

std::string cutsText(const VideoRun& run) {
    const std::size_t cuts = run.scan ? run.scan->cuts.size() : 0;
    return std::to_string(cuts) + " " + msg::kSummaryCuts;
}

}  // namespace

std::string summaryLine(const VideoRun& run) {
    std::string line = run.path.string() + ": ";
    switch (run.end) {
        case VideoRun::End::NotRun: return line + msg::kSummaryNotRun + "\n";
        case VideoRun::End::Refused: return line + msg::kSummaryRefused + ": " + refusal(run) + "\n";
        case VideoRun::End::Finished: break;
    }
    switch (run.outcome) {
        case ScanOutcome::Written:
            return line + msg::kSummaryWritten + " " + run.file.value_or("").string() + ", " + cutsText(run) + "\n";
        case ScanOutcome::WrittenShort:
            return line + msg::kSummaryWritten + " " + run.file.value_or("").string() + ", " + cutsText(run) + ", " +
                   msg::kSummaryEndedEarly + " (" + std::to_string(run.scan ? run.scan->examined : 0) + " of " +
                   std::to_string(run.scan ? run.scan->expected : 0) + ")\n";
        case ScanOutcome::WriteFailed: return line + msg::kSummaryNotWritten + ": " + reason(run) + "\n";
        case ScanOutcome::Aborted: return line + msg::kSummaryAborted + "\n";
        case ScanOutcome::Failed: return line + msg::kSummaryFailed + ": " + reason(run) + "\n";
    }
    return line + "\n";
}

std::string jsonLine(const VideoRun& run) {
    const FrameRate& rate = FrameRateTable[run.rateRow];
    nlohmann::json out;
    out["video"] = run.path.string();
    out["rate"] = rate.token;
    out["outcome"] = outcomeToken(run);
    // Why the file was not written, or (an early end) the console's warning.
    const bool lastLineSays = run.end == VideoRun::End::Refused ||
                              (run.end == VideoRun::End::Finished && run.outcome == ScanOutcome::WrittenShort);
    out["message"] = run.written() ? std::string() : lastLineSays ? refusal(run) : reason(run);
    out["files"] = nlohmann::json::array();
    if (run.file) out["files"].push_back(run.file->string());
    if (run.signalFile) out["files"].push_back(run.signalFile->string());
    out["cuts"] = nlohmann::json::array();
    if (run.scan) {
        for (const CutPlace& cut : cutPlaces(run.job, run.scan->cuts)) {
            out["cuts"].push_back({{"frame", cut.videoFrame}, {"timecode", cut.timecode}, {"seconds", cut.seconds}});
        }
        out["framesScanned"] = run.scan->examined;
        out["framesExpected"] = run.scan->expected;
    }
    return out.dump() + "\n";
}

}  // namespace kestrin::cli
