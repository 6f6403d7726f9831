#include "cli/options.h"

#include <filesystem>

#include "controller/timecode_entry.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin::cli {
namespace {

// A timecode is taken as a field takes typed text; anything but digits is a mistake here,
// where no field could quietly put the previous value back.
bool timecodeText(const std::string& text) {
    const std::string digits = typedTimecodeDigits(text);
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The tokens of a table, "a, b or c" for a message, "a|b|c" for the usage.
template <typename Table, typename Token>
std::string joined(const Table& table, Token token, const char* between, const char* beforeLast) {
    std::string out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) out += i + 1 == table.size() ? beforeLast : between;
        out += token(table[i]);
    }
    return out;
}

const char* rateToken(const FrameRate& r) { return r.token; }
const char* modeToken(const ScanModeInfo& m) { return m.token; }
std::string rateTokens() { return joined(FrameRateTable, rateToken, ", ", " or "); }
std::string modeTokens() { return joined(kScanModes, modeToken, ", ", " or "); }

}  // namespace

std::string usageText() {
    return "usage: kestrin-cli VIDEO... --folder DIR [--name NAME] [options]\n"
           "       kestrin-cli compare OLD NEW --folder DIR --name NAME [options]\n"
           "\n"
           "Finds the picture cuts in each VIDEO and writes them as markers into DIR/NAME.mid.\n"
           "\n"
           "  --folder DIR        folder that receives the marker files\n"
           "  --name NAME         marker file name, \".mid\" added; {stem} stands for the video's\n"
           "                      file name without its extension (default {stem})\n"
           "  --rate " + joined(FrameRateTable, rateToken, "|", "|") + "\n"
           "                      frame rate (default: the one the video states)\n"
           "  --session TC        session start (default 00:00:00:00)\n"
           "  --video-start TC    timecode of the video's first frame (default 00:00:00:00);\n"
           "                      \"file\": the timecode the video carries\n"
           "  --start TC          scan start (default: the video start)\n"
           "  --end TC            scan end (default: video start plus the video's length)\n"
           "  --mode " + joined(kScanModes, modeToken, "|", "|") + "\n"
           "                      compare frames (default), seek keyframes or detect shots\n"
           "  --sensitivity N     threshold of the frame comparison (default 10) or of the shot\n"
           "                      detection (default 12)\n"
           "  --ignore X,Y,W,H    detect shots: leave this part of the picture out, in percent\n"
           "  --min-shot N        detect shots: frames a shot lasts at least (default " + std::to_string(ShotSettings{}.minShotFrames) + ")\n"
           "  --transitions       detect shots: also mark each dissolve and fade, named such as\n"
           "                      \"Dissolve 12f\", on its first frame\n"
           "  --also csv,edl,otio also write these beside the marker file, of the same cuts\n"
           "  --marker-names x|numbered\n"
           "                      what each marker says (default x)\n"
           "  --signal FILE.csv   also write the scan's per-frame signal there, to plot it and\n"
           "                      pick a sensitivity; {stem} as in --name\n"
           "  --jobs N            videos run at once (default 1, at most " + std::to_string(kMostJobs) + ")\n"
           "  --json              one JSON object per video at the end on standard output;\n"
           "                      the console's messages go to standard error\n"
           "  --verbose           diagnostic lines on standard error\n"
           "  --help, --version\n"
           "\n"
           "\"kestrin-cli compare --help\" tells how two versions of a reel are compared.\n"
           "A timecode is typed as into the window: HH:MM:SS:FF, or just its digits.\n"
           "Several videos: one marker file each, a summary line each at the end; a name that is\n"
           "taken refuses that video alone.\n"
           "Exit status: 0 every marker file written, 1 a run refused, failed, aborted or ended\n"
           "before its scan end, 2 usage error, 130 interrupted before a run was accepted.\n";
}

