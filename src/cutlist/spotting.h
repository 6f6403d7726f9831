#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

// A moment the composer marks that need not be a cut: a door slam, a look. Its frame counts
// from the scan start, as the cut list's frames do.
struct SpotHit {
    std::int64_t frame = 0;
    std::string name;  // "Hit 1", "Hit 2"... until the user renames it

    bool operator==(const SpotHit&) const = default;
};

// A stretch of music to write: numbered in the film-music way (reel, "M", sequence: 1M1),
// from its in to its out, with a title and notes. The out is unset while the cue is still
// being marked.
struct Cue {
    std::int64_t in = 0;
    std::optional<std::int64_t> out;
    int sequence = 1;
    std::string title;
    std::string notes;

    bool operator==(const Cue&) const = default;
};

// "1M1": a cue's number as spotting lists and marker texts give it.
std::string cueNumber(int reel, int sequence);

// The hits and cues of one review, beside its cut list. Plain data: the window draws it, the
// marker file, the exports, the spotting list and the session file read it.
//
// Hits are named "Hit N" with N one past the highest number a hit has carried in this
// spotting, so a new hit never takes the name of one on screen, nor of one just removed or
// renamed away; a list built anew (a session reopened) counts on from the highest "Hit N" it
// holds. Cues are numbered by their place in the reel: a cue marked before another, or an in
// moved past another's, renumbers them, so the numbers always read in picture order, as a
// spotting list is read. Every edit keeps hits in frame order and cues in order of their in.
class Spotting {
public:
    Spotting() = default;
    Spotting(int reel, std::vector<SpotHit> hits, std::vector<Cue> cues);

    int reel() const { return reel_; }
    const std::vector<SpotHit>& hits() const { return hits_; }  // in frame order
    const std::vector<Cue>& cues() const { return cues_; }      // in order of their in

    // Reels count from 1; false (and nothing changed) for any other number.
    bool setReel(int reel);

    // A hit at `frame` with the next free name; its index, or none when a hit is there already.
    std::optional<std::size_t> dropHit(std::int64_t frame);
    // False for an unknown index or an empty name.
    bool renameHit(std::size_t index, std::string name);
    bool removeHit(std::size_t index);

    // The cue still open (marked in, not yet out), the last of them by its in; none when all
    // are closed.
    std::optional<std::size_t> openCue() const;
    // I: moves the open cue's in to `frame`, or opens a new cue there. None (nothing changed)
    // when another cue starts on that frame already. The index is the cue's place after the edit.
    std::optional<std::size_t> markIn(std::int64_t frame);
    // O: closes the open cue at `frame`; with none open, moves the out of the last cue that
    // starts before `frame`. None (nothing changed) when the out would not come after the in.
    std::optional<std::size_t> markOut(std::int64_t frame);
    bool setCueTitle(std::size_t index, std::string title);
    bool setCueNotes(std::size_t index, std::string notes);
    bool removeCue(std::size_t index);

    // A cue's number, "1M1", in this spotting's reel.
    std::string number(const Cue& cue) const { return cueNumber(reel_, cue.sequence); }

    // What is spotted; the name counter is not part of it.
    bool operator==(const Spotting& other) const {
        return reel_ == other.reel_ && hits_ == other.hits_ && cues_ == other.cues_;
    }

private:
    std::size_t placeCue(Cue cue);
    void renumber();

    int reel_ = 1;
    std::vector<SpotHit> hits_;
    std::vector<Cue> cues_;
    int lastHitNumber_ = 0;  // the highest "Hit N" given or seen
};

}  // namespace kestrin
