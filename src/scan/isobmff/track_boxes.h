#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "scan/isobmff/read_errors.h"

namespace kestrin::isobmff {

using Bytes = std::span<const std::uint8_t>;

// What the video trak says about itself, plus the payloads of its sample tables (views into
// the moov buffer), not yet expanded.
struct TrackBoxes {
    std::uint32_t trackId = 0;
    std::uint32_t timeScale = 0;
    std::int64_t editMediaTime = 0;
    bool edited = false;  // an edit that is not empty says where presentation starts
    std::optional<Bytes> stts;
    std::optional<Bytes> ctts;
    std::optional<Bytes> stss;
    std::optional<Bytes> stsz;
    std::optional<Bytes> stz2;
};

// Finds the first trak of the moov whose media handler is 'vide' and reads its headers.
// Only the fixed path moov/trak/mdia/minf/stbl (and trak/edts) is entered, so nesting depth
// is bounded by construction, whatever the file claims.
// Fails with ErrorKind::NotAVideo when no trak is a video.
Status findVideoTrack(Bytes moov, TrackBoxes& track);

}  // namespace kestrin::isobmff
