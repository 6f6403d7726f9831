/*
 * Searches a moov for its first video track and collects that track's header values and raw sample
 * tables, along with a timecode track. findTracks lists the traks, locateTrak finds each one's
 * boxes and handler, and the handler decides whether readVideoTrack or readTimecodeTrak goes on
 * from there. One Walk carries the source and the box budget through all of it. An error in
 * readVideoTrack ends the search, while one in readTimecodeTrak just drops that candidate. The
 * timecode is picked last, when the video's reference and the candidates are known.
 */
#include <string>

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/four_cc.h"
#include "scan/isobmff/table_reads.h"
#include "scan/isobmff/timecode_track.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {
namespace {

// Every header a walk may read; see BoxBudget.
constexpr std::uint32_t kMostBoxes = 1 << 20;
// The headers of tkhd, mdhd and hdlr fit in this; their rest is never read.
constexpr std::uint64_t kHeaderBoxBytes = 64;

// The boxes a walk reads from.
struct Walk {
    ByteSource& source;
    // Spent by all levels of the walk together, so the limit holds for the moov as a whole and not
    // for each parent.
    BoxBudget budget{kMostBoxes};
};

// Keeps the first child of each wanted type; later duplicates are ignored, as players do.
template <std::size_t N>
Status collect(Walk& walk, const Box& parent, const char* name, const std::uint32_t (&types)[N],
               std::optional<Box> (&out)[N]) {
    // Goes through the whole list even once every type is found, so a broken header after the last
    // wanted box still fails the parent. `out` may hold boxes by then; they count only if the
    // status is good.
    ChildBoxes children(walk.source, parent, name, walk.budget);
    while (const auto box = children.next()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (box->type == types[i] && !out[i]) out[i] = *box;
        }
    }
    return children.status();
}

Error unknownVersion(const char* box, unsigned version) {
    return malformed(std::string(box) + " version " + std::to_string(version) + " is not one we can read");
}

// Versions differ in the width of the two times, 4 or 8 bytes each, so the track ID starts at
// payload byte 12 or 20. One check after the last field is enough: a cut-off box yields an ID of 0
// and clears ok(). readMediaHeader finds its time scale at the same two positions.
Status readTrackHeader(Walk& walk, const Box& box, TrackBoxes& track) {
    auto payload = readPayload(walk.source, box, kHeaderBoxBytes);
    if (!payload) return payload.error();
    ByteCursor cursor(*payload);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return unknownVersion("tkhd", header.version);
    cursor.skip(header.version == 1 ? 16 : 8);  // creation and modification times
    track.trackId = cursor.u32();
    if (!cursor.ok()) return malformed("tkhd box is too short");
    return {};
}

Status readMediaHeader(Walk& walk, const Box& box, TrackBoxes& track) {
    auto payload = readPayload(walk.source, box, kHeaderBoxBytes);
    if (!payload) return payload.error();
    ByteCursor cursor(*payload);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return unknownVersion("mdhd", header.version);
    cursor.skip(header.version == 1 ? 16 : 8);
    track.timeScale = cursor.u32();
    if (!cursor.ok()) return malformed("mdhd box is too short");
    if (track.timeScale == 0) return malformed("mdhd time scale is 0");
    return {};
}

// Takes bytes 8 to 11 of the payload, whatever the version says.
Result<std::uint32_t> readHandlerType(Walk& walk, const Box& box) {
    auto payload = readPayload(walk.source, box, kHeaderBoxBytes);
    if (!payload) return payload.error();
    ByteCursor handler(*payload);
    handler.skip(8);  // version, flags and pre_defined (QuickTime's component type)
    const std::uint32_t type = handler.u32();
    if (!handler.ok()) return malformed("hdlr box is too short");
    return type;
}

