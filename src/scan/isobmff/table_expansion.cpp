/*
 * Turns the raw sample tables of a track into one TrackSample per sample, working in memory alone.
 * expandSizes comes first, since its sample count sets the length of the vector that the other
 * steps fill in. Decode times follow, then the composition offsets added on top of them, then the
 * sync flags, and at the end a check that the edit time can be subtracted. Where a table lists
 * entries, their count is checked against the bytes the box really has before they are read.
 */
#include "scan/isobmff/table_expansion.h"

#include <algorithm>
#include <limits>
#include <string>

#include "scan/frame_limit.h"
#include "scan/isobmff/box_cursor.h"

namespace kestrin::isobmff {
namespace {

// With the count capped, decode times (sums of 32-bit durations) and composition times (plus
// a 32-bit offset) cannot overflow, so the expansion needs no checks of its own.
static_assert(kMaxFrames * std::numeric_limits<std::uint32_t>::max() + std::numeric_limits<std::uint32_t>::max() <
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));

// For a count of 5 in 16 bytes the text is "stsz claims 5 sizes in 16 bytes".
std::string claims(const char* box, std::uint64_t count, const char* what, std::size_t bytes) {
    return std::string(box) + " claims " + std::to_string(count) + " " + what + " in " + std::to_string(bytes) +
           " bytes";
}

// When both tables are there, stsz is used and stz2 is not looked at.
Status expandSizes(const TrackBoxes& track, std::vector<TrackSample>& samples) {
    if (track.stsz) {
        ByteCursor cursor(*track.stsz);
        const auto header = readFullBoxHeader(cursor);
        if (header.version != 0) return malformed("stsz version " + std::to_string(header.version));
        const std::uint32_t uniformSize = cursor.u32();
        const std::uint32_t count = cursor.u32();
        if (!cursor.ok()) return malformed("stsz box is too short");
        if (count == 0) return malformed("the video track has no samples");
        // One size for all samples comes without a table, so there are no bytes to check the count
        // against.
        if (uniformSize != 0) {
            samples.resize(count);
            for (auto& sample : samples) sample.size = uniformSize;
            return {};
        }
        // Dividing keeps the test clear of 32-bit wrap-around: 10 bytes left hold 2 sizes, so a
        // count of 3 is refused.
        if (count > cursor.remaining() / 4) return malformed(claims("stsz", count, "sizes", cursor.remaining()));
        samples.resize(count);
        for (auto& sample : samples) sample.size = cursor.u32();
        return {};
    }
    if (track.stz2) {
        ByteCursor cursor(*track.stz2);
        const auto header = readFullBoxHeader(cursor);
        if (header.version != 0) return malformed("stz2 version " + std::to_string(header.version));
        cursor.skip(3);
        const std::uint8_t fieldBits = cursor.u8();
        const std::uint32_t count = cursor.u32();
        if (!cursor.ok()) return malformed("stz2 box is too short");
        if (fieldBits != 4 && fieldBits != 8 && fieldBits != 16) {
            return malformed("stz2 field size " + std::to_string(fieldBits));
        }
        if (count == 0) return malformed("the video track has no samples");
        // Rounded up to whole bytes and computed in 64 bits: 5 samples of 4 bits are 20 bits, so 3
        // bytes. The check on this value is what keeps every table index below in range.
        const std::uint64_t tableBytes = (std::uint64_t{count} * fieldBits + 7) / 8;
        if (tableBytes > cursor.remaining()) return malformed(claims("stz2", count, "sizes", cursor.remaining()));
        samples.resize(count);
        const Bytes table = cursor.rest();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (fieldBits == 4) {
                // Two sizes per byte, the first in the high nibble.
                const std::uint8_t byte = table[i / 2];
                // Byte 0x3A gives 3, then 10.
                samples[i].size = i % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
            } else if (fieldBits == 8) {
                samples[i].size = table[i];
            } else {
                samples[i].size = static_cast<std::uint32_t>(table[2 * i]) << 8 | table[2 * i + 1];
            }
        }
        return {};
    }
    return malformed("the video track has neither stsz nor stz2");
}

