// Scores cut detection against labelled clips: precision, recall and F1 with a tolerance of one
// frame, for the shot detector at its defaults, the frame-comparison rule at sensitivity 10 and
// the key-frame scan (the key frames off the encoder's cadence), per clip and per set. Each clip is decoded once; other thresholds are derived
// from the kept signal (--sweep).
//
//   shot_score [--videos DIR] [--root DIR] [--threshold N] [--min-shot N] [--sweep LO HI] [--dump CLIP]
//              [--targets GENERATED REAL] LABELS...
//
// A label file has one statement a line ('#' starts a comment):
//   video PATH            relative paths are taken from --videos; absolute ones from --root
//                         when the file is there (packages unpacked without installing)
//   set generated|real
//   half tuning|held-out|unseen
//                         which half of the real set a clip is in: the detector is tuned on
//                         the tuning half only, and the table shows each half beside the set;
//                         unseen clips were labelled after the rules were fixed and count in
//                         their own row only, never in the set's
//   package NAME VERSION  the Debian package a real clip comes from
//   sha256 HEX            the clip is skipped when the file differs
//   frames FIRST END      examine only these frames of the file (END exclusive)
//   ignore X Y W H        the region the detector leaves out, percent of the picture
//   cut N...              first frames of new shots (file frame numbers)
//   jump N...             cuts within one set-up, the shot jumping forward in time: scored as
//                         cuts, and their recall apart
//   transition A B        frames A to B (inclusive) of a dissolve, fade, flash or wipe: no marker
//   unsure A B            frames nobody can call: markers there are neither right nor wrong
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "controller/job.h"
#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "scan/seek_key_frames.h"
#include "scan/shot_detector.h"
#include "scan/video_probe.h"

namespace fs = std::filesystem;
using namespace kestrin;

namespace {

struct Clip {
    std::string name, video, set = "generated", half, package, version, sha256;
    std::int64_t first = 0, end = -1;
    IgnoreRegion ignore;
    std::vector<std::int64_t> cuts, jumps;
    std::vector<std::pair<std::int64_t, std::int64_t>> transitions, unsure;
    // Filled by the scan, indexed by examined frame.
    std::vector<ShotSignal> signal;
    std::vector<std::int64_t> compareMarkers;
    std::vector<std::int64_t> keyFrameMarkers;  // file frame numbers
    bool scanned = false;
    std::string skipped;
};

struct Tally {
    int tp = 0, fp = 0, fn = 0;
    void add(const Tally& t) { tp += t.tp, fp += t.fp, fn += t.fn; }
    double precision() const { return tp + fp ? static_cast<double>(tp) / (tp + fp) : 1.0; }
    double recall() const { return tp + fn ? static_cast<double>(tp) / (tp + fn) : 1.0; }
    double f1() const { return tp + fp + fn ? 2.0 * tp / (2.0 * tp + fp + fn) : 1.0; }
};

bool parse(const fs::path& file, Clip& clip, std::string& error) {
    std::ifstream in(file);
    if (!in) return error = "cannot read " + file.string(), false;
    clip.name = file.stem().string();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        bool ok = true;
        if (key == "video") ok = static_cast<bool>(words >> clip.video);
        else if (key == "set") ok = static_cast<bool>(words >> clip.set);
        else if (key == "half") ok = static_cast<bool>(words >> clip.half) && (clip.half == "tuning" || clip.half == "held-out" || clip.half == "unseen");
        else if (key == "package") ok = static_cast<bool>(words >> clip.package >> clip.version);
        else if (key == "sha256") ok = static_cast<bool>(words >> clip.sha256);
        else if (key == "frames") ok = static_cast<bool>(words >> clip.first >> clip.end);
        else if (key == "ignore") ok = static_cast<bool>(words >> clip.ignore.x >> clip.ignore.y >> clip.ignore.w >> clip.ignore.h);
        else if (key == "cut" || key == "jump") {
            std::int64_t n = 0;
            ok = false;
            while (words >> n) {
                clip.cuts.push_back(n), ok = true;
                if (key == "jump") clip.jumps.push_back(n);
            }
        } else if (key == "transition" || key == "unsure") {
            std::int64_t a = 0, b = 0;
            ok = static_cast<bool>(words >> a >> b) && a <= b;
            if (ok) (key == "unsure" ? clip.unsure : clip.transitions).emplace_back(a, b);
        } else ok = false;
        if (!ok) return error = file.string() + ":" + std::to_string(number) + ": cannot read '" + line + "'", false;
    }
    if (clip.video.empty()) return error = file.string() + ": no video", false;
    std::sort(clip.cuts.begin(), clip.cuts.end());
    return true;
}

