/*
 * Reads a timecode track's format and its starting frame number by going from `minf` to its stbl
 * and then to the boxes inside that. The sample entry gives the flags and rates, the size table
 * shows that the first sample is big enough, and the chunk table gives the offset where the frame
 * number is read. One budget is passed to each box search. A failure at any step drops the error
 * and gives nothing, so a caller gets a complete track or none.
 */
#include "scan/isobmff/timecode_track.h"

#include <array>

#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {
namespace {

std::optional<Box> child(ByteSource& source, BoxBudget& budget, const Box& parent, std::uint32_t type) {
    ChildBoxes children(source, parent, "a timecode trak's box", budget);
    while (const auto box = children.next()) {
        if (box->type == type) return box;
    }
    return std::nullopt;
}

// The sample entry: its size and type, six reserved bytes and the data reference index, four
// reserved bytes, then flags, time scale, frame duration and the number of frames.
std::optional<TimecodeTrack> readSampleEntry(ByteSource& source, const Box& stsd) {
    // 41 bytes reach through the first entry's frame count; further entries are not looked at.
    const auto payload = readPayload(source, stsd, 8 + 8 + 8 + 4 + 12 + 1);
    if (!payload) return std::nullopt;
    ByteCursor cursor(*payload);
    cursor.skip(4);  // version and flags
    const std::uint32_t entries = cursor.u32();
    cursor.skip(4);  // the entry's size
    const std::uint32_t type = cursor.u32();
    cursor.skip(6 + 2 + 4);
    TimecodeTrack track;
    track.flags = cursor.u32();
    track.timeScale = cursor.u32();
    track.frameDuration = cursor.u32();
    track.framesPerSecond = cursor.u8();
    // The cursor is tested once, after the last read, so values from a payload that ended early
    // are never returned.
    if (!cursor.ok() || entries == 0 || type != fourCc("tmcd")) return std::nullopt;
    return track;
}

// Where the first sample lies: at the start of the first chunk.
std::optional<std::uint64_t> firstChunk(ByteSource& source, BoxBudget& budget, const Box& stbl) {
    // co64 is tried only when there is no stco; an stco that is unreadable or has no chunks ends
    // the search.
    for (const std::uint32_t type : {fourCc("stco"), fourCc("co64")}) {
        const auto box = child(source, budget, stbl, type);
        if (!box) continue;
        const bool wide = type == fourCc("co64");
        const auto payload = readPayload(source, *box, wide ? 16 : 12);
        if (!payload) return std::nullopt;
        ByteCursor cursor(*payload);
        cursor.skip(4);
        const std::uint32_t chunks = cursor.u32();
        const std::uint64_t offset = wide ? cursor.u64() : cursor.u32();
        if (!cursor.ok() || chunks == 0) return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

// The first sample must hold the 32-bit frame number.
bool firstSampleHoldsAFrameNumber(ByteSource& source, BoxBudget& budget, const Box& stbl) {
    const auto stsz = child(source, budget, stbl, fourCc("stsz"));
    if (!stsz) return false;
    const auto payload = readPayload(source, *stsz, 16);
    if (!payload) return false;
    ByteCursor cursor(*payload);
    cursor.skip(4);
    const std::uint32_t uniform = cursor.u32();
    const std::uint32_t count = cursor.u32();
    // A uniform size other than 0 holds for every sample, so the table's first entry is read only
    // when it is 0. With one sample, uniform 4 passes; uniform 0 and a first entry of 2 does not.
    const std::uint32_t first = uniform != 0 ? uniform : cursor.u32();
    return cursor.ok() && count > 0 && first >= 4;
}

}  // namespace

std::optional<TimecodeTrack> readTimecodeTrack(ByteSource& source, BoxBudget& budget, const Box& minf) {
    const auto stbl = child(source, budget, minf, fourCc("stbl"));
    if (!stbl) return std::nullopt;
    const auto stsd = child(source, budget, *stbl, fourCc("stsd"));
    if (!stsd) return std::nullopt;
    auto track = readSampleEntry(source, *stsd);
    if (!track || !firstSampleHoldsAFrameNumber(source, budget, *stbl)) return std::nullopt;
    const auto offset = firstChunk(source, budget, *stbl);
    std::array<std::uint8_t, 4> frame{};
    if (!offset || !source.readAt(*offset, frame)) return std::nullopt;
    ByteCursor cursor(frame);
    track->firstFrame = cursor.u32();
    return track;
}

}  // namespace kestrin::isobmff
