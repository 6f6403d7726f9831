#include "cli/compare_command.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/terminal_view.h"
#include "controller/root_controller.h"
#include "controller/task_queue.h"
#include "controller/timecode_entry.h"
#include "report/diagnostic_log.h"
#include "timecode/frame_rate.h"

namespace kestrin::cli {
namespace {

std::string rateTokens(const char* between) {
    std::string out;
    for (const FrameRate& r : FrameRateTable) out += (out.empty() ? "" : between) + std::string(r.token);
    return out;
}

bool timecodeText(const std::string& text) {
    for (char c : typedTimecodeDigits(text)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

ParsedCompare parseCompare(const std::vector<std::string>& args) {
    ParsedCompare p;
    auto fail = [&](std::string why) {
        p.action = ParsedCompare::Action::UsageError;
        p.error = std::move(why);
        return p;
    };
    std::vector<std::string> positional;
    bool haveFolder = false, haveName = false, optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.rfind("--", 0) != 0) {
            if (!optionsEnded && (a == "-h")) {
                p.action = ParsedCompare::Action::Help;
                return p;
            }
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help") {
            p.action = ParsedCompare::Action::Help;
            return p;
        }
        std::string key = a, value;
        const auto eq = a.find('=');
        if (eq != std::string::npos) {
            key = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        static const char* known[] = {"--folder", "--name", "--rate", "--session", "--video-start", "--marker-names"};
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || key == k;
        if (!isKnown) return fail("unknown option " + key);
        if (eq == std::string::npos) {
            if (i + 1 >= args.size()) return fail(key + " needs a value");
            value = args[++i];
        }
        CompareOptions& o = p.options;
        if (key == "--folder") {
            o.folder = value;
            haveFolder = true;
        } else if (key == "--name") {
            o.name = value;
            haveName = true;
        } else if (key == "--rate") {
            for (std::size_t r = 0; r < FrameRateTable.size(); ++r) {
                if (value == FrameRateTable[r].token) o.rateRow = r;
            }
            if (!o.rateRow) return fail("--rate takes " + rateTokens(", ") + ", not " + value);
        } else if (key == "--marker-names") {
            if (value != "x" && value != "numbered") return fail("--marker-names takes x or numbered");
            o.markerNames = value == "numbered" ? MarkerNames::Numbered : MarkerNames::Plain;
        } else if (key == "--video-start" && value == "file") {
            o.videoStartFromFile = true;
        } else {
            if (!timecodeText(value)) return fail(key + " takes a timecode such as 01:00:00:00, not " + value);
            (key == "--session" ? o.session : o.videoStart) = value;
        }
    }
    if (positional.size() != 2) return fail("compare takes two videos, the earlier version first");
    if (!haveFolder) return fail("--folder is missing");
    if (!haveName) return fail("--name is missing");
    p.options.oldVideo = positional[0];
    p.options.newVideo = positional[1];
    return p;
}

namespace {

std::filesystem::path absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? std::filesystem::path(path) : p.lexically_normal();
}

// Ctrl-C presses Abort: the flag is read on the main loop after every report of the
// comparison, which come several times a second while it decodes.
volatile sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) { interrupted = 1; }

}  // namespace

int runCompare(const CompareOptions& o, const StartComparison& start) {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A full disk or a file-size limit must fail the write, not kill us.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);

    // Diagnostic lines are for whoever debugs the program, as in a run.
    setLogSink([](std::string_view) {});
    TaskQueue queue;
    TerminalView view(stdout, ::isatty(STDERR_FILENO) == 1);
    RootController controller(view, queue);
    view.attach(controller.status());
    controller.viewDidLoad();
    controller.videoChosen(absolute(o.newVideo));
    // Measured off the main thread; nothing else to do meanwhile.
    queue.runUntil([&] { return !controller.isProbing(); });
    controller.folderChosen(absolute(o.folder));
    if (o.rateRow) controller.TCSegmentedControlSelection(*o.rateRow);
    controller.controlTextDidChange(TimecodeField::SessionStart, o.session);
    controller.controlTextDidEndEditing();
    if (o.videoStartFromFile) {
        // As the window's button does; a video without a timecode of its own cannot be compared so.
        if (!controller.video() || !controller.video()->probe.timecode) {
            controller.useVideoTimecodePressed();
            view.printNewMessages();
            return 1;
        }
        controller.useVideoTimecodePressed();
    } else {
        controller.controlTextDidChange(TimecodeField::VideoStart, o.videoStart);
        controller.controlTextDidEndEditing();
    }
    controller.markerNamesChanged(o.markerNames);
    controller.midiFileNameTextChanged(o.name);

    start(controller, absolute(o.oldVideo));
    if (controller.isRunning()) {
        queue.runUntil([&] { return view.outcome().has_value(); },
                       [&] {
                           if (interrupted) controller.abortPressed();
                       });
    }
    view.printNewMessages();
    return view.outcome() == ScanOutcome::Written ? 0 : 1;
}

std::string compareUsageText() {
    return "usage: kestrin-cli compare OLD NEW --folder DIR --name NAME [options]\n"
           "\n"
           "Compares NEW with OLD, an earlier version of the same picture, frame by frame: writes\n"
           "the change list to DIR/NAME.csv and the conform markers of NEW to DIR/NAME.mid.\n"
           "\n"
           "  --folder DIR        folder that receives both files\n"
           "  --name NAME         their name, without .csv and .mid\n"
           "  --rate " + rateTokens("|") + "\n"
           "                      frame rate (default: the one NEW states)\n"
           "  --session TC        session start (default 00:00:00:00)\n"
           "  --video-start TC    timecode of NEW's first frame (default 00:00:00:00);\n"
           "                      \"file\": the timecode NEW carries\n"
           "  --marker-names x|numbered\n"
           "                      what each marker says: x (default), or the change there\n"
           "                      (\"+12\", \"-3 head\", \"removed 4 s\", \"new 2 s\")\n"
           "  --help\n"
           "\n"
           "Exit status: 0 both files written, 1 refused, failed or aborted, 2 usage error.\n";
}

int compareCommand(const std::vector<std::string>& args) {
    const ParsedCompare parsed = parseCompare(args);
    switch (parsed.action) {
        case ParsedCompare::Action::Help:
            std::fputs(compareUsageText().c_str(), stdout);
            return 0;
        case ParsedCompare::Action::UsageError:
            std::fprintf(stderr, "kestrin-cli compare: %s\n\n%s", parsed.error.c_str(), compareUsageText().c_str());
            return 2;
        case ParsedCompare::Action::Run:
            break;
    }
    return runCompare(parsed.options, [](RootController& c, const std::filesystem::path& old) { c.compareWithEarlierVersion(old); });
}

}  // namespace kestrin::cli
