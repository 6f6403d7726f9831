#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/job.h"
#include "cutlist/cut_list.h"

namespace kestrin {

// A finished scan's cuts under review before the marker file is written: the job as the run
// request settled it, and the cut list the user edits.
class Review {
public:
    Review(Job job, CutList cuts) : job_(std::move(job)), cuts_(std::move(cuts)) {}

    const Job& job() const { return job_; }
    const CutList& cuts() const { return cuts_; }
    CutList& cuts() { return cuts_; }

    // A frame of the stretch (counted from the scan start) as the video counts it, and as the
    // session's timecode names it.
    std::int64_t videoFrame(std::int64_t frame) const { return job_.scan.distanceFromVideoToStart + frame; }
    std::string sessionTimecode(std::int64_t frame) const;

private:
    Job job_;
    CutList cuts_;
};

}  // namespace kestrin
