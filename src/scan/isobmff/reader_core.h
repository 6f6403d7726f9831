#pragma once

#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/sample_tables.h"

namespace kestrin::isobmff {

// readFirstVideoTrack on any byte source; the fuzzer feeds it memory.
Result<VideoTrackTables> readFirstVideoTrack(ByteSource& source);

}  // namespace kestrin::isobmff
