#pragma once

#include <string>

#include "cutlist/cut_list.h"
#include "export/export_input.h"
#include "report/error.h"

namespace kestrin {

// The signal a scan kept, one CSV record per scanned frame, for plotting it and picking a
// threshold by eye: the video frame, its video and session timecodes, its presentation time in
// seconds from the video's first frame, the mode's values and whether the list has a ticked cut
// there. Frame comparison gives the frame's red, green and blue averages and the largest change
// from the frame before; shot detection its cut strength; the key-frame scan whether the frame
// is a key frame. `placing` gives the clocks, as for the exports.
Result<std::string> signalCsv(const CutList& cuts, const ExportInput& placing);

}  // namespace kestrin