std::string sha256Of(const std::string& path) {
    const std::string command = "sha256sum '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[65] = {};
    const std::size_t got = std::fread(buffer, 1, 64, pipe);
    pclose(pipe);
    return std::string(buffer, got);
}

class NoProgress : public ScanProgress {
public:
    void progress(double) override {}
    void cutCount(std::int32_t) override {}
};

// The key-frame scan over the clip's frames, with the job a run request makes from the probe.
// The survey counts five minutes of frames at the job's rate: more than any file of the set holds.
std::vector<std::int64_t> keyFrameCuts(const fs::path& path, const Clip& clip) {
    auto probe = probeVideo(path);
    if (!probe) return {};
    ScanJob job;
    job.videoFile = path;
    job.video = videoTimingOf(*probe);
    job.samples = probe->samples;
    job.samplesOf = probe->identity;
    job.distanceFromVideoToStart = clip.first;
    job.distanceToBeScanned = (clip.end >= 0 ? clip.end : probe->frameCount) - clip.first;
    NoProgress none;
    StopFlag stop{false};
    std::vector<std::int64_t> out;
    // A cut's frame counts from the scan start.
    for (const Cut& cut : seekKeyFrames(job, none, stop).cuts) out.push_back(clip.first + cut.frame);
    return out;
}

void scan(Clip& clip, const fs::path& videos, const fs::path& root) {
    fs::path path = clip.video;
    if (path.is_relative()) path = videos / path;
    else if (!root.empty() && fs::exists(root / path.relative_path())) path = root / path.relative_path();
    if (!fs::exists(path)) {
        clip.skipped = clip.package.empty() ? "missing: " + path.string() : "not there: package " + clip.package + " " + clip.version;
        return;
    }
    if (!clip.sha256.empty() && sha256Of(path.string()) != clip.sha256) {
        clip.skipped = "differs from the labelled file (sha256)";
        return;
    }
    auto opened = FrameReader::open(path, MediaTime{0, 1});
    if (!opened) {
        clip.skipped = "cannot open: " + opened.error().detail;
        return;
    }
    ShotScorer scorer(clip.ignore);
    GridAverages previous;
    std::int64_t index = 0;
    for (const VideoFrame* frame; (frame = (*opened)->next()); ++index) {
        if (index < clip.first) continue;
        if (clip.end >= 0 && index >= clip.end) break;
        clip.signal.push_back(scorer.add(*frame));
        const GridAverages now = gridAverages(*frame).value_or(GridAverages{});
        const std::int64_t sensitivity = 10;
        if (std::llabs(now.r - previous.r) > sensitivity || std::llabs(now.g - previous.g) > sensitivity ||
            std::llabs(now.b - previous.b) > sensitivity) {
            clip.compareMarkers.push_back(index);
        }
        previous = now;
    }
    clip.keyFrameMarkers = keyFrameCuts(path, clip);
    clip.scanned = true;
}

// The first examined frame carries the scan-start marker in every mode, so a marker there is
// neither right nor wrong.
bool isUnsure(const Clip& clip, std::int64_t f) {
    return std::any_of(clip.unsure.begin(), clip.unsure.end(), [&](const auto& r) { return f >= r.first && f <= r.second; });
}

