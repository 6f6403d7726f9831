/*
 * Reads a cut list back from CSV, turns each marker's tick into a frame counted from the session
 * start, and prints the tempos whose grid the markers fall on, section by section. The arguments
 * are parsed first, then the list is read, then the rate is settled, because ticks cannot become
 * frames without a rate. The search itself is findSectionTempos; the code here prepares its terms
 * and lays out its answer. Results go to standard output and errors to standard error.
 */
#include "cli/tempo_command.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli/tempo_options.h"
#include "controller/tempo_report.h"
#include "tempo/session_clock.h"
#include "timecode/frame_rate.h"

namespace kestrin::cli {
namespace {

// One record of RFC 4180 text from `at`, which it moves past the record's line end.
std::vector<std::string> csvRecord(const std::string& text, std::size_t& at) {
    // One field is there from the start, so a blank line comes back as a single empty string,
    // which readCutList skips.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (at < text.size()) {
        const char c = text[at++];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character: "a ""b""" is read as a
            // "b".
            if (c == '"' && at < text.size() && text[at] == '"') {
                fields.back() += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Commas and line ends inside quotes land here and stay part of the field.
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so CRLF and LF end a record alike.
            fields.back() += c;
        }
    }
    return fields;
}

// One row of the cut list. The video frame and the seconds serve to find the rate; the tick gives
// the frame that the search works with.
struct Marker {
    std::string kind;
    std::int64_t videoFrame = 0;
    double seconds = 0.0;  // from the video start
    std::int64_t tick = 0; // of the marker file: 19200 a second from the session start
};

// Returns the markers in file order, at least one, or nothing with `error` set.
std::optional<std::vector<Marker>> readCutList(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::size_t at = 0;
    const auto header = csvRecord(text, at);
    // Columns are found by their header names, so their order does not matter and extra ones are
    // ignored.
    auto column = [&](const char* name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name) return i;
        }
        return std::nullopt;
    };
    const auto kind = column("Kind"), frame = column("Video frame"), seconds = column("Seconds from video start"),
               tick = column("Marker tick");
    if (!kind || !frame || !seconds || !tick) {
        error = path + " is not a cut list Kestrin wrote: it lacks the Kind, Video frame, Seconds from video start "
                       "or Marker tick column";
        return std::nullopt;
    }
    std::vector<Marker> markers;
    while (at < text.size()) {
        const auto record = csvRecord(text, at);
        if (record.size() == 1 && record[0].empty()) continue;
        // Every column index is below header.size(), so this check keeps the lookups below inside
        // the record. The number in the message counts markers from 1, without the header or blank
        // lines.
        if (record.size() < header.size()) {
            error = path + ": record " + std::to_string(markers.size() + 1) + " is short";
            return std::nullopt;
        }
        try {
            // stoll and stod throw when the text does not begin with a number and when the number
            // is out of range; both end in the message below.
            markers.push_back({record[*kind], std::stoll(record[*frame]), std::stod(record[*seconds]), std::stoll(record[*tick])});
        } catch (const std::exception&) {
            error = path + ": record " + std::to_string(markers.size() + 1) + " holds no number where one belongs";
            return std::nullopt;
        }
    }
    if (markers.empty()) {
        error = path + " holds no markers";
        return std::nullopt;
    }
    return markers;
}

// The rate whose frame length the cut list's frames and seconds give; 29.97 and its drop-frame
// labels time frames alike, so either will do.
std::optional<std::size_t> rateOfCutList(const std::vector<Marker>& markers) {
    // Starts from the last marker, since the rates drift further apart the later the frame.
    for (auto m = markers.rbegin(); m != markers.rend(); ++m) {
        // Frame 0 lies at 0 seconds at every rate and would match the first row. By frame 100, 30
        // fps gives 3.33333 s and 29.97 gives 3.33667 s, a gap far wider than the 0.00001 s
        // allowed below.
        if (m->videoFrame < 100) continue;
        for (std::size_t row = 0; row < FrameRateTable.size(); ++row) {
            if (std::abs(secondsOfFrame(static_cast<double>(m->videoFrame), row) - m->seconds) < 1e-5) return row;
        }
    }
    return std::nullopt;
}

