/*
 * Fits a tempo map to a run's markers, writes it as a MIDI file and reports how closely the
 * markers land on its beats. writeTempoReport gets the map from tempoMapOfRun, has buildTempoFile
 * make the bytes, and after a successful write fills input.barBeats, so exports that show bar and
 * beat must come after it. Both functions dereference job.exports.tempo, so the job must hold a
 * tempo choice.
 */
#include "controller/tempo_report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "controller/messages.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/tempo_file_writer.h"
#include "tempo/session_clock.h"
#include "report/formatted.h"

namespace kestrin {
namespace {

const char* unitToken(BeatUnit unit) {
    for (const auto& row : kBeatUnits) {
        if (row.unit == unit) return row.token;
    }
    return "";
}

// Reads the map's first segment and first downbeat, so the map must not be empty; writeTempoReport
// turns away one without segments beforehand.
void reportTempos(const TempoFile& file, const TempoMap& map, const TempoChoice& choice, StatusText& status) {
    const double fps = framesPerSecond(map.rateRow);
    for (const TempoChange& t : file.tempos) {
        // A fitted bar is told by its place in seconds and its meter, and moves on before a
        // section is looked up for it.
        if (t.fitted) {
            status.append(formatted(msg::kTempoFittedBar, secondsAtTick(file.tempos, t.tick), t.meter.beats, t.meter.unit,
                                 static_cast<long long>(t.microsPerQuarter)));
            continue;
        }
        const TempoSection& section = choice.sections[t.section];
        // A minute is 60e6 microseconds, and quartersPerBeat converts the beat unit to the file's
        // quarters. At 130 quarter beats a minute the exact value is 461538.46; stored as 461538,
        // it plays at about 130.0001, which is `written`.
        const double exact = 60e6 / (section.bpm * quartersPerBeat(choice.search.unit));
        const double written = 60e6 / (static_cast<double>(t.microsPerQuarter) * quartersPerBeat(choice.search.unit));
        status.append(formatted(msg::kTempoSection, section.firstHit + 1, section.bpm, unitToken(choice.search.unit),
                             t.meter.beats, t.meter.unit, static_cast<long long>(t.microsPerQuarter), exact, written));
    }
    // The fitted bar the session start cuts is the file's bar 1; the finder numbers it back from
    // bar 1 at the downbeat.
    const TempoSegment& first = map.segments.front();
    // Grid bar b is file bar b - firstBar + 1, so the downbeat's bar 1 becomes 2 - firstBar: with
    // firstBar at 0 it is the file's bar 2.
    const long long fileBar = first.fitted ? 2 - first.grid.firstBar : 1;
    status.append(formatted(msg::kTempoDownbeat, map.downbeats.front() / fps, fileBar));
}

}  // namespace

std::string barBeatText(const BarBeatTick& where) {
    // The tick is padded to three digits: bar 12, beat 3, tick 45 reads "12|3|045".
    return formatted("%lld|%d|%03d", static_cast<long long>(where.bar), where.beat, where.tick);
}

TempoMap tempoMapOfRun(const Job& job, const ExportInput& input) {
    // A copy, because the marker numbers in it are rewritten below while the job's own choice must
    // keep counting all markers.
    TempoChoice choice = *job.exports.tempo;
    choice.search.rateRow = job.rateRow;
    choice.search.scanStartFrame = input.sessionToVideo + input.scanStart;
    // The tempo was picked over the cuts: hits and cue points spotted beside them are placed on
    // it, never fitted, so the file holds the tempo the panel showed. The choice's marker numbers
    // then count the fitted markers alone.
    std::vector<std::int64_t> frames;
    // Maps a marker's number to its number among the fitted ones, with SIZE_MAX for a spotted one.
    // For cut, hit, cut, cut it holds 0, SIZE_MAX, 1, 2, so marker 3 becomes hit 2.
    std::vector<std::size_t> fitted(input.markers.size(), SIZE_MAX);
    for (std::size_t i = 0; i < input.markers.size(); ++i) {
        if (isSpotted(input.markers[i].kind)) continue;
        fitted[i] = frames.size();
        frames.push_back(input.sessionToVideo + input.markers[i].videoFrame);
    }
    // A number beyond the markers passes through unchanged and so stays out of range for the
    // shorter list too.
    const auto renumbered = [&](std::size_t i) { return i < fitted.size() ? fitted[i] : i; };
    for (std::size_t& i : choice.important) i = renumbered(i);
    for (TempoSection& section : choice.sections) section.firstHit = renumbered(section.firstHit);
    choice.search.downbeatHit = renumbered(choice.search.downbeatHit);
    const std::vector<Hit> hits = hitsOf(frames, choice);
    return tempoMapOf(hits, choice.search, choice.sections);
}

ExportFile writeTempoReport(const Job& job, const PinnedFolder& folder, ExportInput& input,
                      std::span<const std::int64_t> markerTicks, std::span<const std::string> texts, StatusText& status) {
    const TempoChoice& choice = *job.exports.tempo;
    const std::string name = input.markerFileName + kTempoFileEnding;
    ExportFile outcome{folder.currentPath() / name, {}};
    auto notWritten = [&](const Error& why) {
        status.append(formatted(msg::kExportNotWritten, msg::kTempoFormatName, why.detail.c_str()));
        outcome.written = why;
        return outcome;
    };
    // Checked against the job's own numbering before the map is built; the message counts from
    // one, so index 7 among 5 markers is told as 8.
    if (choice.search.downbeat == DownbeatRule::OnHit && choice.search.downbeatHit >= input.markers.size()) {
        return notWritten(Error{ErrorKind::InvalidInput,
                                formatted(msg::kTempoNoSuchDownbeat, choice.search.downbeatHit + 1, input.markers.size())});
    }
    const TempoMap map = tempoMapOfRun(job, input);
    if (map.segments.empty()) {
        return notWritten(Error{ErrorKind::InvalidInput, msg::kTempoSectionsMisfit});
    }
    const TempoFile file = buildTempoFile(map, FrameRateTable[job.rateRow], markerTicks, texts);
    const Status written = writeNewFile(folder, name, file.bytes);
    if (!written) {
        return notWritten(written.error());
    }
    status.append(formatted(msg::kExportWritten, msg::kTempoFormatName, (folder.currentPath() / name).string().c_str()));
    reportTempos(file, map, choice, status);
    std::size_t within = 0;
    // Filled afresh with one text per marker in marker order, spotted ones included, so the index
    // in barBeats is the marker's index. A run that fails earlier leaves the old contents alone.
    input.barBeats.clear();
    for (std::size_t i = 0; i < input.markers.size(); ++i) {
        const HitPlace place = map.place(static_cast<double>(input.sessionToVideo + input.markers[i].videoFrame));
        within += place.within ? 1 : 0;
        input.barBeats.push_back(barBeatText(place.where));
        // `choice` here is the job's unrenumbered one, so its important numbers can be compared
        // with i directly.
        const bool important = std::find(choice.important.begin(), choice.important.end(), i) != choice.important.end();
        if (important) status.append(formatted(msg::kTempoImportantHit, i + 1, input.barBeats.back().c_str(), place.framesOff));
    }
    status.append(formatted(msg::kTempoWithin, within, input.markers.size(), map.toleranceFrames));
    return outcome;
}

}  // namespace kestrin
