#include "cli/video_run.h"

#include <unistd.h>

#include "cli/common_options.h"
#include "cli/refusal_detail.h"
#include "cli/terminal_view.h"
#include "controller/burnt_in_report.h"
#include "controller/destination.h"
#include "controller/export_report.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/signal_report.h"
#include "sheet/sheet_pdf.h"

namespace kestrin::cli {

void RunBoard::interrupt(int statusBeforeAnyRequest) {
    std::lock_guard guard(lock_);
    if (!anyRequested_) _exit(statusBeforeAnyRequest);
    stop_.store(true);
    for (Entry* e : entries_) {
        RootController* controller = e->controller;
        // A run still preparing wakes up to see the stop; one past its request is aborted.
        if (e->requested) {
            e->queue->post([controller] { controller->abortPressed(); });
        } else {
            e->queue->post([] {});
        }
    }
}

void RunBoard::enter(Entry& e) {
    std::lock_guard guard(lock_);
    entries_.push_back(&e);
}

void RunBoard::leave(Entry& e) {
    std::lock_guard guard(lock_);
    std::erase(entries_, &e);
}

bool RunBoard::request(Entry& e) {
    std::lock_guard guard(lock_);
    if (stop_.load()) return false;
    e.requested = true;
    anyRequested_ = true;
    return true;
}

std::optional<std::filesystem::path> VideoRun::markerFileNotWritten() const {
    // Its place is the job's.
    if (end != End::Finished || outcome != ScanOutcome::WriteFailed || file || !job.midFileTempName) return std::nullopt;
    return job.folder / (*job.midFileTempName + ".mid");
}

std::vector<ExportFile> VideoRun::besideNotWritten() const {
    std::vector<ExportFile> out;
    if (end != End::Finished) return out;
    for (const ExportFile& e : exports) {
        if (!e.written) out.push_back(e);
    }
    if (signalNotWritten) out.push_back(*signalNotWritten);
    return out;
}

void printDetail(const std::string& detail, std::FILE* console) {
    if (detail.empty()) return;
    std::fflush(console);
    std::fputs(detail.c_str(), stderr);
    std::fflush(stderr);
}

std::string claimedName(const Options& o, const std::string& video) {
    return markerBaseName(markerNameFor(o.nameTemplate, video));
}

VideoRun runVideo(const Options& o, const std::string& video, bool nameTakenInCall, RunBoard& board,
                  std::FILE* out, bool progress) {
    VideoRun run;
    run.video = video;
    run.path = absolutePath(video);

    TaskQueue queue;
    TerminalView view(out, progress);
    RootController controller(view, queue);
    view.attach(controller.status());
    RunBoard::Entry entry{&queue, &controller, false};
    RunBoard::Seat seat(board, entry);
    auto finish = [&](VideoRun::End end) {
        view.printNewMessages();
        run.end = end;
        run.console = view.collected();
        run.rateRow = controller.rateRow();
        run.videoStart = controller.timecode(TimecodeField::VideoStart);
        run.job = controller.job();
        run.scan = controller.lastScan();
        run.file = controller.writtenFile();
        run.exports = controller.exportFiles();
        if (view.outcome()) run.outcome = *view.outcome();
        if (run.signalNotWritten) run.outcome = ScanOutcome::WriteFailed;
        return run;
    };

    controller.viewDidLoad();
    controller.setSheetWriter(sheetPdf);
    // The fields are typed first and the end taken from the video last, when no end is given,
    // as a person does it with the box off.
    controller.useLastTCbutton(false);
    // An empty path is a panel left unanswered: nothing is chosen.
    if (!video.empty()) {
        controller.readBurntInTimecode(o.videoStartBurntIn);
        controller.videoChosen(run.path);
        // Nothing else to do meanwhile: wait for the probe's outcome, or an interrupt.
        queue.runUntil([&] { return !controller.isProbing() || board.stopped(); });
        if (board.stopped()) return finish(VideoRun::End::NotRun);
    }
    if (!o.folder.empty()) controller.folderChosen(absolutePath(o.folder));
    if (o.rateRow) controller.TCSegmentedControlSelection(*o.rateRow);
    // --video-start file: the timecode the video carries, as the window's button types it; a
    // video without one cannot be run so.
    std::string videoStart = o.videoStart;
    if (o.videoStartFromFile) {
        if (!controller.video() || !controller.video()->probe.timecode) {
            controller.useVideoTimecodePressed();
            return finish(VideoRun::End::Refused);
        }
        videoStart = controller.video()->probe.timecode->label;
    }
    // --video-start burnt-in: the label of the first frame as the picture shows it, when its
    // readings agree; a video without one, or whose readings do not, cannot be run so.
    if (o.videoStartBurntIn) {
        const auto burnt = controller.video() ? burntInVideoStart(*controller.video()) : std::nullopt;
        if (!burnt) {
            controller.useBurntInTimecodePressed();
            return finish(VideoRun::End::Refused);
        }
        videoStart = *burnt;
    }
    std::vector<TypedTimecode> typed = {
        {"--session", TimecodeField::SessionStart, o.session},
        {"--video-start", TimecodeField::VideoStart, videoStart},
        {o.start ? "--start" : "--video-start", TimecodeField::Start, o.start.value_or(videoStart)},
    };
    if (o.end) typed.push_back({"--end", TimecodeField::End, *o.end});
    for (const TypedTimecode& t : typed) {
        controller.controlTextDidChange(t.field, t.text);
        controller.controlTextDidEndEditing();
    }
    controller.markerNamesChanged(o.markerNames);
    controller.exportsChanged(o.also);
    // The mode first: each mode's knob has a default of its own.
    controller.modeButton(o.mode);
    if (o.sensitivity) controller.sensitivityTextChanged(*o.sensitivity);
    controller.ignoreRegionTextChanged(o.ignore);
    if (o.minShot) controller.minShotChanged(*o.minShot);
    controller.markTransitionsChanged(o.transitions);
    controller.midiFileNameTextChanged(markerNameFor(o.nameTemplate, video));
    // Ticking the box without a video only asks for one, and with a label that does not exist
    // only warns of it; Run does both anyway.
    if (!o.end && controller.video() && controller.isTCvalid()) controller.useLastTCbutton(true);

    if (nameTakenInCall) {
        // Another video of this call asked for the name first; the folder may not show it yet.
        controller.status().append(msg::kNameTaken);
        return finish(VideoRun::End::Refused);
    }
    // A signal file is never written over, nor is it one of the run's own files; its folder is
    // pinned now, and whatever refuses it refuses the run before it scans.
    std::optional<SignalDestination> signal;
    if (!o.signalTemplate.empty()) {
        const auto file = absolutePath(markerNameFor(o.signalTemplate, video));
        const std::string base = markerBaseName(markerNameFor(o.nameTemplate, video));
        std::vector<std::string> own = {base + ".mid"};
        for (const char* extension : exportExtensions(o.also)) own.push_back(base + extension);
        const auto runFolder = PinnedFolder::open(absolutePath(o.folder));
        auto pinned = pinSignalFile(file, runFolder ? runFolder->get() : nullptr, own);
        if (!pinned) {
            refuseSignalFile(file, pinned.error().detail, controller.status());
            return finish(VideoRun::End::Refused);
        }
        signal = std::move(*pinned);
    }
    // From here an interrupt is an Abort: one that comes while the request is being judged is
    // carried out by the loop as soon as the scan runs.
    if (!board.request(entry)) return finish(VideoRun::End::NotRun);
    controller.runPressed();
    if (!controller.isRunning()) {
        view.printNewMessages();
        run.detail = refusalDetail(controller, lastLine(view.collected()), typed, video);
        if (out) printDetail(run.detail, out);
        return finish(VideoRun::End::Refused);
    }
    queue.runUntil([&] { return view.outcome().has_value(); });
    // Whatever became of the marker file and the exports, a scan that finished has its signal.
    const bool scanned = view.outcome() != ScanOutcome::Aborted && view.outcome() != ScanOutcome::Failed;
    if (signal && scanned && controller.lastScan()) {
        const Status written = writeSignalFile(controller.job(), *controller.lastScan(), *signal, controller.status());
        if (written) {
            run.signalFile = signal->folder->currentPath() / signal->name;
        } else {
            run.signalNotWritten = ExportFile{signal->file, written};
        }
    } else if (signal) {
        refuseSignalFile(signal->file, msg::kSignalScanUnfinished, controller.status());
    }
    return finish(VideoRun::End::Finished);
}

}  // namespace kestrin::cli
