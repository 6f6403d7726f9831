#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scan/isobmff/read_errors.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {

// More samples than this (over 15 days at 25 fps, 1 GiB of results) are taken as damage, so
// that no table can make us allocate without bound.
inline constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 25;

// Expands the run-length tables of `track` into one entry per sample. `fileSize` bounds the
// count of a uniform stsz, which has no table to bound it.
Status expandSamples(const TrackBoxes& track, std::uint64_t fileSize, std::vector<TrackSample>& samples);

}  // namespace kestrin::isobmff
