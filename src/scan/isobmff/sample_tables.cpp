#include "scan/isobmff/sample_tables.h"

#include <utility>

#include "scan/isobmff/problem.h"
#include "scan/isobmff/reader_core.h"
#include "scan/isobmff/table_expansion.h"
#include "scan/isobmff/top_level_walk.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {
namespace {

ReadResult failed(Problem problem) {
    ReadResult result;
    result.failure = problem.failure;
    result.detail = std::move(problem.detail);
    return result;
}

}  // namespace

ReadResult readFirstVideoTrack(ByteSource& source) {
    MovieLocation location;
    if (auto problem = locateMovie(source, location)) return failed(std::move(*problem));

    std::vector<std::uint8_t> movie(static_cast<std::size_t>(location.payloadSize));
    if (!source.readAt(location.payloadOffset, movie)) return failed({Failure::Unreadable, source.failure()});

    TrackBoxes track;
    if (auto problem = findVideoTrack(movie, track)) return failed(std::move(*problem));

    VideoTrackTables tables;
    tables.trackId = track.trackId;
    tables.timeScale = track.timeScale;
    tables.editMediaTime = track.editMediaTime;
    if (auto problem = expandSamples(track, source.size(), tables.samples)) return failed(std::move(*problem));
    tables.bytesRead = source.bytesRead();

    ReadResult result;
    result.tables = std::move(tables);
    return result;
}

ReadResult readFirstVideoTrack(const std::filesystem::path& file) {
    FileSource source(file);
    if (!source.isOpen()) return failed({Failure::Unreadable, file.string() + ": " + source.failure()});
    return readFirstVideoTrack(source);
}

}  // namespace kestrin::isobmff
