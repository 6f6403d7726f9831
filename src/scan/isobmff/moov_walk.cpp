#include <string>

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/four_cc.h"
#include "scan/isobmff/track_boxes.h"

namespace kestrin::isobmff {
namespace {

// Keeps the first child of each wanted type; later duplicates are ignored, as players do.
template <std::size_t N>
Status collect(Bytes payload, const char* name, const std::uint32_t (&types)[N],
               std::optional<Bytes> (&out)[N]) {
    ChildBoxes children(payload, name);
    while (const auto box = children.next()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (box->type == types[i] && !out[i]) out[i] = box->payload;
        }
    }
    return children.status();
}

Error unknownVersion(const char* box, unsigned version) {
    return malformed(std::string(box) + " version " + std::to_string(version) + " is not one we can read");
}

Status readTrackHeader(Bytes payload, TrackBoxes& track) {
    ByteCursor cursor(payload);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return unknownVersion("tkhd", header.version);
    cursor.skip(header.version == 1 ? 16 : 8);  // creation and modification times
    track.trackId = cursor.u32();
    if (!cursor.ok()) return malformed("tkhd box is too short");
    return {};
}

Status readMediaHeader(Bytes payload, TrackBoxes& track) {
    ByteCursor cursor(payload);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return unknownVersion("mdhd", header.version);
    cursor.skip(header.version == 1 ? 16 : 8);
    track.timeScale = cursor.u32();
    if (!cursor.ok()) return malformed("mdhd box is too short");
    if (track.timeScale == 0) return malformed("mdhd time scale is 0");
    return {};
}

Status readEditList(Bytes payload, TrackBoxes& track) {
    ByteCursor cursor(payload);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return unknownVersion("elst", header.version);
    const std::uint32_t count = cursor.u32();
    const std::size_t entrySize = header.version == 1 ? 20 : 12;
    if (!cursor.ok() || count > cursor.remaining() / entrySize) {
        return malformed("elst claims " + std::to_string(count) + " entries it does not hold");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int64_t mediaTime = 0;
        if (header.version == 1) {
            cursor.skip(8);  // segment duration
            mediaTime = cursor.i64();
        } else {
            cursor.skip(4);
            mediaTime = cursor.i32();
        }
        cursor.skip(4);                 // media rate
        if (mediaTime == -1) continue;  // an empty edit: a pause before the media starts
        if (mediaTime < 0) return malformed("elst media time " + std::to_string(mediaTime));
        track.editMediaTime = mediaTime;
        track.edited = true;
        return {};
    }
    return {};
}

// Sets isVideo and, for the video trak, fills `track`.
Status readTrack(Bytes trak, TrackBoxes& track, bool& isVideo) {
    static constexpr std::uint32_t trakTypes[] = {fourCc("tkhd"), fourCc("edts"), fourCc("mdia")};
    std::optional<Bytes> trakBoxes[3];
    if (auto status = collect(trak, "trak", trakTypes, trakBoxes); !status) return status;
    const auto& [tkhd, edts, mdia] = trakBoxes;
    // A trak without a media box cannot be the video; it is not ours to judge further.
    if (!mdia) return {};

    static constexpr std::uint32_t mediaTypes[] = {fourCc("hdlr"), fourCc("mdhd"), fourCc("minf")};
    std::optional<Bytes> mediaBoxes[3];
    if (auto status = collect(*mdia, "mdia", mediaTypes, mediaBoxes); !status) return status;
    const auto& [hdlr, mdhd, minf] = mediaBoxes;
    if (!hdlr) return {};
    ByteCursor handler(*hdlr);
    handler.skip(8);  // version, flags and pre_defined (QuickTime's component type)
    const std::uint32_t handlerType = handler.u32();
    if (!handler.ok()) return malformed("hdlr box is too short");
    if (handlerType != fourCc("vide")) return {};
    isVideo = true;

    if (!tkhd) return malformed("the video trak has no tkhd");
    if (!mdhd) return malformed("the video trak has no mdhd");
    if (!minf) return malformed("the video trak has no minf");
    if (auto status = readTrackHeader(*tkhd, track); !status) return status;
    if (auto status = readMediaHeader(*mdhd, track); !status) return status;
    if (edts) {
        static constexpr std::uint32_t editTypes[] = {fourCc("elst")};
        std::optional<Bytes> editBoxes[1];
        if (auto status = collect(*edts, "edts", editTypes, editBoxes); !status) return status;
        if (editBoxes[0]) {
            if (auto status = readEditList(*editBoxes[0], track); !status) return status;
        }
    }

    static constexpr std::uint32_t infoTypes[] = {fourCc("stbl")};
    std::optional<Bytes> infoBoxes[1];
    if (auto status = collect(*minf, "minf", infoTypes, infoBoxes); !status) return status;
    if (!infoBoxes[0]) return malformed("the video trak has no stbl");

    static constexpr std::uint32_t tableTypes[] = {fourCc("stts"), fourCc("ctts"), fourCc("stss"), fourCc("stsz"),
                                                   fourCc("stz2")};
    std::optional<Bytes> tables[5];
    if (auto status = collect(*infoBoxes[0], "stbl", tableTypes, tables); !status) return status;
    track.stts = tables[0];
    track.ctts = tables[1];
    track.stss = tables[2];
    track.stsz = tables[3];
    track.stz2 = tables[4];
    return {};
}

}  // namespace

Status findVideoTrack(Bytes moov, TrackBoxes& track) {
    // The moov's own children first: an mvex means the samples live in fragments, and it may
    // come after the traks, whose tables are then empty.
    {
        ChildBoxes children(moov, "moov");
        while (const auto box = children.next()) {
            if (box->type == fourCc("mvex")) return otherFormat("moov has an mvex box");
            if (box->type == fourCc("cmov")) {
                return otherFormat("compressed moov (cmov): another demuxer has to inflate it");
            }
        }
        if (!children.status()) return children.status();
    }
    ChildBoxes children(moov, "moov");
    while (const auto box = children.next()) {
        if (box->type != fourCc("trak")) continue;
        bool isVideo = false;
        if (auto status = readTrack(box->payload, track, isVideo); !status) return status;
        if (isVideo) return {};
    }
    return Error{ErrorKind::NotAVideo, "no trak with a 'vide' handler"};
}

}  // namespace kestrin::isobmff
