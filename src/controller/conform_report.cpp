/*
 * Re-times the job's MIDI file to the new version, tells on the console what that did, and writes
 * the result. writeConformed builds a picture clock from the job, passes it with the stretches to
 * conformMidi, and reports the notes cut, the bars broken and the totals before it writes. The job
 * must hold a MIDI file, and the text is appended to what the report has already. offsetNote adds
 * a remark only; the timing does not depend on it.
 */
#include "controller/conform_report.h"

#include <cmath>
#include <cstdio>

#include "conform/midi_conform.h"
#include "controller/messages.h"
#include "markerfile/exclusive_file.h"
#include "report/formatted.h"

namespace kestrin {
namespace {

// A cue whose SMPTE offset names another start than the session's is told so: it is taken on
// the session clock all the same, as the marker files are, whose offset is always 00:57:00:02.
std::string offsetNote(const MidiFile& cue, const Timecode& session) {
    // The first well-formed SMPTE offset at tick 0 settles the answer, whichever track it is in.
    // Leaving a track at its first later event relies on the events being in tick order.
    for (const MidiTrack& track : cue.tracks) {
        for (const MidiEvent& e : track.events) {
            if (e.tick != 0) break;
            if (!e.isMeta(0x54) || e.data.size() != 5) continue;
            // The MIDI standard puts the frame rate in the bits above the hour, so they are masked
            // off: 0x61 is hour 1. The fifth byte, a fraction of a frame, is not compared.
            const int h = e.data[0] & 0x1F, m = e.data[1], s = e.data[2], f = e.data[3];
            if ((h == session.hour() && m == session.minute() && s == session.second() && f == session.frame()) ||
                (h == 0 && m == 57 && s == 0 && f == 2)) {
                return "";
            }
            return formatted(msg::kCueOffsetElsewhere, h, m, s, f, session.hour(), session.minute(), session.second(), session.frame());
        }
    }
    return "";
}

}  // namespace

void writeConformed(const CompareJob& job, std::span<const Stretch> stretches, std::int64_t oldLength, std::int64_t newLength,
                    const CutListTiming& clock, CompareReport& report) {
    using ll = long long;
    const FrameRate& rate = FrameRateTable[job.rateRow];
    PictureClock picture;
    // The session clock of the marker file: a frame of the timecode is rateDen / rateNum seconds.
    picture.frameSeconds = static_cast<double>(rate.rateDen) / static_cast<double>(rate.rateNum);
    // At 25/1 a frame is 0.04 seconds, so a distance of 50 frames puts the video start at 2
    // seconds.
    picture.videoStart = static_cast<double>(job.distanceFromSessionToVideo) * picture.frameSeconds;
    picture.oldLength = oldLength;
    picture.newLength = newLength;
    picture.fps = rate.fps;
    const MidiConform conformed = conformMidi(*job.cue, stretches, picture, {.dropRemoved = job.dropRemoved});

    report.console += offsetNote(*job.cue, job.sessionStart);
    // Positions may fall between frames or before the first: 47.9 is shown as frame 47, and -0.5
    // as frame 0.
    auto at = [&](double frame) { return clock.sessionText(static_cast<std::int64_t>(std::floor(std::max(0.0, frame)))); };
    // Channels count from 0 in the data and are shown from 1, as musicians number them.
    for (const CutNote& cut : conformed.cuts) {
        report.console += formatted(msg::kNoteCut, at(static_cast<double>(cut.cutFrame)).c_str(), cut.channel + 1, int{cut.key},
                                 at(cut.newFrame).c_str());
    }
    for (const BrokenBar& bar : conformed.bars) {
        report.console += formatted(msg::kBarBroken, at(bar.newFrame).c_str(), bar.beats, int{bar.numerator});
    }
    report.console += formatted(msg::kConformedEvents, ll(conformed.kept), ll(conformed.moved), ll(conformed.removed),
                             job.dropRemoved ? msg::kRemovedDropped : msg::kRemovedKept, ll(conformed.cuts.size()));
    report.console += formatted(msg::kLargestTimingChange, conformed.largestTimingChange);
    report.console += formatted(msg::kConformMarkers, ll(conformed.markers));

    // The bytes are made before the folder is touched, so a failure here leaves no file behind.
    auto bytes = writeMidiFile(conformed.file);
    if (!bytes) {
        report.outcome = ScanOutcome::Failed;
        report.console += std::string(msg::kConformError) + bytes.error().detail + "\n";
        return;
    }
    std::shared_ptr<const PinnedFolder> folder = job.destination;
    // An accepted job brings its folder pinned; one without it has the folder opened here.
    if (!folder) {
        auto pinned = PinnedFolder::open(job.folder);
        if (!pinned) {
            report.outcome = ScanOutcome::WriteFailed;
            report.console += std::string(msg::kMidiFileError) + pinned.error().detail + "\n";
            return;
        }
        folder = std::move(*pinned);
    }
    const auto written = writeNewFile(*folder, job.name + ".mid", *bytes);
    if (!written) {
        report.outcome = ScanOutcome::WriteFailed;
        report.console += std::string(msg::kMidiFileError) + written.error().detail + "\n";
        return;
    }
    report.console += msg::kConformSuccess;
    report.outcome = ScanOutcome::Written;
    report.changePoints = static_cast<std::int32_t>(conformed.markers);
}

}  // namespace kestrin
