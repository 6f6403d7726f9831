// The spotting list of the review under way, written where the user asked.
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/sheet_report.h"
#include "report/formatted.h"

namespace kestrin {

void RootController::exportSpottingList(const std::filesystem::path& file) {
    if (review_) exportSpottingList(file, review_->spotting());
}

// A review is needed even with the spotting passed in, because the job and the frame times come
// from it. Without one it returns before any console line.
void RootController::exportSpottingList(const std::filesystem::path& file, const Spotting& spotting) {
    if (!review_) return;
    const CutList& cuts = review_->cuts();
    const Status written = writeSpottingList(review_->job(), spotting, file, sheetWriter_, sheetDate(),
                                             [&cuts](std::int64_t frame) { return cuts.timeOf(frame); });
    if (written) {
        append(formatted(msg::kExportWritten, msg::kSpottingListName, file.string().c_str()));
    } else {
        // The success line carries the path, the failure line the writer's reason. Neither outcome
        // is returned, so the console is where the caller's user learns of it.
        append(formatted(msg::kExportNotWritten, msg::kSpottingListName, written.error().detail.c_str()));
    }
    showStatus();
}

}  // namespace kestrin
