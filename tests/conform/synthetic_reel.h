#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "conform/fingerprint.h"

// Fingerprints of made-up reels, for the alignment's tests and its benchmark: no video is
// decoded. A source is a row of shots; each shot has a brightness, broad waves of light across
// the frame that drift and fine detail that swings, so neighbouring cells go together and every
// frame differs from the next by a few levels, as moving pictures do. Every third shot (the
// third, the sixth, ...) moves a tenth as fast, nearly a still.
namespace kestrin::synthetic {

struct Source {
    std::vector<std::int64_t> shotLengths;
    std::uint32_t seed = 1;

    std::int64_t length() const;
    std::vector<std::int64_t> shotStarts() const;
    // Frame `f` of the source, counted from its first.
    Fingerprint frame(std::int64_t f) const;
};

// `count` shots of random lengths between `shortest` and `longest` frames.
Source randomSource(std::size_t count, std::int64_t shortest, std::int64_t longest, std::uint32_t seed);

// A version cut from a source: the pieces [from, to) of its frames, joined, each cell moved by
// up to `noise` levels at random (re-encoding), from `noiseSeed`.
std::vector<Fingerprint> version(const Source& source, const std::vector<std::pair<std::int64_t, std::int64_t>>& pieces,
                                 double noise = 0, std::uint32_t noiseSeed = 7);

}  // namespace kestrin::synthetic
