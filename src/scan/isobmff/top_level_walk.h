#pragma once

#include <cstdint>
#include <optional>

#include "scan/isobmff/byte_source.h"
#include "scan/isobmff/read_errors.h"

namespace kestrin::isobmff {

// Where the moov payload lies in the file.
struct MovieLocation {
    std::uint64_t payloadOffset = 0;
    std::uint64_t payloadSize = 0;
};

// The moov is read whole into memory; a bigger one is not a moov any real file has.
inline constexpr std::uint64_t kMaxMovieBytes = std::uint64_t{1} << 30;

// Walks the top-level boxes by their headers alone, seeking over everything else, and finds
// the first moov. A moof anywhere before the end of the walk means a fragmented file.
Status locateMovie(ByteSource& source, MovieLocation& movie);

}  // namespace kestrin::isobmff
