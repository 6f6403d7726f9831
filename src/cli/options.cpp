/*
 * Defines the options of a scan, builds the usage text from them and turns the command line into a
 * Parsed result. scanOptions makes one table whose functions write straight into an Options
 * object; parseArguments runs the parser over it, while usageText only prints it. Rules that
 * involve several words, such as a missing video or folder, are checked after the parser has
 * finished, and the list of videos is filled in last. markerNameFor later applies a name template
 * to a single video.
 */
#include "cli/options.h"

#include <filesystem>

#include "cli/common_options.h"
#include "cli/option_table.h"
#include "scan/shot_detector.h"

namespace kestrin::cli {
namespace {

// Joins the mode tokens with a separate joint before the last one: three tokens A, B and C with ",
// " and " or " give "A, B or C". The help passes "|" for both.
std::string modeTokens(const char* between, const char* beforeLast) {
    std::string out;
    for (std::size_t i = 0; i < kScanModes.size(); ++i) {
        if (i > 0) out += i + 1 == kScanModes.size() ? beforeLast : between;
        out += kScanModes[i].token;
    }
    return out;
}

// Anything but one to three digits becomes 0 and fails the range test with the real zeros. The
// length limit also keeps std::stoul from throwing on a huge number. "064" is taken as 64, "65" is
// refused.
std::string takeJobs(Options& o, const std::string& value) {
    const bool digits = !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
    const unsigned n = digits ? static_cast<unsigned>(std::stoul(value)) : 0;
    if (n < 1 || n > kMostJobs) return "--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not " + value;
    o.jobs = n;
    return {};
}

// Walks the list comma by comma. For "csv,edl" the pieces start at 0 and 4, then from becomes 8,
// past the size of 7, and the loop ends. The test is <= so that an empty last piece is still
// looked at: "csv," and an empty value are both refused. Formats before a wrong one stay set, but
// the returned mistake stops the parsing.
std::string takeExports(Options& o, const std::string& value) {
    for (std::size_t from = 0; from <= value.size();) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string format = value.substr(from, comma - from);
        if (format == "csv") o.also.csv = true;
        else if (format == "edl") o.also.edl = true;
        else if (format == "otio") o.also.otio = true;
        else if (format == "sheet") o.also.sheet = true;
        else return "--also takes csv, edl, otio and sheet, separated by commas, not " + value;
        from = comma + 1;
    }
    return {};
}

// The options of a scan, taken into `o`.
OptionTable scanOptions(Options& o) {
    // The functions hold `o` by reference, so the table must not be used after `o` is gone. The
    // order of the entries is the order of the help.
    OptionTable table = {
        textOption("--folder", "DIR", "folder that receives the marker files", [&o](const std::string& v) { o.folder = v; }),
        textOption("--name", "NAME",
                   "marker file name, \".mid\" added; {stem} stands for the video's\n"
                   "file name without its extension (default {stem})",
                   [&o](const std::string& v) { o.nameTemplate = v; }),
        rateOption(o.rateRow, "frame rate (default: the one the video states)"),
        timecodeOption("--session", "session start (default 00:00:00:00)", [&o](const std::string& v) { o.session = v; }),
        videoStartOption(o.videoStart, o.videoStartFromFile,
                         "timecode of the video's first frame (default 00:00:00:00);\n"
                         "\"file\": the timecode the video carries;\n"
                         "\"burnt-in\": the timecode window burnt into its picture",
                         &o.videoStartBurntIn),
        timecodeOption("--start", "scan start (default: the video start)", [&o](const std::string& v) { o.start = v; }),
        timecodeOption("--end", "scan end (default: video start plus the video's length)",
                       [&o](const std::string& v) { o.end = v; }),
        {"--mode", "", modeTokens("|", "|"), "compare frames (default), seek keyframes or detect shots",
         [&o](const std::string& value) {
             const auto mode = scanModeForToken(value);
             // Returning here leaves o.mode at its earlier value.
             if (!mode) return "--mode takes " + modeTokens(", ", " or ");
             o.mode = *mode;
             return std::string();
         }},
        // Judged by the run request, as the window's field is.
        textOption("--sensitivity", "N",
                   "threshold of the frame comparison (default 10) or of the shot\n"
                   "detection (default 12)",
                   [&o](const std::string& v) { o.sensitivity = v; }),
        textOption("--ignore", "X,Y,W,H", "detect shots: leave this part of the picture out, in percent",
                   [&o](const std::string& v) { o.ignore = v; }),
        {"--min-shot", "", "N", "detect shots: frames a shot lasts at least (default " + std::to_string(ShotSettings{}.minShotFrames) + ")",
         [&o](const std::string& value) {
             // With at most three digits std::stoi can't throw, and the || below skips it when the
             // digits test fails. "0" and "000" pass the digits test and are refused by the < 1.
             const bool digits = !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
             if (!digits || std::stoi(value) < 1) return "--min-shot takes a number of frames from 1 to 999, not " + value;
             o.minShot = std::stoi(value);
             return std::string();
         }},
        {"--transitions", "", "",
         "detect shots: also mark each dissolve and fade, named such as\n"
         "\"Dissolve 12f\", on its first frame",
         [&o](const std::string&) {
             o.transitions = true;
             return std::string();
         }},
        {"--also", "", "csv,edl,otio,sheet",
         "also write these beside the marker file, of the same cuts;\n"
         "sheet: a PDF cut sheet with a picture of every shot",
         [&o](const std::string& v) { return takeExports(o, v); }},
        markerNamesOption(o.markerNames, "what each marker says (default x)"),
        {"--signal", "", "FILE.csv",
         "also write the scan's per-frame signal there, to plot it and\n"
         "pick a sensitivity; {stem} as in --name",
         [&o](const std::string& value) {
             // "--signal=" arrives here with an empty value. An empty template means no signal
             // file, so without this test the option would be dropped without a word.
             if (value.empty()) return std::string("--signal needs a file name");
             o.signalTemplate = value;
             return std::string();
         }},
        {"--jobs", "", "N", "videos run at once (default 1, at most " + std::to_string(kMostJobs) + ")",
         [&o](const std::string& v) { return takeJobs(o, v); }},
        {"--json", "", "",
         "one JSON object per video at the end on standard output;\n"
         "the console's messages go to standard error",
         [&o](const std::string&) {
             o.json = true;
             return std::string();
         }},
        {"--verbose", "", "", "diagnostic lines on standard error",
         [&o](const std::string&) {
             o.verbose = true;
             return std::string();
         }},
        helpOption("print this text and exit"),
        versionOption("print the version and exit"),
    };
    // The tempo file's terms, before --help and --version.
    const OptionTable tempo = tempoOptionTable(TempoOptionUse::Run, o.tempo);
    // end() - 2 is the place before the help and version entries, so those two must stay last in
    // the list above; an option added after them would shift the tempo lines in the help.
    table.insert(table.end() - 2, tempo.begin(), tempo.end());
    return table;
}

}  // namespace

