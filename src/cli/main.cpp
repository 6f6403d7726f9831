// kestrin-cli: the window's job from the command line, through the same core calls in the
// order a person would make them in the window, for one video or several.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "cli/compare_command.h"
#include "cli/conform_command.h"
#include "cli/interrupts.h"
#include "cli/options.h"
#include "cli/run_report.h"
#include "cli/tempo_command.h"
#include "cli/video_run.h"
#include "report/diagnostic_log.h"
#include "sheet/offscreen_gui.h"

namespace {

using namespace kestrin;
using namespace kestrin::cli;

// The runs of one call, up to `jobs` at a time, each on a thread with its own controller and
// loop. With one at a time its messages appear as they come; with more, each run's messages
// appear together when it ends.
std::vector<VideoRun> runAll(const Options& o, RunBoard& board) {
    const std::size_t count = o.videos.size();
    // A name goes to the first video of the call that asks for it, however the runs interleave.
    std::vector<bool> nameTaken(count, false);
    std::set<std::string> claimed;
    for (std::size_t i = 0; i < count; ++i) nameTaken[i] = !claimed.insert(claimedName(o, o.videos[i])).second;

    std::FILE* console = o.json ? stderr : stdout;
    const unsigned threads = std::min<unsigned>(o.jobs, static_cast<unsigned>(count));
    const bool live = threads == 1;
    std::vector<VideoRun> runs(count);
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            runs[i] = runVideo(o, o.videos[i], nameTaken[i], board, live ? console : nullptr, live && count == 1);
            if (!live) {
                std::lock_guard guard(printing);
                std::fwrite(runs[i].console.data(), 1, runs[i].console.size(), console);
                std::fflush(console);
                printDetail(runs[i].detail, console);
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return runs;
}

int runJob(const Options& o) {
    // Diagnostic lines are for whoever debugs the program.
    if (!o.verbose) setLogSink([](std::string_view) {});
    RunBoard board;
    std::vector<VideoRun> runs;
    // Pages are drawn by Qt Gui, headless; nothing of it starts unless a cut sheet is asked for.
    std::optional<OffscreenGui> gui;
    if (o.also.sheet) gui.emplace();
    {
        InterruptWatcher interrupts(board);
        runs = runAll(o, board);
    }
    if (o.json) {
        for (const auto& run : runs) std::fputs(jsonLine(run).c_str(), stdout);
    } else if (runs.size() > 1) {
        for (const auto& run : runs) std::fputs(summaryLine(run).c_str(), stdout);
    }
    std::fflush(stdout);
    const bool all = std::all_of(runs.begin(), runs.end(), [](const VideoRun& r) { return r.written(); });
    return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Interrupts are taken by one thread that waits for them; every thread started later
    // inherits the mask. A full disk or a file-size limit must fail the write, not kill us.
    const sigset_t interrupts = InterruptWatcher::handledSignals();
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    // Comparing two versions, and conforming a MIDI file by them, are commands of their own.
    if (argc > 1 && std::string(argv[1]) == "compare") return cli::compareCommand({argv + 2, argv + argc});
    if (argc > 1 && std::string(argv[1]) == "conform") return cli::conformCommand({argv + 2, argv + argc});
    if (argc > 1 && std::string(argv[1]) == "tempo") return cli::tempoCommand({argv + 2, argv + argc});

    std::vector<std::string> args(argv + 1, argv + argc);
    const Parsed parsed = parseArguments(args);
    switch (parsed.action) {
        case Parsed::Action::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case Parsed::Action::Version:
            std::puts("kestrin-cli " KESTRIN_VERSION);
            return 0;
        case Parsed::Action::UsageError:
            std::fprintf(stderr, "kestrin-cli: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
            return 2;
        case Parsed::Action::Run:
            break;
    }
    return runJob(parsed.options);
}
