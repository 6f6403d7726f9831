#pragma once

#include <string>

#include "export/export_input.h"
#include "report/error.h"

namespace kestrin {

// The marker list as RFC 4180 CSV: a header line, then one record per marker with its number
// (from 1), kind, video frame (the video's own, as decoded), video timecode, session timecode,
// seconds from the video start (six decimals, exact), marker tick and name (empty when it has
// none), and its bar|beat|tick when a tempo is chosen. Lines end in CR LF;
// a field holding a comma, a quote, CR or LF is quoted, its quotes doubled.
Result<std::string> cutListCsv(const ExportInput& input);

}  // namespace kestrin
