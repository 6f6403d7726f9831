#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "report/error.h"

namespace kestrin {

// One event of a track at its absolute tick. `status` is the message's status byte as written
// in full (running status is undone on reading): a channel message 0x80-0xEF with its one or
// two data bytes, a system exclusive 0xF0 or escape 0xF7 with what follows its length, or a
// meta event 0xFF of `metaType` with its data. End of track is not an event: the track holds
// its tick.
struct MidiEvent {
    std::int64_t tick = 0;
    std::uint8_t status = 0;
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> data;

    bool isMeta(std::uint8_t type) const { return status == 0xFF && metaType == type; }
    bool operator==(const MidiEvent&) const = default;
};

struct MidiTrack {
    std::vector<MidiEvent> events;  // in file order, ticks never decreasing
    std::int64_t endTick = 0;       // where its end of track lies
};

// The header's division: ticks per quarter note, or SMPTE frames a second and ticks a frame.
struct MidiDivision {
    std::uint16_t ticksPerQuarter = 480;  // 0 when timed by SMPTE
    std::int8_t smpteFormat = 0;          // -24, -25, -29 (30 drop frame) or -30
    std::uint8_t ticksPerFrame = 0;

    bool smpte() const { return ticksPerQuarter == 0; }
    // Ticks a second when timed by SMPTE.
    double smpteTicksPerSecond() const;
};

struct MidiFile {
    std::uint16_t format = 1;
    MidiDivision division;
    std::vector<MidiTrack> tracks;
};

namespace midi {
inline constexpr std::uint8_t kTrackName = 0x03;
inline constexpr std::uint8_t kMarker = 0x06;
inline constexpr std::uint8_t kEndOfTrack = 0x2F;
inline constexpr std::uint8_t kTempo = 0x51;
inline constexpr std::uint8_t kTimeSignature = 0x58;
// Files larger than this are refused before anything is read: a cue of a feature is a few MB.
inline constexpr std::size_t kLargestFile = 256u << 20;
}  // namespace midi

// Reads a Standard MIDI File of format 0 or 1. Refuses (Malformed, with where and why) a file
// that breaks the format: a chunk or event running past its end, a data byte with no status
// to run on, a delta or length longer than four bytes; refuses format 2 and a division of an
// unknown SMPTE rate (Unsupported). Chunks of other types are skipped; a track that ends
// without its end-of-track event ends at its last event. Never reads past `bytes`.
Result<MidiFile> readMidiFile(std::span<const std::uint8_t> bytes);
// The same of a file, which must be a regular file no larger than midi::kLargestFile.
Result<MidiFile> readMidiFile(const std::filesystem::path& path);

// The file's bytes: every status written in full, an end of track closing each track at its
// end tick or its last event, whichever is later. Fails (OutOfRange) where a delta would not
// fit in four bytes or there are more than 65535 tracks.
Result<std::vector<std::uint8_t>> writeMidiFile(const MidiFile& file);

}  // namespace kestrin
