#pragma once

#include "scan/scan_job.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"

namespace kestrin {

struct SoundListening;

// Decodes the video from the scan start, scores every frame's change against the frames around
// it (shot_detector.h) and marks the frames that stand well above their neighbours, with the
// sensitivity as the threshold. Examines at most distanceToBeScanned frames; fails when the
// video cannot be read (the reader's error). The cuts are known once the stretch is read, so
// the cut count is posted then. With `sound`, it hears the start of the sound on the
// same reading (scan_driver.h).
ScanResult detectShots(const ScanJob& job, ScanProgress& progress, const StopFlag& stop);
ScanResult detectShots(const ScanJob& job, ScanProgress& progress, const StopFlag& stop, SoundListening* sound);

// The cuts the detector finds in a scan's kept signal at `threshold`, with the minimum shot
// length the scan was asked for.
std::vector<Cut> shotCuts(const ScanSignal& signal, std::int32_t threshold);
// The dissolves and fades of a scan's kept signal, none across the cuts given.
std::vector<Transition> shotTransitions(const ScanSignal& signal, const std::vector<Cut>& cuts);
// The frames it would have cut there but for one of its rules (decideShots).
std::vector<ShotSuppression> shotSuppressions(const ScanSignal& signal, std::int32_t threshold);

}  // namespace kestrin
