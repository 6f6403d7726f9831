/*
 * Builds two printable sheets, a spotting list from cues and hits and a cut sheet from the shots
 * of an export, and writes them to new files. Each builder makes a CutListTiming first, fills one
 * entry per cue or shot while collecting a picture time for it, then has the pictures decoded in
 * parallel. The finished content goes through a caller's SheetWriter, whose bytes are written out.
 * An error at any of these stages is passed on in place of the file, while a picture that does not
 * decode only leaves its entry without one.
 */
#include "controller/sheet_report.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <span>
#include <thread>

#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "export/cut_list_timing.h"
#include "export/marker_names.h"
#include "markerfile/exclusive_file.h"
#include "report/formatted.h"
#include "scan/thumbnail.h"
#include "timecode/duration_text.h"

namespace kestrin {
namespace {

// Twice the printed size, so that the picture stays sharp on paper.
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 144;

// The frame presented at `time` (the video's units from its first frame), small; none where it
// does not decode.
std::shared_ptr<const Picture> pictureAt(const Job& job, std::int64_t time) {
    const VideoTiming& video = job.scan.video;
    // MediaTime needs a positive time scale to mean anything, so such a job gets sheets without
    // pictures, not an error.
    if (video.timeScale <= 0 || job.scan.videoFile.empty()) return nullptr;
    auto picture = decodeThumbnail(job.scan.videoFile, MediaTime{time, video.timeScale}, kPictureWidth, kPictureHeight);
    if (!picture) return nullptr;
    return std::make_shared<const Picture>(std::move(*picture));
}

// Each entry's picture at its time, decoded a few at a time: every one seeks and decodes from
// the key frame before it.
void addPictures(const Job& job, std::vector<SheetEntry>& entries, const std::vector<std::int64_t>& times) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
    // thread, and caps large machines at four.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands out each index once, so no two threads write the same entry and no lock
        // is needed. `times` is read by the same index and must be at least as long as `entries`.
        for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) entries[i].picture = pictureAt(job, times[i]);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: three entries with four threads
    // allowed start two more, for three in all.
    for (unsigned t = 1; t < threads && t < entries.size(); ++t) pool.emplace_back(work);
    work();
    // The workers hold references to this function's locals, so all must have ended before it
    // returns.
    for (std::thread& t : pool) t.join();
}

// `counted` entries, `measured` the frames they last together.
std::vector<SheetFact> titleBlock(const Job& job, const CutListTiming& timing, const std::string& date,
                                  const char* counted, std::size_t count, const char* measured, std::int64_t frames) {
    // rateRow indexes the rate table directly and must be a valid row by now.
    return {
        {"Video", job.scan.videoFile.filename().string()},
        {"Session start", labelText(job.sessionStart, timing.dropFrame())},
        {"Rate", std::string(FrameRateTable[job.rateRow].label) + " fps"},
        {"Date", date},
        {counted, std::to_string(count)},
        {measured, durationText(frames, timing.rate())},
    };
}

}  // namespace

std::string sheetDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

Result<SheetContent> spottingListOf(const Job& job, const Spotting& spotting, const std::string& date,
                                    const FrameTime& timeOf) {
    auto timing = CutListTiming::make(exportInputOf(job, {}));
    if (!timing) return timing.error();
    // A frame counted from the scan start, as hits and cues count them, in time and on the timecode.
    const std::int64_t start = job.scan.distanceFromVideoToStart;
    // Without timeOf, frames are taken as evenly spaced: with start 100 and a factor of 2, frame
    // 20 is at time 240.
    auto timeAt = [&](std::int64_t frame) {
        return timeOf ? timeOf(frame) : (start + frame) * job.scan.video.codecFrameFactor;
    };
    auto onTimecode = [&](std::int64_t frame) { return timecodeFrameOf(job, Cut{frame, timeAt(frame)}); };
    auto session = [&](std::int64_t frame) { return timing->sessionText(onTimecode(frame)); };
    SheetContent sheet;
    sheet.heading = "Spotting List";
    sheet.numberHeading = "Cue";
    std::vector<std::int64_t> pictureTimes;
    std::int64_t music = 0;
    for (const Cue& cue : spotting.cues()) {
        SheetEntry e;
        e.number = cueNumber(spotting.reel(), cue.sequence);
        e.in = session(cue.in);
        // A cue with no out keeps its out and length texts empty and adds nothing to the music
        // total.
        if (cue.out) {
            e.out = session(*cue.out);
            // Measured between timecode frames, not as cue.out - cue.in, so that the length agrees
            // with the in and out printed beside it.
            e.length = durationText(onTimecode(*cue.out) - onTimecode(cue.in), timing->rate());
            music += onTimecode(*cue.out) - onTimecode(cue.in);
        }
        e.title = cue.title;
        e.notes = cue.notes;
        for (const SpotHit& hit : spotting.hits()) {
            // Both ends count, so a hit on a frame where one cue ends and the next begins is
            // listed under both. A cue without an out takes every hit from its in onward.
            if (hit.frame >= cue.in && (!cue.out || hit.frame <= *cue.out)) e.hits.push_back({session(hit.frame), hit.name});
        }
        // Pushed once per entry and in the same order, since addPictures pairs the two lists by
        // index.
        pictureTimes.push_back(timeAt(cue.in));
        sheet.entries.push_back(std::move(e));
    }
    // Comes after the loop because the music total is complete only now.
    sheet.facts = titleBlock(job, *timing, date, "Cues", spotting.cues().size(), "Music", music);
    addPictures(job, sheet.entries, pictureTimes);
    return sheet;
}