void printFit(const TempoFit& fit, std::size_t rank, double fps) {
    // A figure the fit does not have is shown as a dash, padded to the same five columns as a
    // number.
    auto figure = [](const std::optional<double>& v) {
        char text[16];
        if (!v) return std::string("    -");
        std::snprintf(text, sizeof text, "%5.2f", *v);
        return std::string(text);
    };
    std::printf("%4zu  %8.2f   %s   %s   %s   %4zu of %-4zu %12.6f\n", rank, fit.bpm, figure(fit.importantMean).c_str(),
                figure(fit.importantMax).c_str(), figure(fit.otherMean).c_str(), fit.within, fit.places.size(),
                fit.grid.downbeat / fps);
}

}  // namespace

// The --rate line is padded by hand to the 22 columns that tempoUsageText gives its own options.
std::string tempoCommandUsageText() {
    return "usage: kestrin-cli tempo CUTS.csv [--rate RATE] [options]\n"
           "\n"
           "Lists the tempos at which the markers of a cut list that kestrin-cli wrote (--also csv)\n"
           "fall on the beat, best first, each with the frames by which the important markers miss\n"
           "a line of the grid (mean and largest), the others (mean), how many land within the\n"
           "tolerance and where bar 1 beat 1 falls; then every marker's bar|beat|tick at the best.\n"
           "Write the chosen tempo with a run's --write-tempo.\n"
           "\n"
           "  --rate RATE         the session's rate (default: the one the cut list's times give)\n" +
           tempoUsageText(TempoOptionUse::Search);
}

