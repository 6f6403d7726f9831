// What keeping a review costs for a two-hour film: the session file's size, which is written on
// every edit, and the time of one such save (text made, staged, flushed, renamed, the folder
// flushed), beside the signal file written once. Detect shots, the mode whose signal is largest:
// 172,800 frames at 24 fps, 1,500 cuts, 300 hits and 60 cues. The folder is the first argument
// (default: the system's temporary folder), since the flushes cost what its disk costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "controller/session_file.h"
#include "markerfile/replaced_file.h"

// Builds one made-up session in memory, writes its signal file once, then saves the session text
// over and over with a small edit before each save. The last save is read back and compared with
// the session in memory, so the times count only if what was written can be opened again. Returns
// 1 when a write fails or the content differs.
int main(int argc, char** argv) {
    using namespace kestrin;
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    constexpr std::int64_t kFrames = 172800;
    // The fixed seed gives the same signal on every run, so sizes and times can be compared
    // between runs.
    std::mt19937 rng(7);

    Session s;
    s.job.rateRow = 4;
    s.job.mode = ScanMode::DetectShots;
    s.job.folder = folder;
    s.job.midFileTempName = "reel";
    s.job.scan.videoFile = folder / "film.mov";
    s.job.scan.video.timeScale = 24;
    s.job.scan.video.totalVideoLengthInFrames = kFrames;
    s.job.scan.video.rate = {24, 1};
    s.job.scan.distanceToBeScanned = kFrames;
    s.job.scan.fps = 24;
    s.scan.examined = s.scan.expected = kFrames;
    // One time unit per frame, as the time scale is 24 at 24 fps. The remainders keep each random
    // value within 16 bits.
    for (std::int64_t f = 0; f < kFrames; ++f) {
        s.scan.signal.times.push_back(f);
        ShotSignal shot;
        shot.change = static_cast<std::uint16_t>(rng() % 4000);
        shot.shiftedChange = static_cast<std::uint16_t>(rng() % 4000);
        shot.reordered = static_cast<std::uint16_t>(rng() % 10000);
        s.scan.signal.shots.push_back(shot);
    }
    std::vector<Cue> cues;
    std::vector<SpotHit> hits;
    for (int i = 0; i < 1500; ++i) {
        // Frames rise without repeats and stay inside the film: the last is 100 + 1499 * 115 =
        // 172,485, under 172,800.
        const std::int64_t frame = 100 + i * 115;
        s.edits.entries.push_back({frame, i % 7 != 0, i % 11 == 0});
        // Holds the same frames whose entry was just made unticked, so the set and the list agree.
        if (i % 7 == 0) s.edits.unticked.insert(frame);
        if (i % 5 == 0) s.important.insert(frame);
        if (i % 50 == 0) s.splits.insert(frame);
    }
    for (int i = 0; i < 300; ++i) hits.push_back({50 + i * 570, "Hit " + std::to_string(i + 1)});
    // A cue starts every 2,880 frames (two minutes) and lasts 1,800 (75 s), so none overlap; the
    // last ends at 59 * 2880 + 1800 = 171,720.
    for (int i = 0; i < 60; ++i) {
        cues.push_back({i * 2880, i * 2880 + 1800, i + 1, "Cue title " + std::to_string(i + 1),
                        "Strings and low brass, builds to the door slam; out on the cut to the street."});
    }
    s.spotting = Spotting(1, hits, cues);
    s.video.firstFrames.resize(5);

    const auto signalStart = Clock::now();
    const std::vector<std::uint8_t> signal = signalFileBytes(s.scan);
    // The process id keeps two runs in the same folder from writing over each other's files.
    const auto sessionFile = folder / ("kestrin-bench-" + std::to_string(::getpid()) + ".kestrin");
    if (!replaceFile(signalFileOf(sessionFile), signal)) return 1;
    const double signalMs = std::chrono::duration<double, std::milli>(Clock::now() - signalStart).count();
    // Set before the first save, because the session text is made from s as it stands.
    s.signal = stampOf(signal);

    constexpr int kSaves = 15;
    std::vector<double> ms;
    std::size_t textBytes = 0;
    for (int i = 0; i < kSaves; ++i) {
        // Flips a different entry on each pass, outside the timed part.
        s.edits.entries[static_cast<std::size_t>(i)].ticked = !s.edits.entries[static_cast<std::size_t>(i)].ticked;
        const auto start = Clock::now();
        const std::string text = sessionFileText(s);
        // The span only views the text's bytes, so text has to outlive the call.
        const Status saved = replaceFile(sessionFile, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!saved) return 1;
        textBytes = text.size();
    }
    const auto readStart = Clock::now();
    const auto back = readSessionFile(sessionFile);
    const double readMs = std::chrono::duration<double, std::milli>(Clock::now() - readStart).count();
    // Both files go before the comparison, so a mismatch leaves nothing behind; back already holds
    // what was read.
    std::filesystem::remove(sessionFile);
    std::filesystem::remove(signalFileOf(sessionFile));
    // The test of back comes first, since the others dereference it.
    if (!back || back->edits != s.edits || back->spotting != s.spotting || back->scan.signal.shots != s.scan.signal.shots) {
        std::printf("session read back differs: %s\n", back ? "content" : back.error().detail.c_str());
        return 1;
    }
    // Once sorted, ms[7] is the exact median of the 15 saves and the last element the worst.
    std::sort(ms.begin(), ms.end());
    std::printf("session of a 2-hour film (172800 frames, 1500 cuts, 300 hits, 60 cues) in %s: session file %zu KB, "
                "save %.1f ms median of %d (worst %.1f); signal file %zu KB written once in %.1f ms; opened in %.1f ms\n",
                folder.c_str(), textBytes / 1024, ms[kSaves / 2], kSaves, ms.back(), signal.size() / 1024, signalMs, readMs);
    return 0;
}