std::string usageText() {
    // Exists only for the table's functions to refer to; optionsHelp reads the texts and calls
    // none of them.
    Options unused;
    return "usage: kestrin-cli VIDEO... --folder DIR [--name NAME] [options]\n"
           "       kestrin-cli compare OLD NEW --folder DIR --name NAME [options]\n"
           "       kestrin-cli conform OLD NEW --midi CUE.mid --folder DIR --name NAME [options]\n"
           "       kestrin-cli tempo CUTS.csv [options]\n"
           "\n"
           "Finds the picture cuts in each VIDEO and writes them as markers into DIR/NAME.mid.\n"
           "\n" +
           optionsHelp(scanOptions(unused)) +
           "\n"
           "\"kestrin-cli compare --help\" tells how two versions of a reel are compared,\n"
           "\"kestrin-cli conform --help\" how a MIDI file is re-timed to the new one,\n"
           "\"kestrin-cli tempo --help\" how to find the tempo of a cut list.\n"
           "A timecode is typed as into the window: HH:MM:SS:FF, or just its digits.\n"
           "Several videos: one marker file each, a summary line each at the end; a name that is\n"
           "taken refuses that video alone.\n"
           "Exit status: 0 every marker file written, 1 a run refused, failed, aborted or ended\n"
           "before its scan end, 2 usage error, 130 interrupted before a run was accepted.\n";
}

Parsed parseArguments(const std::vector<std::string>& args) {
    Parsed p;
    // The options are filled in during this call, so after a mistake p.options holds whatever was
    // taken before it. The table is a temporary and is gone once the words are returned.
    const ParsedWords words = parseWords(scanOptions(p.options), args);
    // Comes before the checks for a video and a folder, so "--help" alone is enough. An ending
    // option other than "--version" shows the help.
    if (!words.ended.empty()) {
        p.action = words.ended == "--version" ? Parsed::Action::Version : Parsed::Action::Help;
        return p;
    }
    // The first mistake found is the one told: a wrong word, then no video, then no folder, then
    // the signal name. Each test runs only while error is still empty.
    std::string error = words.error;
    if (error.empty() && words.positional.empty()) error = "no video given";
    if (error.empty()) error = firstMissing(words, {"--folder"});
    // A fixed name would be the same signal file for every video; with a single video it is
    // accepted.
    if (error.empty() && words.positional.size() > 1 && !p.options.signalTemplate.empty() &&
        p.options.signalTemplate.find("{stem}") == std::string::npos) {
        error = "--signal needs {stem} in its name when several videos are given";
    }
    if (!error.empty()) {
        p.action = Parsed::Action::UsageError;
        p.error = std::move(error);
        return p;
    }
    // The tempo choice is passed on to the exports only when writing the tempo was asked for;
    // otherwise also.tempo keeps its default.
    if (p.options.tempo.writeTempo) p.options.also.tempo = p.options.tempo.choice;
    p.options.videos = words.positional;
    return p;
}

// For "{stem}_cuts" and "a/reel1.mov" the result is "reel1_cuts". Only the last extension is
// dropped, so "reel.v2.mov" has the stem "reel.v2".
std::string markerNameFor(const std::string& nameTemplate, const std::string& video) {
    static constexpr std::string_view kStem = "{stem}";
    const std::string stem = std::filesystem::path(video).stem().string();
    std::string out;
    // Scans the template, not the output, so a video whose own name contains "{stem}" is not
    // expanded again. Near the end compare() sees a shorter piece, which doesn't match and is
    // copied as it is.
    for (std::size_t at = 0; at < nameTemplate.size();) {
        if (nameTemplate.compare(at, kStem.size(), kStem) == 0) {
            out += stem;
            at += kStem.size();
        } else {
            out += nameTemplate[at++];
        }
    }
    return out;
}

}  // namespace kestrin::cli
