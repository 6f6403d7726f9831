/*
 * Runs the read in three steps, each needing the one before: locateMovie finds the moov,
 * findTracks pulls out the raw tables, and expandSamples turns them into one entry per sample. The
 * first error ends the read and is passed on as it is. The version that takes a path opens the
 * file and hands over to the one that takes a ByteSource.
 */
#include "scan/isobmff/sample_tables.h"

#include <utility>

#include "scan/isobmff/reader_core.h"
#include "scan/media_file.h"
#include "scan/isobmff/table_expansion.h"
#include "scan/isobmff/top_level_walk.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {

Result<VideoTrackTables> readFirstVideoTrack(ByteSource& source) {
    MovieLocation location;
    if (auto located = locateMovie(source, location); !located) return located.error();

    TrackBoxes track;
    std::optional<TimecodeTrack> timecode;
    if (auto found = findTracks(source, location, track, timecode); !found) return found.error();

    VideoTrackTables tables;
    tables.trackId = track.trackId;
    tables.timeScale = track.timeScale;
    tables.editMediaTime = track.editMediaTime;
    tables.edited = track.edited;
    tables.timecode = timecode;
    if (auto expanded = expandSamples(track, tables.samples); !expanded) return expanded.error();
    tables.bytesRead = source.bytesRead();
    return tables;
}

Result<VideoTrackTables> readFirstVideoTrack(const std::filesystem::path& file) {
    auto opened = MediaFile::open(file);
    if (!opened) return Error{ErrorKind::NotReadable, opened.error().detail};
    // Borrows the descriptor, so `opened` has to outlive the source.
    FileSource source(opened->descriptor(), opened->size());
    return readFirstVideoTrack(source);
}

}  // namespace kestrin::isobmff