Status readTables(Walk& walk, const Box& stbl, TrackBoxes& track) {
    static constexpr std::uint32_t tableTypes[] = {fourCc("stts"), fourCc("ctts"), fourCc("stss"), fourCc("stsz"),
                                                   fourCc("stz2")};
    std::optional<Box> boxes[5];
    if (auto status = collect(walk, stbl, "stbl", tableTypes, boxes); !status) return status;
    // Pairs with tableTypes by index, so both lists have to keep the same order: index 3 is stsz
    // in each. A table without a box stays empty here; expandSamples decides which ones it can do
    // without.
    std::optional<Table>* tables[5] = {&track.stts, &track.ctts, &track.stss, &track.stsz, &track.stz2};
    for (std::size_t i = 0; i < 5; ++i) {
        if (!boxes[i]) continue;
        auto table = readSampleTable(walk.source, *boxes[i]);
        if (!table) return table.error();
        *tables[i] = std::move(*table);
    }
    return {};
}

// A trak's boxes on the way to its tables, and what its media handler says it holds.
struct Trak {
    // Stays 0 when the trak has no mdia or hdlr; that matches neither 'vide' nor 'tmcd', so
    // findTracks passes over it.
    std::uint32_t handler = 0;
    std::optional<Box> tkhd, edts, tref, mdhd, minf;
};

// Writes `trak` in one go at the end, so a missing or broken box leaves it untouched. Success is
// therefore no sign that a handler was found.
Status locateTrak(Walk& walk, const Box& box, Trak& trak) {
    static constexpr std::uint32_t trakTypes[] = {fourCc("tkhd"), fourCc("edts"), fourCc("tref"), fourCc("mdia")};
    std::optional<Box> trakBoxes[4];
    if (auto status = collect(walk, box, "trak", trakTypes, trakBoxes); !status) return status;
    const auto& [tkhd, edts, tref, mdia] = trakBoxes;
    // A trak without a media box cannot be the video; it is not ours to judge further.
    if (!mdia) return {};

    static constexpr std::uint32_t mediaTypes[] = {fourCc("hdlr"), fourCc("mdhd"), fourCc("minf")};
    std::optional<Box> mediaBoxes[3];
    if (auto status = collect(walk, *mdia, "mdia", mediaTypes, mediaBoxes); !status) return status;
    const auto& [hdlr, mdhd, minf] = mediaBoxes;
    if (!hdlr) return {};
    const auto handlerType = readHandlerType(walk, *hdlr);
    if (!handlerType) return handlerType.error();
    // Filled by position, in the order Trak declares its fields; the boxes share one type, so a
    // swap would still compile.
    trak = {*handlerType, tkhd, edts, tref, mdhd, minf};
    return {};
}

// Of the boxes looked up here only the edit list is optional: without an edts, or without an elst
// inside it, the track keeps the edit values it came with.
Status readVideoTrack(Walk& walk, const Trak& trak, TrackBoxes& track) {
    if (!trak.tkhd) return malformed("the video trak has no tkhd");
    if (!trak.mdhd) return malformed("the video trak has no mdhd");
    if (!trak.minf) return malformed("the video trak has no minf");
    if (auto status = readTrackHeader(walk, *trak.tkhd, track); !status) return status;
    if (auto status = readMediaHeader(walk, *trak.mdhd, track); !status) return status;
    if (trak.edts) {
        static constexpr std::uint32_t editTypes[] = {fourCc("elst")};
        std::optional<Box> editBoxes[1];
        if (auto status = collect(walk, *trak.edts, "edts", editTypes, editBoxes); !status) return status;
        if (editBoxes[0]) {
            if (auto status = readEditList(walk.source, *editBoxes[0], track); !status) return status;
        }
    }

    static constexpr std::uint32_t infoTypes[] = {fourCc("stbl")};
    std::optional<Box> infoBoxes[1];
    if (auto status = collect(walk, *trak.minf, "minf", infoTypes, infoBoxes); !status) return status;
    if (!infoBoxes[0]) return malformed("the video trak has no stbl");
    return readTables(walk, *infoBoxes[0], track);
}

