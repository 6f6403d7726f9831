// The Standard MIDI File reader and writer: running status, system exclusive and meta events
// kept, damaged files refused with where and why, and no read past the end at any length.
#include <gtest/gtest.h>

#include "conform/midi_file.h"

namespace kestrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Assembles a file from raw track bodies, with multi-byte numbers written high byte first. The
// track count is written as passed, not taken from the bodies, and no end-of-track event is added,
// so a case can declare three tracks and supply one.
Bytes file(std::uint16_t format, std::uint16_t tracks, std::uint16_t division, const std::vector<Bytes>& bodies) {
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                 static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks), static_cast<std::uint8_t>(division >> 8),
                 static_cast<std::uint8_t>(division)};
    for (const Bytes& body : bodies) {
        // The chunk length is taken from the body, so damage inside a body is not mixed up with a
        // wrong chunk size.
        const auto n = static_cast<std::uint32_t>(body.size());
        out.insert(out.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// Note on with running status, a note off as velocity 0, a program change, a system
// exclusive, a marker, over a delta of two bytes.
const Bytes kTrack = {0x00, 0x90, 60, 100, 0x60, 62, 90, 0x81, 0x00, 60, 0, 0x00, 0xC1, 5, 0x10, 0xF0, 0x03, 0x7E, 0x01, 0xF7,
                      0x00, 0xFF, 0x06, 0x02, 'h', 'i', 0x05, 0xB0, 7, 100, 0x00, 0xFF, 0x2F, 0x00};

TEST(MidiFile, ReadsRunningStatusSysexAndMetaAndWritesThemBack) {
    const auto read = readMidiFile(file(0, 1, 480, {kTrack}));
    ASSERT_TRUE(read.ok()) << read.error().detail;
    ASSERT_EQ(read->tracks.size(), 1u);
    // Ticks are running sums of the deltas: 0, then 0x60 = 96, then 0x81 0x00 = 128 giving 224,
    // then 0, 16, 0 and 5 up to 245. Running status comes back as a full 0x90 on each note,
    // velocity 0 stays a note on, and the system exclusive loses its length byte but keeps the
    // closing 0xF7.
    const std::vector<MidiEvent> expected = {
        {0, 0x90, 0, {60, 100}},   {96, 0x90, 0, {62, 90}}, {224, 0x90, 0, {60, 0}}, {224, 0xC1, 0, {5}},
        {240, 0xF0, 0, {0x7E, 0x01, 0xF7}}, {240, 0xFF, 0x06, {'h', 'i'}}, {245, 0xB0, 0, {7, 100}},
    };
    EXPECT_EQ(read->tracks[0].events, expected);
    // The end-of-track event is not among the events; its tick, a delta of 0 after 245, is kept
    // here instead.
    EXPECT_EQ(read->tracks[0].endTick, 245);
    EXPECT_EQ(read->division.ticksPerQuarter, 480);
    const auto written = writeMidiFile(*read);
    ASSERT_TRUE(written.ok());
    // The round trip compares events, not bytes, so the writer may spell out status bytes that the
    // source left implied.
    const auto again = readMidiFile(*written);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->tracks[0].events, expected);
    EXPECT_EQ(again->format, 0);
}

TEST(MidiFile, SmpteDivisionAndUnknownChunks) {
    Bytes bytes = file(1, 1, 0xE728, {{0x00, 0xFF, 0x2F, 0x00}});  // -25 frames, 40 ticks a frame
    // A chunk of unknown type with two bytes of data follows the one declared track; the reader
    // has to accept the file despite it.
    bytes.insert(bytes.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2});
    const auto read = readMidiFile(bytes);
    ASSERT_TRUE(read.ok()) << read.error().detail;
    EXPECT_TRUE(read->division.smpte());
    EXPECT_EQ(read->division.smpteFormat, -25);
    EXPECT_DOUBLE_EQ(read->division.smpteTicksPerSecond(), 1000.0);
}

TEST(MidiFile, RefusesWhatIsDamagedOrUnsupported) {
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* name;
        Bytes bytes;
        ErrorKind kind;
        const char* says;
    };
    // In the cases below, 0xE9 is -23 as a signed byte, a meta length of 0x7F asks for 127 bytes
    // where one is left, and 0x8F 0xFF 0xFF 0x7F is 33554431 in groups of seven bits. A
    // variable-length number has at most four bytes, which the long delta exceeds.
    const Case cases[] = {
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, ErrorKind::WrongFormat, "no MThd"},
        {"format 2", file(2, 1, 480, {end}), ErrorKind::Unsupported, "format 2"},
        {"an SMPTE rate that does not exist", file(0, 1, 0xE928, {end}), ErrorKind::Unsupported, "SMPTE division of 23"},
        {"division 0", file(0, 1, 0, {end}), ErrorKind::Malformed, "division of 0"},
        {"data with no status", file(0, 1, 480, {{0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}}), ErrorKind::Malformed, "no status"},
        {"running status after a meta event", file(0, 1, 480, {{0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}),
         ErrorKind::Malformed, "no status"},
        {"a delta of five bytes", file(0, 1, 480, {{0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}}), ErrorKind::Malformed, "delta"},
        {"a meta event longer than its track", file(0, 1, 480, {{0x00, 0xFF, 0x06, 0x7F, 'a'}}), ErrorKind::Malformed, "meta event"},
        {"a sysex longer than its track", file(0, 1, 480, {{0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F}}), ErrorKind::Malformed, "system exclusive"},
        {"a status byte among the data", file(0, 1, 480, {{0x00, 0x90, 60, 0x90, 0x00, 0xFF, 0x2F, 0x00}}), ErrorKind::Malformed, "status byte"},
        {"a real-time message", file(0, 1, 480, {{0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}}), ErrorKind::Malformed, "system message"},
        {"fewer tracks than declared", file(1, 3, 480, {end}), ErrorKind::Malformed, "declares 3 tracks"},
        {"format 0 of two tracks", file(0, 2, 480, {end, end}), ErrorKind::Malformed, "format 0"},
        {"no track", file(1, 0, 480, {}), ErrorKind::Malformed, "no track"},
    };
    for (const Case& c : cases) {
        const auto read = readMidiFile(c.bytes);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error().kind, c.kind) << c.name;
        EXPECT_NE(read.error().detail.find(c.says), std::string::npos) << c.name << ": " << read.error().detail;
    }
    // A chunk claiming more than the file holds.
    Bytes longChunk = file(0, 1, 480, {end});
    // Byte 21 is the low byte of the track's length, after 14 bytes of header, 4 of tag and 3 of
    // length; this turns 4 into 64 with only 4 bytes left.
    longChunk[21] = 0x40;
    EXPECT_EQ(readMidiFile(longChunk).error().kind, ErrorKind::Malformed);
}

TEST(MidiFile, EveryCutOfAFileIsReadOrRefusedNeverOverrun) {
    const Bytes whole = file(1, 2, 480, {kTrack, kTrack});
    // The whole is 14 + 2 * (8 + 34) = 98 bytes, so the cuts run from an empty input to 97 bytes
    // and fall inside the header, the chunk tags and the events. Either outcome is accepted for a
    // cut.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // A copy of its own length, so a read past it is a read past the allocation.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const auto read = readMidiFile(cut);
        if (read.ok()) {
            EXPECT_LE(read->tracks.size(), 2u);
        }
    }
    // Without this, a reader that refused everything would pass the loop above.
    EXPECT_TRUE(readMidiFile(whole).ok());
}

}  // namespace
}  // namespace kestrin
