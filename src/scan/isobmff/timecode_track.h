#pragma once

#include <optional>

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/sample_tables.h"

namespace kestrin::isobmff {

// The 'tmcd' sample entry of a timecode trak's stbl (inside `minf`) and the frame number of its
// first sample, read from where stco or co64 puts its first chunk. Nothing when any of it is
// missing, broken or not readable: a file's timecode is an extra, never a reason to refuse it.
std::optional<TimecodeTrack> readTimecodeTrack(ByteSource& source, BoxBudget& budget, const Box& minf);

}  // namespace kestrin::isobmff
