#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "controller/export_report.h"
#include "controller/job.h"
#include "controller/run_outcome.h"
#include "controller/task_queue.h"
#include "scan/scan_result.h"
#include "timecode/timecode.h"

namespace kestrin {
class RootController;
}

namespace kestrin::cli {

// What one video's run came to, for the summary and the JSON.
struct VideoRun {
    std::string video;  // as given
    std::filesystem::path path;  // absolute
    enum class End {
        NotRun,    // an interrupt came before its run request
        Refused,   // the run request (or a name claimed earlier in the call) refused it
        Finished,  // the scan ended: see outcome
    } end = End::NotRun;
    ScanOutcome outcome = ScanOutcome::Failed;
    std::string console;  // every message the run put on the console, in order
    // The command line's lines under the refusal, naming the option: on standard error, so that
    // standard output holds the console as the window has it.
    std::string detail;
    std::size_t rateRow = 0;
    Timecode videoStart;
    Job job;
    std::optional<ScanResult> scan;
    std::optional<std::filesystem::path> file;  // the marker file written
    std::vector<ExportFile> exports;                  // asked for beside the marker file, written or not
    std::optional<std::filesystem::path> signalFile;  // the signal file written
    // Asked for, but not written: the run counts as a failed write, as an export's does.
    std::optional<ExportFile> signalNotWritten;

    bool written() const { return end == End::Finished && outcome == ScanOutcome::Written; }
    // The marker file was written, but an export or the signal file was not.
    bool writtenInPart() const { return end == End::Finished && outcome == ScanOutcome::WriteFailed && file; }
    // The marker file, when the scan finished and its write failed; the console says why.
    std::optional<std::filesystem::path> markerFileNotWritten() const;
    // Every file beside the marker file that the run tried to write and did not, with the reason.
    std::vector<ExportFile> besideNotWritten() const;
};

// What every run of one call shares with the interrupt thread: which runs have reached their run
// request, and whether an interrupt asked them all to stop.
class RunBoard {
public:
    // A run's controller and loop, while it runs.
    struct Entry {
        TaskQueue* queue = nullptr;
        RootController* controller = nullptr;
        bool requested = false;
    };

    // An interrupt. While no run of the call has reached its request nothing can have been
    // written: the program ends at once with `statusBeforeAnyRequest`, the board held so that no
    // run reaches its request meanwhile. Otherwise every run that has is aborted, and the others
    // stop before theirs.
    void interrupt(int statusBeforeAnyRequest);
    bool stopped() const { return stop_.load(); }

    void enter(Entry& e);
    void leave(Entry& e);
    // On the board for as long as the run's controller lives.
    class Seat {
    public:
        Seat(RunBoard& board, Entry& entry) : board_(board), entry_(entry) { board_.enter(entry_); }
        ~Seat() { board_.leave(entry_); }
        Seat(const Seat&) = delete;
        Seat& operator=(const Seat&) = delete;

    private:
        RunBoard& board_;
        Entry& entry_;
    };
    // Marks the run as requested unless an interrupt came first; false then.
    bool request(Entry& e);

private:
    std::mutex lock_;
    std::vector<Entry*> entries_;
    bool anyRequested_ = false;
    std::atomic<bool> stop_{false};
};

// Runs one video as a person does it in the window, on its own controller and loop, on the
// calling thread. `claimedBy` names the video of the call that took the same marker file name
// first: this one is refused then, as a name already taken is. Messages go to `out` as they
// come (null: kept in the run's console only); `progress` draws the progress line.
VideoRun runVideo(const Options& o, const std::string& video, bool nameTakenInCall, RunBoard& board,
                  std::FILE* out, bool progress);

// Prints a run's `detail` on standard error after what `console` holds so far.
void printDetail(const std::string& detail, std::FILE* console);

// The marker file's name a run of `video` asks for, as the run request will take it.
std::string claimedName(const Options& o, const std::string& video);

}  // namespace kestrin::cli
