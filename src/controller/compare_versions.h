#pragma once

#include <cstdint>
#include <string>

#include "controller/compare_request.h"
#include "controller/run_outcome.h"
#include "scan/scan_progress.h"

namespace kestrin {

struct CompareReport {
    ScanOutcome outcome = ScanOutcome::Failed;
    std::string console;        // what the comparison adds to the console, in order
    std::int32_t changePoints = 0;  // markers after the video start's
};

// Decodes both versions, each once (side by side when the machine has a core for each): the
// fingerprints of both and the shots of the old one. Aligns them, and writes the change list
// (NAME.csv) and the conform markers of the new version (NAME.mid, a marker file as a scan
// writes one, with a marker at every change point; it says what changed there when numbered
// names are chosen, "x" otherwise) into the job's folder, never over anything. With a MIDI file
// to conform in the job, NAME.mid is that file re-timed to the new version instead, and no
// change list is written. Progress counts
// the frames of both; the stop flag is polled. Runs on a thread of its own; posts nothing.
CompareReport compareVersions(const CompareJob& job, ScanProgress& progress, const StopFlag& stop);

}  // namespace kestrin
