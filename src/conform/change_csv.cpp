/*
 * Turns a change list into CSV text. The timing is built from the clock first, and if that fails
 * its error is returned before any text is made. The header, a record per change in the list's own
 * order and the closing length record then go into one string.
 */
#include "conform/change_csv.h"

#include <string_view>

#include "export/cut_list_timing.h"

namespace kestrin {
namespace {

constexpr std::string_view kHeader =
    "Change,Old shot,Old in,Old out,New in,New out,Offset,Head trim,Tail trim,Old in timecode,New in timecode";

std::string_view kindText(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Kept: return "kept";
        case ChangeKind::Trimmed: return "trimmed";
        case ChangeKind::Moved: return "moved";
        case ChangeKind::Removed: return "removed";
        case ChangeKind::Inserted: break;
    }
    return "new";
}

// Fields go out as they stand, without quoting, so none may hold a comma, a quote or a line break.
void appendRecord(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out.push_back(',');
        first = false;
        out.append(f);
    }
    out.append("\r\n");
}

}  // namespace

Result<std::string> changeListCsv(const ChangeList& list, const ExportInput& clock) {
    auto timing = CutListTiming::make(clock);
    if (!timing) return timing.error();
    const CutListTiming& t = *timing;
    auto n = [](std::int64_t v) { return std::to_string(v); };

    std::string out;
    out.append(kHeader).append("\r\n");
    for (const Change& c : list.changes) {
        const bool inserted = c.kind == ChangeKind::Inserted;
        const bool removed = c.kind == ChangeKind::Removed;
        // Columns that mean nothing for a kind stay empty, since a 0 would read as a real value,
        // such as a piece whose offset is 0. Every record keeps the header's eleven fields.
        const bool piece = !inserted && !removed;
        appendRecord(out, {std::string(kindText(c.kind)), inserted ? "" : n(c.shot), inserted ? "" : n(c.oldIn),
                           inserted ? "" : n(c.oldOut), n(c.newIn), n(c.newOut), piece ? n(c.offset) : "",
                           piece ? n(c.head) : "", piece ? n(c.tail) : "", inserted ? "" : t.sessionText(c.oldIn),
                           t.sessionText(c.newIn)});
    }
    appendRecord(out, {"length", "", "0", n(list.oldLength), "0", n(list.newLength), n(list.lengthChange()), "", "", "", ""});
    return out;
}

}  // namespace kestrin
