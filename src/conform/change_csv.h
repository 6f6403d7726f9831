#pragma once

#include <string>

#include "conform/change_list.h"
#include "export/export_input.h"
#include "report/error.h"

namespace kestrin {

// The change list as RFC 4180 CSV, lines ending in CR LF: a header, a record per change in
// the order of the new version (its kind, the old shot, the old and new frames in and out, the
// offset, the frames trimmed at head and tail, and the session timecodes of both in points,
// the old version taken to start where the new one does), then a "length" record with both
// lengths and their difference as its offset. `clock` gives the rate, the session and the
// video start, as a scan's exports take them.
Result<std::string> changeListCsv(const ChangeList& list, const ExportInput& clock);

}  // namespace kestrin