Result<SheetContent> cutSheetOf(const Job& job, const ExportInput& input, const std::string& date) {
    auto timing = CutListTiming::make(input);
    if (!timing) return timing.error();
    // Placed by time, the video's own frame of each marker is the one decoded.
    std::map<std::int64_t, std::int64_t> decoded;
    // Stops at the shorter list, so markers beyond the decoded frames get no mapping. With two
    // markers on one videoFrame, emplace keeps the first.
    for (std::size_t i = 0; i < input.decodedFrames.size() && i < input.markers.size(); ++i) {
        decoded.emplace(input.markers[i].videoFrame, input.decodedFrames[i]);
    }
    SheetContent sheet;
    sheet.heading = "Cut Sheet";
    sheet.numberHeading = "Shot";
    const auto& shots = timing->shots();
    // From the first shot's in to the last one's out; the empty check also keeps front() and
    // back() off an empty list.
    const std::int64_t scanned = shots.empty() ? 0 : shots.back().out - shots.front().in;
    sheet.facts = titleBlock(job, *timing, date, "Shots", shots.size(), "Length", scanned);
    std::size_t number = 0;
    std::vector<std::int64_t> pictureTimes;
    for (const Shot& shot : timing->shots()) {
        SheetEntry e;
        e.number = std::to_string(++number);
        e.in = timing->sessionText(shot.in);
        e.out = timing->sessionText(shot.out);
        e.length = durationText(shot.out - shot.in, timing->rate());
        if (shot.blend > 0) e.title = transitionMarkerName(shot.join, shot.blend);
        const auto own = decoded.find(shot.in);
        // A shot start with no mapped marker falls back on its own frame number. With a factor of
        // 2, a shot at 100 whose marker was decoded from frame 98 gets its picture at 196,
        // otherwise at 200.
        pictureTimes.push_back((own != decoded.end() ? own->second : shot.in) * job.scan.video.codecFrameFactor);
        sheet.entries.push_back(std::move(e));
    }
    addPictures(job, sheet.entries, pictureTimes);
    return sheet;
}

namespace {

Result<std::string> drawn(const Result<SheetContent>& content, const SheetWriter& writer) {
    // The content's error goes first, so a sheet that could not be built reports its own cause
    // even when there is no writer either.
    if (!content) return content.error();
    if (!writer) return Error{ErrorKind::Unsupported, msg::kNoSheetWriter};
    return writer(*content);
}

// The span only borrows the string's bytes, so the string has to outlive the write; both callers
// keep it in a local until then.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

Status writeSpottingList(const Job& job, const Spotting& spotting, const std::filesystem::path& file,
                         const SheetWriter& writer, const std::string& date, const FrameTime& timeOf) {
    auto pdf = drawn(spottingListOf(job, spotting, date, timeOf), writer);
    if (!pdf) return pdf.error();
    return writeNewFile(file, bytesOf(*pdf));
}

ExportFile writeCutSheet(const Job& job, const PinnedFolder& folder, const ExportInput& input, const SheetWriter& writer,
                         StatusText& status) {
    const std::string name = input.markerFileName + kSheetEnding;
    auto pdf = drawn(cutSheetOf(job, input, sheetDate()), writer);
    // A drawing error becomes the write's status, so no file is attempted and both kinds of
    // failure take the same path into the status text and the returned ExportFile.
    const Status written = pdf ? writeNewFile(folder, name, bytesOf(*pdf)) : Status(pdf.error());
    ExportFile file{folder.currentPath() / name, written};
    if (written) {
        status.append(formatted(msg::kExportWritten, msg::kSheetExportName, file.path.string().c_str()));
    } else {
        status.append(formatted(msg::kExportNotWritten, msg::kSheetExportName, written.error().detail.c_str()));
    }
    return file;
}

}  // namespace kestrin