Tally score(const Clip& clip, const std::vector<std::int64_t>& markers) {
    std::vector<std::int64_t> left;
    for (const std::int64_t m : markers) if (m != clip.first && !isUnsure(clip, m)) left.push_back(m);
    Tally t;
    for (const std::int64_t cut : clip.cuts) {
        if (cut < clip.first || (clip.end >= 0 && cut >= clip.end) || isUnsure(clip, cut)) continue;
        auto best = left.end();
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (std::llabs(*it - cut) <= 1 && (best == left.end() || std::llabs(*it - cut) < std::llabs(*best - cut))) best = it;
        }
        if (best == left.end()) {
            ++t.fn;
        } else {
            ++t.tp;
            left.erase(best);
        }
    }
    t.fp = static_cast<int>(left.size());
    return t;
}

std::vector<std::int64_t> detect(const Clip& clip, const ShotSettings& settings) {
    std::vector<std::int64_t> out;
    for (const std::int64_t i : decideShotCuts(clip.signal, settings)) out.push_back(i + clip.first);
    return out;
}

// Found dissolves and fades against the labelled transitions of three frames or more (shorter
// ones are flashes and blends of two frames): a labelled one is found when found ranges cover at
// least half of it, a found one right when at least half of it lies in labelled ones (or in
// frames nobody could call).
constexpr std::int64_t kShortestTransition = 3;
Tally scoreTransitions(const Clip& clip, const ShotSettings& settings) {
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    for (const Transition& t : decideShots(clip.signal, settings).transitions) found.emplace_back(t.first + clip.first, t.last + clip.first);
    auto covered = [](std::int64_t a, std::int64_t b, const std::vector<std::pair<std::int64_t, std::int64_t>>& by) {
        std::int64_t n = 0;
        for (std::int64_t f = a; f <= b; ++f) {
            n += std::any_of(by.begin(), by.end(), [&](const auto& r) { return f >= r.first && f <= r.second; });
        }
        return 2 * n >= b - a + 1;
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> labelled, excused = clip.unsure;
    for (const auto& r : clip.transitions) (r.second - r.first + 1 >= kShortestTransition ? labelled : excused).push_back(r);
    excused.insert(excused.end(), labelled.begin(), labelled.end());
    Tally t;
    for (const auto& [a, b] : labelled) (covered(a, b, found) ? t.tp : t.fn)++;
    for (const auto& [a, b] : found) t.fp += !covered(a, b, excused);
    return t;
}

void printTransitions(const Clip& clip, const ShotSettings& settings) {
    for (const Transition& t : decideShots(clip.signal, settings).transitions) {
        const char* kind = t.kind == TransitionKind::Dissolve ? "dissolve" : t.kind == TransitionKind::FadeOut ? "fade out" : "fade in";
        std::printf("# found %s %lld %lld\n", kind, static_cast<long long>(t.first + clip.first), static_cast<long long>(t.last + clip.first));
    }
}

int transitionMarkers(const Clip& clip, const std::vector<std::int64_t>& markers) {
    int n = 0;
    for (const std::int64_t m : markers) {
        for (const auto& [a, b] : clip.transitions) n += m >= a && m <= b;
    }
    return n;
}

// The rows a clip counts in: its set, and its half of the set when it has one. The unseen half
// stays out of the set's row, so that the figures the rules were chosen by keep their meaning.
std::vector<std::string> groups(const Clip& clip) {
    if (clip.half.empty()) return {clip.set};
    if (clip.half == "unseen") return {clip.set + "/" + clip.half};
    return {clip.set, clip.set + "/" + clip.half};
}

std::string cell(const Tally& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%3d %3d %3d  %.3f", t.tp, t.fp, t.fn, t.f1());
    return buffer;
}

void dump(const Clip& clip, const ShotSettings& settings) {
    const std::vector<double> strength = shotCutStrengths(clip.signal);
    const auto cuts = detect(clip, settings);
    std::printf("# %s: frame change skip shifted histogram cells content level moved edges reordered 3back 4back contrast strength [cut] [label]\n", clip.name.c_str());
    for (std::size_t i = 0; i < clip.signal.size(); ++i) {
        const std::int64_t f = static_cast<std::int64_t>(i) + clip.first;
        const bool cut = std::find(cuts.begin(), cuts.end(), f) != cuts.end();
        const bool label = std::find(clip.cuts.begin(), clip.cuts.end(), f) != clip.cuts.end();
        bool inside = false;
        for (const auto& [a, b] : clip.transitions) inside |= f >= a && f <= b;
        std::printf("%6lld %7.2f %7.2f %7.2f %6.4f %6.4f %6.4f %7.2f %6.4f %6.4f %6.4f %7.2f %7.2f %6.2f %7.2f%s%s%s\n", static_cast<long long>(f),
                    clip.signal[i].change / 100.0, clip.signal[i].skipChange / 100.0, clip.signal[i].shiftedChange / 100.0,
                    clip.signal[i].histogramChange / 10000.0, clip.signal[i].changedCells / 10000.0,
                    clip.signal[i].changedContent / 10000.0, clip.signal[i].changedLevel / 100.0,
                    clip.signal[i].moved / 10000.0, clip.signal[i].edgeCells / 10000.0, clip.signal[i].reordered / 10000.0,
                    clip.signal[i].threeBackChange / 100.0, clip.signal[i].fourBackChange / 100.0, clip.signal[i].contrast / 100.0, strength[i], cut ? " CUT" : "", label ? " LABEL" : "",
                    inside ? " transition" : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    ShotSettings settings;
    fs::path videos = ".", root;
    int sweepLo = -1, sweepHi = -1;
    double targetGenerated = -1, targetReal = -1;
    std::string dumpName;
    std::vector<Clip> clips;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "shot_score: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--videos") videos = next();
        else if (a == "--root") root = next();
        else if (a == "--threshold") settings.threshold = std::stoi(next());
        else if (a == "--min-shot") settings.minShotFrames = std::stoi(next());
        else if (a == "--dump") dumpName = next();
        else if (a == "--sweep") sweepLo = std::stoi(next()), sweepHi = std::stoi(next());
        else if (a == "--targets") targetGenerated = std::stod(next()), targetReal = std::stod(next());
        else {
            Clip clip;
            std::string error;
            if (!parse(a, clip, error)) {
                std::fprintf(stderr, "shot_score: %s\n", error.c_str());
                return 2;
            }
            clips.push_back(std::move(clip));
        }
    }
    for (Clip& clip : clips) scan(clip, videos, root);

    if (!dumpName.empty()) {
        for (const Clip& clip : clips) if (clip.name == dumpName && clip.scanned) dump(clip, settings), printTransitions(clip, settings);
        return 0;
    }

    std::printf("Shot detection, threshold %d, minimum shot %d frames; compare rule at sensitivity 10; key-frame scan.\n",
                settings.threshold, settings.minShotFrames);
    std::printf("TP FP FN F1 with a tolerance of one frame; 'in tr.' counts detector markers inside transitions.\n\n");
    std::printf("%-22s %-13s %6s %5s | %-20s %6s | %-20s | %-20s\n", "clip", "set", "frames", "cuts",
                "detector  TP  FP  FN  F1", "in tr.", "compare@10  TP FP FN F1", "keyframes  TP FP FN F1");
    std::map<std::string, Tally> detectorTotals, compareTotals, keyFrameTotals, transitionTotals, jumpTotals;
    for (const Clip& clip : clips) {
        if (!clip.scanned) {
            std::printf("%-22s %-13s skipped: %s\n", clip.name.c_str(), groups(clip).back().c_str(), clip.skipped.c_str());
            continue;
        }
        const auto markers = detect(clip, settings);
        const Tally d = score(clip, markers), c = score(clip, clip.compareMarkers), k = score(clip, clip.keyFrameMarkers);
        const Tally tr = scoreTransitions(clip, settings);
        Tally jumps;  // found when a marker lies within a frame of it
        for (const std::int64_t j : clip.jumps) {
            (std::any_of(markers.begin(), markers.end(), [&](std::int64_t m) { return std::llabs(m - j) <= 1; }) ? jumps.tp : jumps.fn)++;
        }
        for (const std::string& g : groups(clip)) {
            detectorTotals[g].add(d), compareTotals[g].add(c), keyFrameTotals[g].add(k), transitionTotals[g].add(tr);
            if (!clip.jumps.empty()) jumpTotals[g].add(jumps);
        }
        std::printf("%-22s %-13s %6zu %5zu |          %s %6d |            %s |           %s\n", clip.name.c_str(),
                    groups(clip).back().c_str(), clip.signal.size(), clip.cuts.size(), cell(d).c_str(),
                    transitionMarkers(clip, markers), cell(c).c_str(), cell(k).c_str());
    }
    std::printf("\n%-16s | %-32s | %-32s | %-32s\n", "set", "detector  P      R      F1", "compare@10  P      R      F1",
                "keyframes  P      R      F1");
    for (const auto& [set, d] : detectorTotals) {
        const Tally& c = compareTotals[set];
        const Tally& k = keyFrameTotals[set];
        std::printf("%-16s |           %.3f  %.3f  %.3f        |             %.3f  %.3f  %.3f        |            %.3f  %.3f  %.3f\n",
                    set.c_str(), d.precision(), d.recall(), d.f1(), c.precision(), c.recall(), c.f1(), k.precision(),
                    k.recall(), k.f1());
    }

    std::printf("\nJump cuts (within one set-up) found by the detector:\n");
    for (const auto& [set, t] : jumpTotals) std::printf("%-16s | %3d of %3d | R %.3f\n", set.c_str(), t.tp, t.tp + t.fn, t.recall());

    std::printf("\nDissolves and fades found as ranges (labelled transitions of %lld frames or more; half covered counts):\n",
                static_cast<long long>(kShortestTransition));
    for (const auto& [set, t] : transitionTotals) {
        std::printf("%-16s | TP %3d FP %3d FN %3d | P %.3f  R %.3f  F1 %.3f\n", set.c_str(), t.tp, t.fp, t.fn, t.precision(), t.recall(), t.f1());
    }

    if (sweepLo >= 0) {
        std::printf("\nDetector F1 per threshold, from the kept signal:\n%9s", "threshold");
        for (const auto& [set, d] : detectorTotals) std::printf(" %14s", set.c_str());
        std::printf("\n");
        for (int k = sweepLo; k <= sweepHi; ++k) {
            ShotSettings s = settings;
            s.threshold = k;
            std::map<std::string, Tally> totals;
            for (const Clip& clip : clips) {
                if (!clip.scanned) continue;
                const Tally t = score(clip, detect(clip, s));
                for (const std::string& g : groups(clip)) totals[g].add(t);
            }
            std::printf("%9d", k);
            for (const auto& [set, t] : totals) std::printf(" %14.3f", t.f1());
            std::printf("\n");
        }
    }

    int status = 0;
    auto check = [&](const char* set, double target) {
        if (target < 0) return;
        const auto it = detectorTotals.find(set);
        if (it == detectorTotals.end()) {
            std::printf("%s: no clip scanned\n", set);
            return;
        }
        const bool met = it->second.f1() >= target;
        std::printf("%s set: detector F1 %.3f, target %.2f: %s\n", set, it->second.f1(), target, met ? "met" : "MISSED");
        if (!met) status = 1;
    };
    std::printf("\n");
    check("generated", targetGenerated);
    check("real", targetReal);
    return status;
}
