#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/job.h"
#include "controller/spot_markers.h"
#include "cutlist/cut_list.h"
#include "cutlist/spotting.h"
#include "tempo/hit.h"
#include "tempo/tempo_choice.h"

namespace kestrin {

// A finished scan's cuts under review before the marker file is written: the job as the run
// request settled it, the cut list the user edits, the cuts the user marked important and the
// tempo picked for them.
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

    // The cuts that matter most, and those a new tempo section starts on. A flag belongs to the
    // cut: it moves with a nudge, goes with a removal, and stays through a new threshold while
    // the cut is still there.
    bool important(std::size_t index) const;
    void toggleImportant(std::size_t index);
    bool splitsAt(std::size_t index) const;
    void toggleSplit(std::size_t index);
    bool nudge(std::size_t index, std::int64_t delta);
    void remove(std::size_t index);

    // The session frame of the scan start, and the ticked cuts as hits from the session start,
    // with their important flags; `entryOfHit` gets each hit's index in the cut list.
    std::int64_t scanStartSessionFrame() const;
    std::vector<Hit> hits(std::vector<std::size_t>* entryOfHit = nullptr) const;
    // The hits (by index) a section starts on, rising; a split on the first hit or on an
    // unticked cut starts none.
    std::vector<std::size_t> splitHits() const;

    // The hits and cues marked on the reviewed picture. Those made here lie inside the
    // stretch, as cuts do; the index is the hit's or the cue's place after the edit.
    const Spotting& spotting() const { return spotting_; }
    Spotting& spotting() { return spotting_; }
    std::optional<std::size_t> dropHit(std::int64_t frame);
    std::optional<std::size_t> markCueIn(std::int64_t frame);
    std::optional<std::size_t> markCueOut(std::int64_t frame);
    // What is spotted, as the marker file takes it.
    std::vector<SpotMarker> spotMarkers() const { return spotMarkersOf(spotting_, cuts_); }

    // The tempo picked for the ticked cuts (their important ones by their place among the hits),
    // written beside the marker file; none until one is picked.
    const std::optional<TempoChoice>& tempo() const { return tempo_; }
    void setTempo(std::optional<TempoChoice> choice) { tempo_ = std::move(choice); }

    // The flags by the frame of their cut, as a kept session holds them; flags of frames that
    // hold no cut are dropped when given back.
    const std::set<std::int64_t>& importantFrames() const { return important_; }
    const std::set<std::int64_t>& splitFrames() const { return splits_; }
    void restoreFlags(const std::set<std::int64_t>& important, const std::set<std::int64_t>& splits);

private:
    Job job_;
    CutList cuts_;
    std::set<std::int64_t> important_;  // by frame, as the cut list keeps what was unticked
    std::set<std::int64_t> splits_;
    std::optional<TempoChoice> tempo_;
    Spotting spotting_;
};

}  // namespace kestrin
