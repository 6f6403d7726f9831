#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scan/isobmff/read_errors.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {

// Expands the run-length tables of `track` into one entry per sample. The tables are as
// readSampleTable read them: no count is beyond a day of frames, none beyond the bytes read.
Status expandSamples(const TrackBoxes& track, std::vector<TrackSample>& samples);

}  // namespace kestrin::isobmff
