#pragma once

#include <cstdint>
#include <span>

#include "conform/alignment.h"
#include "controller/compare_versions.h"
#include "export/cut_list_timing.h"

namespace kestrin {

// The conform of the job's MIDI file to the new version: re-timed through the alignment, written
// as NAME.mid into the job's folder (never over anything), and told on the console: what moved,
// what fell in removed picture, the notes cut and the bars broken, at the new version's session
// timecode. Appends to `report`, and sets its outcome.
void writeConformed(const CompareJob& job, std::span<const Stretch> stretches, std::int64_t oldLength, std::int64_t newLength,
                    const CutListTiming& clock, CompareReport& report);

}  // namespace kestrin
