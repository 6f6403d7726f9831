#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "report/error.h"

// Reads the sample tables of the first video track of an ISO base media file (MP4, MOV, M4V)
// from its moov box alone: timing, sync flags and sizes of every sample without touching the
// sample data, so that walking the samples costs the same at any bitrate.
namespace kestrin::isobmff {

struct TrackSample {
    std::int64_t decodeTime;       // sum of the stts durations before it; the first sample is 0
    std::int64_t compositionTime;  // decodeTime plus its ctts offset (offsets may be negative)
    std::uint32_t duration;        // from stts
    std::uint32_t size;            // from stsz or stz2
    bool sync;                     // listed in stss, or every sample when there is no stss
};

// The QuickTime timecode track that times the video, as stored: its 'tmcd' sample entry and the
// frame number its first sample holds. Nothing here is checked; see FileTimecode for that.
struct TimecodeTrack {
    std::uint32_t flags = 0;            // bit 0 drop-frame, bit 1 wraps at 24 hours, bit 2 may be negative
    std::uint32_t timeScale = 0;
    std::uint32_t frameDuration = 0;    // the track's frame rate is timeScale / frameDuration
    std::uint32_t framesPerSecond = 0;  // "number of frames": the labels' frames run up to one less
    std::uint32_t firstFrame = 0;       // of the first sample, counted from 00:00:00:00

    bool operator==(const TimecodeTrack&) const = default;
};

struct VideoTrackTables {
    std::uint32_t trackId = 0;
    std::uint32_t timeScale = 0;        // mdhd, units per second; never 0 in a result
    // Media time at which presentation starts: that of the first edit that is not empty, 0 when
    // there is no edit list. Presentation time of a sample = compositionTime - editMediaTime.
    std::int64_t editMediaTime = 0;
    // There is such an edit: samples presented before it are decoded only, never shown (the
    // frames before the first key frame of a trimmed file, say).
    bool edited = false;
    std::vector<TrackSample> samples;   // in decode order
    // The timecode track the video's tref names, or else the first one there is; none when the
    // file has none or its boxes are broken, which never fails the read.
    std::optional<TimecodeTrack> timecode;
    std::uint64_t bytesRead = 0;        // bytes read from the file to produce this
};

// The tables, or why there are none:
// - ErrorKind::WrongFormat: not for this reader, let another demuxer try. No ftyp/moov structure
//   at the top level (the first box header is not one, its type not four printable characters or
//   its size below its header; or no moov turns up and no ftyp either): text, images such as PNG,
//   empty files and other containers land here, and so does a compressed moov (cmov). Samples
//   carried in moof fragments, or an mvex in the moov, land here too; the detail names the box.
// - ErrorKind::NotAVideo: a valid file without a 'vide' track.
// - ErrorKind::Malformed: inconsistent or truncated. An ftyp but no moov (a recording that was
//   never finished), a moov cut short or over 1 GiB, boxes that do not fit their parent or have
//   size 0 below the top level, counts their boxes cannot hold, a video track without samples,
//   versions of tkhd/mdhd/elst/ctts/stts/stss/stsz/stz2 we cannot read. A file cut short inside
//   its mdat still reads when the moov before it is whole.
// - ErrorKind::TooLarge: a table (or the edit list) whose box holds more entries than a day of
//   video at 120 fps can need, or a uniform stsz claiming more samples; refused before it is read.
// - ErrorKind::NotReadable: the file cannot be opened or read, or is not a regular file (a
//   folder, a pipe: it is opened without waiting, and its type told from the descriptor).
// The detail is a short description for the diagnostic log.
Result<VideoTrackTables> readFirstVideoTrack(const std::filesystem::path& file);

}  // namespace kestrin::isobmff
