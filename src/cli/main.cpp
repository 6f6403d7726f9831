// kestrin-cli: the window's job from the command line, through the same core calls in the
// order a person would make them in the window.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "cli/compare_command.h"
#include "cli/options.h"
#include "cli/terminal_view.h"
#include "controller/root_controller.h"
#include "controller/task_queue.h"

namespace {

using namespace kestrin;

std::filesystem::path absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? std::filesystem::path(path) : p.lexically_normal();
}

// Ctrl-C presses Abort during a scan and ends the program before one. The interrupts are taken
// by a thread of its own that waits for them; it is told to stop with SIGUSR1 and joined before
// the queue and the controller it posts to are gone.
class InterruptWatcher {
public:
    InterruptWatcher(TaskQueue& queue, RootController& controller, const std::atomic<bool>& scanning)
        : thread_([&queue, &controller, &scanning] {
              sigset_t set = handledSignals();
              for (int sig; sigwait(&set, &sig) == 0;) {
                  if (sig == SIGUSR1) return;
                  if (!scanning.load()) _exit(130);
                  queue.post([&controller] { controller.abortPressed(); });
              }
          }) {}
    ~InterruptWatcher() {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }

    static sigset_t handledSignals() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGUSR1);
        return set;
    }

private:
    std::thread thread_;
};

int runJob(const cli::Options& o) {
    TaskQueue queue;
    cli::TerminalView view;
    RootController controller(view, queue);
    view.attach(controller.status());
    std::atomic<bool> scanning{false};
    InterruptWatcher interrupts(queue, controller, scanning);

    controller.viewDidLoad();
    // The fields are typed first and the end taken from the video last, when no end is given,
    // as a person does it with the box off.
    controller.useLastTCbutton(false);
    // An empty path is a panel left unanswered: nothing is chosen.
    if (!o.video.empty()) controller.videoChosen(absolute(o.video));
    if (!o.folder.empty()) controller.folderChosen(absolute(o.folder));
    if (o.rateRow) controller.TCSegmentedControlSelection(*o.rateRow);
    if (o.videoStartFromFile) {
        // As the window's button does; a video without a timecode of its own cannot be run so.
        if (!controller.video() || !controller.video()->probe.timecode) {
            controller.useVideoTimecodePressed();
            view.printNewMessages();
            return 1;
        }
    }
    const std::pair<TimecodeField, std::string> typed[] = {
        {TimecodeField::SessionStart, o.session},
        {TimecodeField::VideoStart, o.videoStart},
        {TimecodeField::Start, o.start.value_or(o.videoStart)},
        {TimecodeField::End, o.end.value_or("")},
    };
    for (const auto& [field, text] : typed) {
        if (field == TimecodeField::End && !o.end) continue;
        if (o.videoStartFromFile && field != TimecodeField::SessionStart) {
            // The file's timecode, and a scan start that follows it unless one is given.
            if (field == TimecodeField::VideoStart) controller.useVideoTimecodePressed();
            if (field == TimecodeField::Start && !o.start) {
                controller.controlTextDidChange(field, controller.video()->probe.timecode->label);
                controller.controlTextDidEndEditing();
                continue;
            }
            if (field == TimecodeField::VideoStart) continue;
        }
        controller.controlTextDidChange(field, text);
        controller.controlTextDidEndEditing();
    }
    controller.markerNamesChanged(o.markerNames);
    controller.exportsChanged(o.also);
    controller.modeButton(o.mode);
    if (o.sensitivity) controller.sensitivityTextChanged(*o.sensitivity);
    controller.ignoreRegionTextChanged(o.ignore);
    controller.midiFileNameTextChanged(o.name);
    if (!o.end) controller.useLastTCbutton(true);

    // From here an interrupt is an Abort: one that comes while the request is being judged is
    // carried out by the loop as soon as the scan runs.
    scanning.store(true);
    controller.runPressed();
    if (controller.isRunning()) queue.runUntil([&] { return view.outcome().has_value(); });
    scanning.store(false);
    view.printNewMessages();
    return view.outcome() == ScanOutcome::Written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Comparing two versions is a command of its own, with its own options and signals.
    if (argc > 1 && std::string(argv[1]) == "compare") return cli::compareCommand({argv + 2, argv + argc});
    // Interrupts are taken by one thread that waits for them; every thread started later
    // inherits the mask. A full disk or a file-size limit must fail the write, not kill us.
    const sigset_t interrupts = InterruptWatcher::handledSignals();
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    const cli::Parsed parsed = cli::parseArguments(args);
    switch (parsed.action) {
        case cli::Parsed::Action::Help:
            std::fputs(cli::usageText().c_str(), stdout);
            return 0;
        case cli::Parsed::Action::Version:
            std::puts("kestrin-cli " KESTRIN_VERSION);
            return 0;
        case cli::Parsed::Action::UsageError:
            std::fprintf(stderr, "kestrin-cli: %s\n\n%s", parsed.error.c_str(), cli::usageText().c_str());
            return 2;
        case cli::Parsed::Action::Run:
            break;
    }
    return runJob(parsed.options);
}
