#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "controller/job.h"
#include "controller/scan_report.h"
#include "report/status_text.h"
#include "scan/scan_progress.h"
#include "support/midi_readback.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"

namespace kestrin::test {

class RecordingProgress : public ScanProgress {
public:
    void progress(double percent) override { std::lock_guard g(lock); progresses.push_back(percent); }
    void cutCount(std::int32_t cuts) override { std::lock_guard g(lock); counts.push_back(cuts); }

    std::mutex lock;
    std::vector<double> progresses;
    std::vector<std::int32_t> counts;
};

// A job as a run request makes it after probing the video, writing "markers.mid" into `folder`.
Job jobFor(const std::filesystem::path& video, const std::filesystem::path& folder, std::size_t row,
           ScanMode mode = ScanMode::CompareFrames);

// What one run did: the scan's result, how the run ended, the console, the file as an
// independent reader sees it, and what was posted to the progress bar and the cut count.
struct ScanRun {
    ScanResult result;
    ScanOutcome outcome;
    std::string status;
    MidiReadback file;
    std::vector<double> progress;
    std::vector<std::int32_t> counts;
};

// Runs the job's scan and reports it as a run does, after "scanning..." was shown.
ScanRun runScan(Job job, const TempDir& dir, bool abort = false);

// The tick nearest to `frames` frames at a table row, computed exactly.
std::int64_t exactTick(std::size_t row, std::int64_t frames);

}  // namespace kestrin::test
