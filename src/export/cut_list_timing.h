#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_input.h"
#include "report/error.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

// A stretch of picture between two edit points, in video frames; `out` is the first frame
// after it, as an edit's out point.
struct Shot {
    std::int64_t in = 0;
    std::int64_t out = 0;
    // Reached from the shot before through a marked transition of this many frames from `in`
    // (its kind); 0 for a cut or the first shot.
    std::int64_t blend = 0;
    MarkerKind join = MarkerKind::cut;
};

// The label text of a timecode as edit lists write it: HH:MM:SS:FF, with ";" before the frames
// at drop-frame.
std::string labelText(const Timecode& tc, bool dropFrame);

// The frame counts, labels and shots every writer needs, worked out once from an input that
// has passed every check. A count is the number of frames from 00:00:00:00 at the rate; its
// label is the one the timecode model gives that count. Labels run up to 24:59:59:ff.
class CutListTiming {
public:
    static Result<CutListTiming> make(const ExportInput& input);

    std::size_t rateRow() const { return rateRow_; }
    const rateStructure& rate() const { return FrameRateTable[rateRow_]; }
    bool dropFrame() const { return rate().dropFrameFlag == 1; }

    // Video frame `f` on the video's own clock, which reads the video start at frame 0.
    std::int64_t videoCount(std::int64_t f) const { return videoStartCount_ + f; }
    // Video frame `f` on the session's clock, which reads the session start at tick 0.
    std::int64_t sessionCount(std::int64_t f) const { return sessionStartCount_ + sessionToVideo_ + f; }

    Timecode labelOfCount(std::int64_t count) const;
    std::string videoText(std::int64_t f) const { return labelText(labelOfCount(videoCount(f)), dropFrame()); }
    std::string sessionText(std::int64_t f) const { return labelText(labelOfCount(sessionCount(f)), dropFrame()); }

    // The shots from the scan start to the scan end, split at every cut.
    const std::vector<Shot>& shots() const { return shots_; }

private:
    CutListTiming() = default;

    std::size_t rateRow_ = 0;
    std::int64_t sessionStartCount_ = 0;
    std::int64_t videoStartCount_ = 0;
    std::int64_t sessionToVideo_ = 0;
    std::vector<Shot> shots_;
};

}  // namespace kestrin
