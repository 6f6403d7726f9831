#pragma once

#include <cstddef>

#include "burnt_in/burnt_in_reading.h"
#include "scan/scan_job.h"
#include "scan/scan_mode.h"
#include "scan/scan_result.h"

namespace kestrin {

// The most places a scan's burnt-in labels are read at afterwards, each decoding two frames and
// reading both: a few seconds at most. A file that breaks its count more often than this is
// broken throughout, and the console says from where the labels were not read.
inline constexpr std::size_t kMostLabelPlaces = 32;

// The job for a scan of `mode` that follows the window's last digit on every frame: its looks
// learned from the video's opening frames, which are decoded again. The job as it was when the
// mode decodes no frames or the digit cannot be told apart from the rest of its place.
ScanJob withLabelFollowed(const ScanJob& job, ScanMode mode, const BurntInWindow& window);

// Reads the burnt-in window, decoding each place's frame and the one before it alone: at each
// single repeated frame and the first of each regular pattern of them (kept where the label is
// the same on both: a frame shown twice with its label), and, where the scan followed the last
// digit, wherever it did not count on by one while the picture moved on (kept where the labels
// read there do not either). At most `most` places, in the order of the frames.
void readLabelsAtRepeats(const ScanJob& job, const BurntInWindow& window, ScanResult& result,
                         std::size_t most = kMostLabelPlaces);

}  // namespace kestrin
