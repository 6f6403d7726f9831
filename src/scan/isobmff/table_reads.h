#pragma once

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {

// A sample table (stts, ctts, stss, stsz, stz2): its header, then as many entries as its count
// says, read only once the count is shown to fit its box, the file (a uniform stsz's samples
// must lie in it) and a day of frames (kMaxFrames). A claim its box cannot hold is Malformed; one
// it holds, of more than a day, TooLarge. A header too short or of a kind the expansion refuses
// is read as it is, for the expansion to say so.
Result<Table> readSampleTable(ByteSource& source, const Box& box);

// The first edit that is not empty, read entry by entry up to it.
Status readEditList(ByteSource& source, const Box& box, TrackBoxes& track);

}  // namespace kestrin::isobmff