// Returns 0 after the help or a printed result, 1 when the list cannot be read or gives no rate,
// and 2 for wrong arguments.
int tempoCommand(const std::vector<std::string>& args) {
    TempoOptions options;
    std::optional<std::size_t> rateRow;
    std::vector<std::string> files;
    auto usageError = [](const std::string& why) {
        std::fprintf(stderr, "kestrin-cli tempo: %s\n\n%s", why.c_str(), tempoCommandUsageText().c_str());
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(tempoCommandUsageText().c_str(), stdout);
            return 0;
        }
        std::string error;
        // A tempo option with a wrong value also counts as taken, so `error` has to be looked at
        // before going on. The call moves i onto the value when that is a word of its own.
        if (takeTempoOption(args, i, TempoOptionUse::Search, options, error)) {
            if (!error.empty()) return usageError(error);
            continue;
        }
        if (a == "--rate" || a.rfind("--rate=", 0) == 0) {
            const std::string value = a == "--rate" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            for (std::size_t r = 0; r < FrameRateTable.size(); ++r) {
                if (value == FrameRateTable[r].token) rateRow = r;
            }
            if (!rateRow) return usageError("--rate takes 30, 29.97, 29.97df, 25, 24 or 23.976, not " + value);
            continue;
        }
        if (a.rfind("--", 0) == 0) return usageError("unknown option " + a);
        files.push_back(a);
    }
    if (files.size() != 1) return usageError("give one cut list");

    std::string error;
    const auto markers = readCutList(files[0], error);
    if (!markers) {
        std::fprintf(stderr, "kestrin-cli tempo: %s\n", error.c_str());
        return 1;
    }
    // A rate given with --rate wins; the list's times are consulted only without one.
    if (!rateRow) rateRow = rateOfCutList(*markers);
    if (!rateRow) {
        std::fprintf(stderr, "kestrin-cli tempo: the cut list's times give no rate; give --rate\n");
        return 1;
    }
    TempoSearch& search = options.choice.search;
    search.rateRow = *rateRow;
    // setSplit accepts only rising numbers, so the last split is the largest and checking it
    // covers them all. Both indices count from 0, so the list's size is the first one out of
    // range.
    const std::size_t lastSplit = options.splits.empty() ? 0 : options.splits.back();
    if ((search.downbeat == DownbeatRule::OnHit && search.downbeatHit >= markers->size()) || lastSplit >= markers->size()) {
        std::fprintf(stderr, "kestrin-cli tempo: %s names a marker past the last, %zu\n",
                     lastSplit >= markers->size() ? "--split" : "--downbeat", markers->size());
        return 2;
    }
    const FrameRate& rate = FrameRateTable[*rateRow];
    // At 25 fps a frame is 19200 / 25 = 768 ticks.
    const double ticksPerFrame = 19200.0 * static_cast<double>(rate.rateDen) / static_cast<double>(rate.rateNum);
    std::vector<std::int64_t> frames;
    for (const Marker& m : *markers) {
        // At 30000/1001 fps a frame is 640.64 ticks, so whole ticks seldom divide evenly; rounding
        // gives the frame back, as tick 641 becomes frame 1.
        frames.push_back(std::llround(static_cast<double>(m.tick) / ticksPerFrame));
        // The scan starts at the "scan start" marker, or at a "video start" that opens the list; a
        // "scan start" further on replaces the latter. The size is 1 at the first marker because
        // its frame has just been added.
        if (m.kind == "scan start" || (m.kind == "video start" && frames.size() == 1)) search.scanStartFrame = frames.back();
    }
    // `search` refers into options.choice, so the rate and scan start set above are part of what
    // is passed here. The printing below reads hits and markers with one index, so the two must
    // stay in step.
    const std::vector<Hit> hits = hitsOf(frames, options.choice);
    const double fps = framesPerSecond(*rateRow);
    const auto sections = findSectionTempos(hits, search, options.splits);

    std::printf("%zu markers at %s fps, %.2f-%.2f BPM in steps of %g, beats of %s notes, %d/%d, landing on %s,"
                " tolerance %.2f frame\n",
                hits.size(), rate.label, search.lowBpm, search.highBpm, search.step,
                kBeatUnits[static_cast<std::size_t>(search.unit)].token, search.meter.beats, search.meter.unit,
                kLandings[static_cast<std::size_t>(search.landing)].token, search.toleranceFrames);
    std::size_t first = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // A section ends just before the next split. With 20 markers and --split 14 the split is
        // index 13, so the sections are markers 1 to 13 and 14 to 20.
        const std::size_t end = s < options.splits.size() ? options.splits[s] : hits.size();
        std::printf("\nSection %zu, markers %zu to %zu%s\n", s + 1, first + 1, end,
                    s > 0 ? ", bar 1 beat 1 on its first marker" : "");
        std::printf("rank       BPM   imp. mean   max   others   within      downbeat s\n");
        for (std::size_t r = 0; r < sections[s].size(); ++r) printFit(sections[s][r], r + 1, fps);
        if (!sections[s].empty()) {
            const TempoFit& best = sections[s].front();
            std::printf("\nAt %.2f BPM:\nmarker  kind          bar|beat|tick   frames off\n", best.bpm);
            for (std::size_t i = 0; i < best.places.size(); ++i) {
                // Places count from the section's start, markers and hits from the list's.
                const std::size_t n = first + i;
                std::printf("%5zu%s  %-12s  %-14s  %5.2f%s\n", n + 1, hits[n].important ? "*" : " ",
                            (*markers)[n].kind.c_str(), barBeatText(best.places[i].where).c_str(),
                            best.places[i].framesOff, best.places[i].within ? "" : "  (outside the tolerance)");
            }
        }
        first = end;
    }
    // A section without any fit still counts as a result; only an answer with no sections gives
    // status 1.
    return sections.empty() ? 1 : 0;
}

}  // namespace kestrin::cli
