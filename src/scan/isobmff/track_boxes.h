#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/read_errors.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/isobmff/top_level_walk.h"

namespace kestrin::isobmff {

using Bytes = std::span<const std::uint8_t>;
using Table = std::vector<std::uint8_t>;

// What the video trak says about itself, plus its sample tables as read: each one's header and
// the entries its count claims, not yet expanded.
struct TrackBoxes {
    std::uint32_t trackId = 0;
    std::uint32_t timeScale = 0;
    std::int64_t editMediaTime = 0;
    bool edited = false;  // an edit that is not empty says where presentation starts
    std::optional<Table> stts;
    std::optional<Table> ctts;
    std::optional<Table> stss;
    std::optional<Table> stsz;
    std::optional<Table> stz2;
};

// Finds the first trak of the moov whose media handler is 'vide' and reads its headers and
// tables, box by box: nothing of the moov is read that these do not need. Only the fixed path
// moov/trak/mdia/minf/stbl (and trak/edts, trak/tref) is entered, so nesting depth is bounded by
// construction, whatever the file claims. Of the traks whose handler is 'tmcd', the one the
// video's tref names, or else the first, gives `timecode`.
// Fails with ErrorKind::NotAVideo when no trak is a video.
Status findTracks(ByteSource& source, const MovieLocation& movie, TrackBoxes& video,
                  std::optional<TimecodeTrack>& timecode);

}  // namespace kestrin::isobmff
