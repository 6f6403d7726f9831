/*
 * Decodes two versions of a video, aligns their fingerprints, and writes either a marker file with
 * a change list or a conformed MIDI file. In compareVersions, decodeBoth fills both results, the
 * alignment gives stretches, and these with the old version's shot cuts give the change list, from
 * which the console lines, the change points and the CSV are made. A job with a MIDI file goes to
 * writeConformed instead, once the console lines are made. Otherwise the markers are written
 * before the CSV, and taken back if the CSV fails. The stop flag is looked at only until decoding
 * ends.
 */
#include "controller/compare_versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "conform/alignment.h"
#include "conform/change_csv.h"
#include "conform/change_points.h"
#include "conform/version_reader.h"
#include "controller/conform_report.h"
#include "controller/messages.h"
#include "export/cut_list_timing.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"
#include "report/formatted.h"

namespace kestrin {
namespace {

// Each result is empty until its reader has finished. decodeBoth returns only when both are
// filled, so its caller takes them without a test.
struct Decoded {
    std::optional<Result<VersionFrames>> old, fresh;
};

// Both versions read, each on a thread of its own when the machine has two cores or more, one
// after the other on one otherwise. Progress is told from this thread alone, a few times a
// second, as the frames read of both against the frames of both.
Decoded decodeBoth(const CompareJob& job, ScanProgress& progress, const StopFlag& stop) {
    // The readers store these counts without the lock, hence the atomics; the results and the
    // count of finished readers change only under it.
    std::atomic<std::int64_t> oldRead{0}, newRead{0};
    Decoded out;
    std::mutex lock;
    std::condition_variable finished;
    int done = 0;
    // The decoding is done before the lock is taken, which is then held just long enough to store
    // the result and count it. The old version's shots are used later, the new one's are not.
    auto readOld = [&] {
        auto r = readVersion(job.oldFile, job.oldTiming, true, stop, [&](std::int64_t n) { oldRead.store(n); });
        std::lock_guard guard(lock);
        out.old.emplace(std::move(r));
        ++done;
        finished.notify_one();
    };
    auto readNew = [&] {
        auto r = readVersion(job.newFile, job.newTiming, false, stop, [&](std::int64_t n) { newRead.store(n); });
        std::lock_guard guard(lock);
        out.fresh.emplace(std::move(r));
        ++done;
        finished.notify_one();
    };
    std::vector<std::thread> workers;
    // The count may be 0 where the system cannot tell it, and then one worker reads both in turn.
    // Even so the reading is off this thread, which stays free to tell progress.
    if (std::thread::hardware_concurrency() >= 2) {
        workers.emplace_back(readOld);
        workers.emplace_back(readNew);
    } else {
        workers.emplace_back([&] {
            readOld();
            readNew();
        });
    }
    // The probes' counts may both be 0, and the 1 keeps the division sound. With 1000 frames in
    // each version, 300 read of one and 200 of the other make 25 per cent.
    const double total = static_cast<double>(std::max<std::int64_t>(1, job.oldFrames + job.newFrames));
    // Below any real percentage, so that the first one is told even when it is 0.
    double shown = -1;
    std::unique_lock wait(lock);
    while (done < 2) {
        // Wakes on a finished reader, after 100 ms, or for no reason at all; the loop's own test
        // of the count decides. That test is made under the lock, so a reader that finishes before
        // the wait begins is not missed.
        finished.wait_for(wait, std::chrono::milliseconds(100));
        // Held at 100, as a reader may find more frames than the probe counted.
        const double percent = std::min(100.0, static_cast<double>(oldRead.load() + newRead.load()) / total * 100.0);
        if (percent != shown && done < 2) {
            // Let go during the call, so that a slow progress display does not keep a reader from
            // storing its result.
            wait.unlock();
            progress.progress(percent);
            shown = percent;
            wait.lock();
        }
    }
    wait.unlock();
    // The workers hold references to the locals above, so they must have ended before this
    // returns.
    for (std::thread& t : workers) t.join();
    return out;
}

// Empty for an untrimmed shot, so a moved shot can take its trims in the same line whether it has
// them or not.
std::string trims(const Change& c) {
    std::string out;
    if (c.head > 0) out += formatted(msg::kHeadTrim, static_cast<long long>(c.head));
    if (c.tail > 0) out += formatted(msg::kTailTrim, static_cast<long long>(c.tail));
    return out;
}

// The console's change list: every change but a kept shot that sits where the one before it
// does (the CSV has those too).
std::string consoleLines(const ChangeList& list, const CutListTiming& clock, std::uint32_t fps) {
    using ll = long long;
    std::string out = msg::kChangesHeader;
    // The offset of the last shot found in both versions. Kept shots at offsets 0, 0, 24 and 24
    // give one line, for the third.
    std::int64_t offset = 0;
    for (const Change& c : list.changes) {
        const std::string tc = clock.sessionText(c.newIn);
        const std::string shift = offsetText(c.offset);
        switch (c.kind) {
            case ChangeKind::Kept:
                if (c.offset != offset) {
                    out += formatted(msg::kChangeKept, tc.c_str(), ll(c.shot), shift.c_str(), ll(c.oldIn), ll(c.oldOut),
                                  ll(c.newIn), ll(c.newOut));
                }
                break;
            case ChangeKind::Trimmed:
                out += formatted(msg::kChangeTrimmed, tc.c_str(), ll(c.shot), trims(c).c_str(), shift.c_str(), ll(c.oldIn),
                              ll(c.oldOut), ll(c.newIn), ll(c.newOut));
                break;
            case ChangeKind::Moved:
                out += formatted(msg::kChangeMoved, tc.c_str(), ll(c.shot), trims(c).c_str(), shift.c_str(), ll(c.oldIn),
                              ll(c.oldOut), ll(c.newIn), ll(c.newOut));
                break;
            case ChangeKind::Removed:
                out += formatted(msg::kChangeRemoved, tc.c_str(), ll(c.shot), durationText(c.oldOut - c.oldIn, fps).c_str(),
                              ll(c.oldIn), ll(c.oldOut));
                // Removed and inserted picture lies in one version only, so it skips the update
                // below and the next kept shot is still measured against the last shot both
                // versions have.
                continue;
            case ChangeKind::Inserted:
                out += formatted(msg::kChangeInserted, tc.c_str(), durationText(c.newOut - c.newIn, fps).c_str(), ll(c.newIn),
                              ll(c.newOut));
                continue;
        }
        offset = c.offset;
    }
    out += formatted(msg::kLengthChange, ll(list.oldLength), ll(list.newLength), offsetText(list.lengthChange()).c_str());
    return out;
}

// The conform markers: the video start, then a marker at every change point. A change on the
// first frame is told by the video start's marker.
std::vector<std::uint8_t> markerFile(const CompareJob& job, const std::vector<ChangePoint>& points) {
    const bool named = job.markerNames == MarkerNames::Numbered;
    const std::string plain(MarkerFileWriter::kPlainText);
    std::string first = named ? "Video start" : plain;
    std::size_t next = 0;
    // A point on frame 0 is folded into the video start's marker and then skipped, so that two
    // markers do not fall on one frame.
    if (!points.empty() && points[0].frame == 0) {
        if (named) first += ", " + points[0].text;
        next = 1;
    }
    MarkerFileWriter writer(FrameRateTable[job.rateRow]);
    writer.begin(job.distanceFromSessionToVideo, 0, first);
    std::int64_t last = 0;
    for (; next < points.size(); ++next) {
        // The writer takes the distance from the marker before, not the frame itself: points at 48
        // and 120 are appended as 48 and 72. The points must therefore come in rising order.
        writer.appendCut(points[next].frame - last, named ? points[next].text : plain);
        last = points[next].frame;
    }
    return writer.finish();
}

ExportInput clockOf(const CompareJob& job, std::int64_t newLength) {
    ExportInput clock;
    clock.rateRow = job.rateRow;
    clock.sessionStart = job.sessionStart;
    clock.videoStart = job.videoStart;
    clock.sessionToVideo = job.distanceFromSessionToVideo;
    clock.scanEnd = std::max<std::int64_t>(1, newLength);
    clock.markers.push_back({MarkerKind::videoStart, 0, 0, std::nullopt});
    return clock;
}

}  // namespace

CompareReport compareVersions(const CompareJob& job, ScanProgress& progress, const StopFlag& stop) {
    CompareReport report;
    Decoded decoded = decodeBoth(job, progress, stop);
    Result<VersionFrames>& old = *decoded.old;
    Result<VersionFrames>& fresh = *decoded.fresh;
    // Tested ahead of the errors, so that a run the user stopped is told as aborted even if a
    // reader also failed.
    if (stop.load() || (old && old->stopped) || (fresh && fresh->stopped)) {
        report.outcome = ScanOutcome::Aborted;
        report.console = msg::kProcessAborted;
        return report;
    }
    // Sets the console afresh rather than adding to it, unlike the write errors further down.
    auto failed = [&](const char* message, const std::string& detail) {
        report.outcome = ScanOutcome::Failed;
        report.console = std::string(message) + detail + "\n";
        return report;
    };
    if (!old) return failed(msg::kEarlierVersionFailed, old.error().detail);
    if (!fresh) return failed(msg::kAssetReaderError, fresh.error().detail);
    // A file that opens but yields no picture fails here, so both lengths below are at least 1.
    if (old->prints.empty()) return failed(msg::kEarlierVersionFailed, "no frame could be decoded");
    if (fresh->prints.empty()) return failed(msg::kAssetReaderError, "no frame could be decoded");

    const std::vector<std::int64_t> cuts = decideShotCuts(old->shots, ShotSettings{});
    const std::vector<Stretch> stretches = alignVersions(old->prints, fresh->prints);
    // The lengths are those of the frames decoded, not the probes' counts, which serve only the
    // progress.
    const auto oldLength = static_cast<std::int64_t>(old->prints.size());
    const auto newLength = static_cast<std::int64_t>(fresh->prints.size());
    const ChangeList list = changeListOf(stretches, cuts, oldLength, newLength);
    const std::uint32_t fps = FrameRateTable[job.rateRow].fps;
    const std::vector<ChangePoint> points = changePoints(list, fps);

    // One clock serves both the console's timecodes and the CSV's, so the two lists agree.
    const ExportInput clock = clockOf(job, newLength);
    auto timing = CutListTiming::make(clock);
    if (!timing) return failed(msg::kChangeListError, timing.error().detail);
    report.console = consoleLines(list, *timing, fps);
    // Only a remark: the files are still written when nothing changed.
    if (points.empty()) report.console += msg::kNoChange;
    if (job.cue) {
        // Sets the outcome itself and appends to the console lines made above.
        writeConformed(job, stretches, oldLength, newLength, *timing, report);
        return report;
    }

    // A job the request accepted holds its folder; one made otherwise pins it now.
    std::shared_ptr<const PinnedFolder> folder = job.destination;
    if (!folder) {
        auto pinned = PinnedFolder::open(job.folder);
        if (!pinned) {
            report.outcome = ScanOutcome::WriteFailed;
            report.console += std::string(msg::kMidiFileError) + pinned.error().detail + "\n";
            return report;
        }
        folder = std::move(*pinned);
    }
    const std::string midName = job.name + ".mid";
    const auto written = writeNewFile(*folder, midName, markerFile(job, points));
    if (!written) {
        report.outcome = ScanOutcome::WriteFailed;
        report.console += std::string(msg::kMidiFileError) + written.error().detail + "\n";
        return report;
    }
    // Notes which file the name holds right after the write, by device and inode. A link is looked
    // at itself, not followed. If this fails, the markers cannot be recognised later and are left
    // in place.
    struct stat ours {};
    const bool known = ::fstatat(folder->fd(), midName.c_str(), &ours, AT_SYMLINK_NOFOLLOW) == 0;
    // The markers without their change list would keep the name from a run again: taken back,
    // unless the name holds another file by now.
    auto takeBack = [&] {
        struct stat now {};
        // The file is unlinked only if the name still leads to the same device and inode;
        // otherwise the console says that it was left. Going through the folder's descriptor keeps
        // to the pinned folder even if its path has changed.
        const bool same = known && ::fstatat(folder->fd(), midName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                          now.st_dev == ours.st_dev && now.st_ino == ours.st_ino;
        const bool removed = same && ::unlinkat(folder->fd(), midName.c_str(), 0) == 0;
        report.console += formatted(removed ? msg::kConformMarkersRemoved : msg::kConformMarkersLeft,
                                    (folder->currentPath() / midName).c_str());
    };
    auto csv = changeListCsv(list, clock);
    if (!csv) {
        // Must come before takeBack, whose line it would otherwise wipe from the console.
        failed(msg::kChangeListError, csv.error().detail);
        takeBack();
        return report;
    }
    const std::string& text = *csv;
    const auto csvWritten = writeNewFile(*folder, job.name + ".csv",
                                         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!csvWritten) {
        report.outcome = ScanOutcome::WriteFailed;
        report.console += std::string(msg::kChangeListError) + csvWritten.error().detail + "\n";
        takeBack();
        return report;
    }
    report.console += msg::kCompareSuccess;
    report.outcome = ScanOutcome::Written;
    report.changePoints = static_cast<std::int32_t>(points.size());
    return report;
}

}  // namespace kestrin