Parsed parseArguments(const std::vector<std::string>& args) {
    Parsed p;
    auto fail = [&](std::string why) {
        p.action = Parsed::Action::UsageError;
        p.error = std::move(why);
        return p;
    };
    bool haveFolder = false;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            p.action = Parsed::Action::Help;
            return p;
        }
        if (a == "--version") {
            p.action = Parsed::Action::Version;
            return p;
        }
        if (a == "--transitions") {
            p.options.transitions = true;
            continue;
        }
        if (a == "--json" || a == "--verbose") {
            (a == "--json" ? p.options.json : p.options.verbose) = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        std::string key = a, value;
        bool inlineValue = false;
        if (const auto eq = a.find('='); eq != std::string::npos) {
            key = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        static const char* known[] = {"--folder", "--name", "--rate", "--session", "--video-start",
                                      "--start", "--end", "--mode", "--sensitivity", "--ignore", "--also",
                                      "--marker-names", "--jobs", "--signal", "--min-shot"};
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || key == k;
        if (!isKnown) return fail("unknown option " + key);
        if (!inlineValue) {
            if (i + 1 >= args.size()) return fail(key + " needs a value");
            value = args[++i];
        }
        if (key == "--folder") {
            p.options.folder = value;
            haveFolder = true;
        } else if (key == "--name") {
            p.options.nameTemplate = value;
        } else if (key == "--signal") {
            if (value.empty()) return fail("--signal needs a file name");
            p.options.signalTemplate = value;
        } else if (key == "--min-shot") {
            const bool digits = !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(value) < 1) return fail("--min-shot takes a number of frames from 1 to 999, not " + value);
            p.options.minShot = std::stoi(value);
        } else if (key == "--jobs") {
            const bool digits = !value.empty() && value.size() <= 3 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const unsigned n = digits ? static_cast<unsigned>(std::stoul(value)) : 0;
            if (n < 1 || n > kMostJobs) {
                return fail("--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not " + value);
            }
            p.options.jobs = n;
        } else if (key == "--rate") {
            for (std::size_t r = 0; r < FrameRateTable.size(); ++r) {
                if (value == FrameRateTable[r].token) p.options.rateRow = r;
            }
            if (!p.options.rateRow) return fail("--rate takes " + rateTokens() + ", not " + value);
        } else if (key == "--mode") {
            const auto mode = scanModeForToken(value);
            if (!mode) return fail("--mode takes " + modeTokens());
            p.options.mode = *mode;
        } else if (key == "--sensitivity") {
            p.options.sensitivity = value;  // judged by the run request, as the window's field is
        } else if (key == "--ignore") {
            p.options.ignore = value;
        } else if (key == "--also") {
            std::size_t from = 0;
            while (from <= value.size()) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                const std::string format = value.substr(from, comma - from);
                if (format == "csv") p.options.also.csv = true;
                else if (format == "edl") p.options.also.edl = true;
                else if (format == "otio") p.options.also.otio = true;
                else return fail("--also takes csv, edl and otio, separated by commas, not " + value);
                from = comma + 1;
            }
        } else if (key == "--marker-names") {
            if (value != "x" && value != "numbered") return fail("--marker-names takes x or numbered");
            p.options.markerNames = value == "numbered" ? MarkerNames::Numbered : MarkerNames::Plain;
        } else if (key == "--video-start" && value == "file") {
            p.options.videoStartFromFile = true;
        } else {
            if (!timecodeText(value)) return fail(key + " takes a timecode such as 01:00:00:00, not " + value);
            if (key == "--session") p.options.session = value;
            if (key == "--video-start") p.options.videoStart = value;
            if (key == "--start") p.options.start = value;
            if (key == "--end") p.options.end = value;
        }
    }
    if (positional.empty()) return fail("no video given");
    if (!haveFolder) return fail("--folder is missing");
    if (positional.size() > 1 && !p.options.signalTemplate.empty() &&
        p.options.signalTemplate.find("{stem}") == std::string::npos) {
        return fail("--signal needs {stem} in its name when several videos are given");
    }
    p.options.videos = std::move(positional);
    return p;
}

std::string markerNameFor(const std::string& nameTemplate, const std::string& video) {
    static constexpr std::string_view kStem = "{stem}";
    const std::string stem = std::filesystem::path(video).stem().string();
    std::string out;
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
