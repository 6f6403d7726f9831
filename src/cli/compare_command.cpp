#include "cli/compare_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/common_options.h"
#include "cli/interrupts.h"
#include "cli/option_table.h"
#include "cli/refusal_detail.h"
#include "cli/terminal_view.h"
#include "cli/video_run.h"
#include "controller/root_controller.h"
#include "controller/task_queue.h"
#include "export/cut_list_timing.h"
#include "report/diagnostic_log.h"

namespace kestrin::cli {

OptionTable compareOptions(CompareOptions& o) {
    return {
        textOption("--folder", "DIR", "folder that receives both files", [&o](const std::string& v) { o.folder = v; }),
        textOption("--name", "NAME", "their name, without .csv and .mid", [&o](const std::string& v) { o.name = v; }),
        rateOption(o.rateRow, "frame rate (default: the one NEW states)"),
        timecodeOption("--session", "session start (default 00:00:00:00)", [&o](const std::string& v) { o.session = v; }),
        videoStartOption(o.videoStart, o.videoStartFromFile,
                         "timecode of NEW's first frame (default 00:00:00:00);\n"
                         "\"file\": the timecode NEW carries"),
        markerNamesOption(o.markerNames,
                          "what each marker says: x (default), or the change there\n"
                          "(\"+12\", \"-3 head\", \"removed 4 s\", \"new 2 s\")"),
        helpOption("print this text and exit"),
    };
}

ParsedCompare parseCompare(const std::vector<std::string>& args, const OptionTable& more, const std::vector<std::string>& required) {
    ParsedCompare p;
    OptionTable table = compareOptions(p.options);
    // Its own options go before --help, which stays last in the usage.
    table.insert(table.end() - 1, more.begin(), more.end());
    const ParsedWords words = parseWords(table, args);
    if (!words.ended.empty()) {
        p.action = ParsedCompare::Action::Help;
        return p;
    }
    std::string error = words.error;
    if (error.empty() && words.positional.size() != 2) error = "compare takes two videos, the earlier version first";
    if (error.empty()) {
        std::vector<std::string> needed = {"--folder", "--name"};
        needed.insert(needed.end(), required.begin(), required.end());
        error = firstMissing(words, needed);
    }
    if (!error.empty()) {
        p.action = ParsedCompare::Action::UsageError;
        p.error = std::move(error);
        return p;
    }
    p.options.oldVideo = words.positional[0];
    p.options.newVideo = words.positional[1];
    return p;
}

// Interrupts are those of a scan (the caller blocks them in every thread): before the request
// the program ends with 130, nothing written; after it they press Abort, which a comparison
// that is already writing its files finishes first.
int runCompare(const CompareOptions& o, const StartComparison& start) {
    RunBoard board;
    InterruptWatcher interrupts(board);
    // Diagnostic lines are for whoever debugs the program, as in a run.
    setLogSink([](std::string_view) {});
    TaskQueue queue;
    TerminalView view(stdout, ::isatty(STDERR_FILENO) == 1);
    RootController controller(view, queue);
    view.attach(controller.status());
    RunBoard::Entry entry{&queue, &controller, false};
    RunBoard::Seat seat(board, entry);
    controller.viewDidLoad();
    controller.videoChosen(absolutePath(o.newVideo));
    // Measured off the main thread; nothing else to do meanwhile.
    queue.runUntil([&] { return !controller.isProbing(); });
    controller.folderChosen(absolutePath(o.folder));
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

    if (!board.request(entry)) return 1;
    start(controller, absolutePath(o.oldVideo));
    // The earlier version is judged once it is measured, off this thread: a refusal may come
    // at once or from the loop, and either way gets its second line.
    if (controller.isRunning()) queue.runUntil([&] { return view.outcome().has_value(); });
    if (view.outcome() != ScanOutcome::Written) {
        view.printNewMessages();
        const std::vector<TypedTimecode> typed = {
            {"--session", TimecodeField::SessionStart, o.session},
            {"--video-start", TimecodeField::VideoStart,
             o.videoStartFromFile ? labelText(controller.timecode(TimecodeField::VideoStart), controller.rate().dropFrameFlag == 1)
                                  : o.videoStart},
        };
        const std::string detail = refusalDetail(controller, lastLine(view.collected()), typed, o.newVideo, o.oldVideo);
        printDetail(detail, stdout);
    }
    view.printNewMessages();
    return view.outcome() == ScanOutcome::Written ? 0 : 1;
}

std::string compareUsageText() {
    CompareOptions unused;
    return "usage: kestrin-cli compare OLD NEW --folder DIR --name NAME [options]\n"
           "\n"
           "Compares NEW with OLD, an earlier version of the same picture, frame by frame: writes\n"
           "the change list to DIR/NAME.csv and the conform markers of NEW to DIR/NAME.mid.\n"
           "\n" +
           optionsHelp(compareOptions(unused)) +
           "\n"
           "Exit status: 0 both files written, 1 refused, failed or aborted, 2 usage error,\n"
           "130 interrupted before the comparison was accepted.\n";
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