// Sets the composition time equal to the decode time as well, which is the final value for a track
// without ctts. With 4 samples, entries of 2 x 100 and 3 x 50 give times 0, 100, 200 and 250; the
// third sample of the second entry is dropped.
Status expandDecodeTimes(Bytes stts, std::vector<TrackSample>& samples) {
    ByteCursor cursor(stts);
    const auto header = readFullBoxHeader(cursor);
    if (header.version != 0) return malformed("stts version " + std::to_string(header.version));
    const std::uint32_t entries = cursor.u32();
    if (!cursor.ok() || entries > cursor.remaining() / 8)
        return malformed(claims("stts", entries, "entries", cursor.remaining()));
    std::size_t next = 0;
    std::int64_t time = 0;
    // Entries past the last sample are ignored, and so are counts that overshoot it: the
    // sample count of stsz is the one bounded by real bytes.
    for (std::uint32_t e = 0; e < entries && next < samples.size(); ++e) {
        const std::uint32_t count = cursor.u32();
        const std::uint32_t delta = cursor.u32();
        // Clipped to the samples left, so the sum cannot pass the end of the vector; a count of 0
        // covers nothing.
        const std::size_t end = next + std::min<std::size_t>(count, samples.size() - next);
        for (; next < end; ++next) {
            samples[next].decodeTime = time;
            samples[next].compositionTime = time;
            samples[next].duration = delta;
            time += delta;
        }
    }
    if (next < samples.size()) {
        return malformed("stts covers " + std::to_string(next) + " of " + std::to_string(samples.size()) + " samples");
    }
    return {};
}

// Adds to what expandDecodeTimes stored, so it must run after it and only once. A stored
// 0xFFFFFF9C is -100, which moves a sample decoded at 200 to 100.
Status addCompositionOffsets(Bytes ctts, std::vector<TrackSample>& samples) {
    ByteCursor cursor(ctts);
    const auto header = readFullBoxHeader(cursor);
    if (header.version > 1) return malformed("ctts version " + std::to_string(header.version));
    const std::uint32_t entries = cursor.u32();
    if (!cursor.ok() || entries > cursor.remaining() / 8)
        return malformed(claims("ctts", entries, "entries", cursor.remaining()));
    std::size_t next = 0;
    for (std::uint32_t e = 0; e < entries && next < samples.size(); ++e) {
        const std::uint32_t count = cursor.u32();
        // Version 0 is unsigned on paper, yet writers put negative offsets there; reading
        // both versions as signed is what FFmpeg does and what makes those files play.
        const std::int32_t offset = cursor.i32();
        const std::size_t end = next + std::min<std::size_t>(count, samples.size() - next);
        for (; next < end; ++next) samples[next].compositionTime += offset;
    }
    // A short ctts leaves the remaining samples at offset 0, as players do.
    return {};
}

// No stss and an empty one are opposites: without the box every sample is sync, with 0 entries
// none is. Order and duplicates of the numbers make no difference.
Status markSyncSamples(const std::optional<Table>& stss, std::vector<TrackSample>& samples) {
    if (!stss) {
        for (auto& sample : samples) sample.sync = true;
        return {};
    }
    ByteCursor cursor(*stss);
    const auto header = readFullBoxHeader(cursor);
    if (header.version != 0) return malformed("stss version " + std::to_string(header.version));
    const std::uint32_t entries = cursor.u32();
    if (!cursor.ok() || entries > cursor.remaining() / 4)
        return malformed(claims("stss", entries, "entries", cursor.remaining()));
    for (auto& sample : samples) sample.sync = false;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const std::uint32_t number = cursor.u32();
        // Numbers start at 1; one outside the track names no sample and changes nothing.
        if (number >= 1 && number <= samples.size()) samples[number - 1].sync = true;
    }
    return {};
}

}  // namespace

// Empties the vector first, so nothing from an earlier call remains; after an error it may be
// partly filled and is not to be used.
Status expandSamples(const TrackBoxes& track, std::vector<TrackSample>& samples) {
    samples.clear();
    if (auto status = expandSizes(track, samples); !status) return status;
    if (!track.stts) return malformed("the video track has no stts");
    if (auto status = expandDecodeTimes(*track.stts, samples); !status) return status;
    if (track.ctts) {
        if (auto status = addCompositionOffsets(*track.ctts, samples); !status) return status;
    }
    if (auto status = markSyncSamples(track.stss, samples); !status) return status;
    // Callers subtract the edit from every composition time; that must not overflow either.
    for (const auto& sample : samples) {
        std::int64_t presentation = 0;
        // An offset can make a composition time negative: -2 less an edit of 2^63 - 1 would fall
        // one below the 64-bit minimum.
        if (__builtin_sub_overflow(sample.compositionTime, track.editMediaTime, &presentation)) {
            return malformed("elst media time " + std::to_string(track.editMediaTime) + " is out of range");
        }
    }
    return {};
}

}  // namespace kestrin::isobmff
