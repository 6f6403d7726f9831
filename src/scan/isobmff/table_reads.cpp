#include "scan/isobmff/table_reads.h"

#include <algorithm>
#include <string>

#include "scan/frame_limit.h"
#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {
namespace {

std::string claims(const std::string& box, std::uint64_t count, const char* what, std::uint64_t bytes) {
    return box + " claims " + std::to_string(count) + " " + what + " in " + std::to_string(bytes) + " bytes";
}

// Real edit lists hold one edit or a few; reading them a few thousand at a time bounds what a
// long one costs to what it holds before its first real edit.
constexpr std::uint32_t kEditsPerRead = 4096;

}  // namespace

Result<Table> readSampleTable(ByteSource& source, const Box& box) {
    const bool sizes = box.type == fourCc("stsz") || box.type == fourCc("stz2");
    const std::size_t headerBytes = sizes ? 12 : 8;
    auto head = readPayload(source, box, headerBytes);
    if (!head || head->size() < headerBytes) return head;
    ByteCursor cursor(*head);
    cursor.skip(4);  // version and flags
    const std::uint32_t uniformOrField = sizes ? cursor.u32() : 0;
    const std::uint32_t count = cursor.u32();
    const std::string name = fourCcText(box.type);

    std::uint64_t entryBits = 0;
    if (box.type == fourCc("stsz")) {
        if (uniformOrField != 0) {
            // One size for every sample, and no table to bound their count: the file does.
            if (count > source.size() / uniformOrField) {
                return malformed("stsz claims " + std::to_string(count) + " samples of " +
                                 std::to_string(uniformOrField) + " bytes, more than the file holds");
            }
            if (count > kMaxFrames) return Error{ErrorKind::TooLarge, moreThanADay(name, count, "samples")};
            return head;
        }
        entryBits = 32;
    } else if (box.type == fourCc("stz2")) {
        entryBits = uniformOrField & 0xFFu;  // the field size, after three reserved bytes
        if (entryBits != 4 && entryBits != 8 && entryBits != 16) return head;
    } else if (box.type == fourCc("stss")) {
        entryBits = 32;
    } else {
        entryBits = 64;  // stts and ctts: a count and a value
    }
    const std::uint64_t held = box.size - headerBytes;
    const std::uint64_t needed = (std::uint64_t{count} * entryBits + 7) / 8;
    if (needed > held) return malformed(claims(name, count, sizes ? "sizes" : "entries", held));
    if (count > kMaxFrames) return Error{ErrorKind::TooLarge, moreThanADay(name, count, sizes ? "samples" : "entries")};
    return readPayload(source, box, headerBytes + needed);
}

Status readEditList(ByteSource& source, const Box& box, TrackBoxes& track) {
    auto head = readPayload(source, box, 8);
    if (!head) return head.error();
    ByteCursor cursor(*head);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) {
        return malformed("elst version " + std::to_string(header.version) + " is not one we can read");
    }
    const std::uint32_t count = cursor.u32();
    const std::uint64_t entrySize = header.version == 1 ? 20 : 12;
    if (!cursor.ok() || count > (box.size - 8) / entrySize) {
        return malformed("elst claims " + std::to_string(count) + " entries it does not hold");
    }
    if (count > kMaxFrames) return Error{ErrorKind::TooLarge, moreThanADay("elst", count, "edits")};
    for (std::uint32_t first = 0; first < count; first += kEditsPerRead) {
        const std::uint32_t n = std::min(kEditsPerRead, count - first);
        Table entries(static_cast<std::size_t>(n * entrySize));
        if (!source.readAt(box.offset + 8 + first * entrySize, entries)) {
            return Error{ErrorKind::NotReadable, source.failure()};
        }
        ByteCursor edits(entries);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::int64_t mediaTime = 0;
            if (header.version == 1) {
                edits.skip(8);  // segment duration
                mediaTime = edits.i64();
            } else {
                edits.skip(4);
                mediaTime = edits.i32();
            }
            edits.skip(4);                  // media rate
            if (mediaTime == -1) continue;  // an empty edit: a pause before the media starts
            if (mediaTime < 0) return malformed("elst media time " + std::to_string(mediaTime));
            track.editMediaTime = mediaTime;
            track.edited = true;
            return {};
        }
    }
    return {};
}

}  // namespace kestrin::isobmff
