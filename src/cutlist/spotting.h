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
class Spotting {
public:
    Spotting() = default;
    Spotting(int reel, std::vector<SpotHit> hits, std::vector<Cue> cues)
        : reel_(reel), hits_(std::move(hits)), cues_(std::move(cues)) {}

    int reel() const { return reel_; }
    const std::vector<SpotHit>& hits() const { return hits_; }  // in frame order
    const std::vector<Cue>& cues() const { return cues_; }      // in order of their in

    bool operator==(const Spotting&) const = default;

private:
    int reel_ = 1;
    std::vector<SpotHit> hits_;
    std::vector<Cue> cues_;
};

}  // namespace kestrin