// The first track a trak's tref names as its timecode.
std::optional<std::uint32_t> referencedTimecode(Walk& walk, const Trak& trak) {
    if (!trak.tref) return std::nullopt;
    static constexpr std::uint32_t referenceTypes[] = {fourCc("tmcd")};
    std::optional<Box> references[1];
    if (!collect(walk, *trak.tref, "tref", referenceTypes, references) || !references[0]) return std::nullopt;
    // 4 bytes are one track ID, so further IDs in the box stay unread; a shorter payload clears
    // ok() and gives no reference.
    const auto ids = readPayload(walk.source, *references[0], 4);
    if (!ids) return std::nullopt;
    ByteCursor cursor(*ids);
    const std::uint32_t id = cursor.u32();
    return cursor.ok() ? std::optional(id) : std::nullopt;
}

// Keeps the ID next to the track because a timecode trak can come before the video whose reference
// names it.
struct TimecodeCandidate {
    std::uint32_t trackId;
    TimecodeTrack track;
};

std::optional<TimecodeCandidate> readTimecodeTrak(Walk& walk, const Trak& trak) {
    if (!trak.tkhd || !trak.minf) return std::nullopt;
    TrackBoxes header;
    if (!readTrackHeader(walk, *trak.tkhd, header)) return std::nullopt;
    const auto track = readTimecodeTrack(walk.source, walk.budget, *trak.minf);
    if (!track) return std::nullopt;
    return TimecodeCandidate{header.trackId, *track};
}

}  // namespace

// `timecode` has to be empty on entry, since a value already there would keep the fallback at the
// end from being used. On an error `video` may be partly filled.
Status findTracks(ByteSource& source, const MovieLocation& movie, TrackBoxes& video,
                  std::optional<TimecodeTrack>& timecode) {
    Walk walk{source};
    const Box moov{fourCc("moov"), movie.payloadOffset, movie.payloadSize};
    // The moov's own children first: an mvex means the samples live in fragments, and it may
    // come after the traks, whose tables are then empty.
    std::vector<Box> traks;
    {
        ChildBoxes children(source, moov, "moov", walk.budget);
        while (const auto box = children.next()) {
            if (box->type == fourCc("mvex")) return otherFormat("moov has an mvex box");
            if (box->type == fourCc("cmov")) {
                return otherFormat("compressed moov (cmov): another demuxer has to inflate it");
            }
            if (box->type == fourCc("trak")) traks.push_back(*box);
        }
        if (!children.status()) return children.status();
    }
    bool haveVideo = false;
    std::optional<std::uint32_t> reference;
    std::vector<TimecodeCandidate> timecodes;
    for (const Box& box : traks) {
        Trak trak;
        // A trak past the video that does not parse only costs its timecode, if it is one.
        if (auto status = locateTrak(walk, box, trak); !status) {
            // Before the video is found the error counts, because this trak might have been the
            // video.
            if (haveVideo) continue;
            return status;
        }
        if (trak.handler == fourCc("tmcd")) {
            if (auto candidate = readTimecodeTrak(walk, trak)) timecodes.push_back(*candidate);
        } else if (trak.handler == fourCc("vide") && !haveVideo) {
            if (auto status = readVideoTrack(walk, trak, video); !status) return status;
            reference = referencedTimecode(walk, trak);
            haveVideo = true;
        }
    }
    if (!haveVideo) return Error{ErrorKind::NotAVideo, "no trak with a 'vide' handler"};
    // With candidates 2 and 3, a reference to 3 picks 3; a reference to 7, or none, falls through
    // to 2, the first in file order.
    for (const auto& candidate : timecodes) {
        if (reference && candidate.trackId == *reference) timecode = candidate.track;
    }
    if (!timecode && !timecodes.empty()) timecode = timecodes.front().track;
    return {};
}

}  // namespace kestrin::isobmff
