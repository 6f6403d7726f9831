// Table forms no encoder at hand writes (stz2, empty edits, signed version-0 offsets, odd
// stss), built box by box; the expected values follow from what was put into the boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_builder.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::Bytes;
using test::TempDir;
namespace boxes = test::boxes;

// Builds small files box by box, reads them back through readFirstVideoTrack and compares the
// tables with values worked out from what went into the boxes. A test fills a boxes::Track, often
// starting from threeSamples, turns it into bytes with boxes::trak and boxes::file, and passes
// them to readBytes. The temporary directory lasts only for that call, so the tests look at
// nothing but the returned result. Tests with several variants loop over a local table of cases
// and build a new track for each.
Result<VideoTrackTables> readBytes(const Bytes& file) {
    TempDir dir;
    test::writeBytes(dir / "hand.mp4", file);
    return readFirstVideoTrack(dir / "hand.mp4");
}

// Samples of 10, 20 and 30 bytes at decode times 0, 100 and 200. The stts count has to agree with
// the number of stsz entries, so change both together. With no ctts, stss or elst, a caller can
// add or replace one part and see its effect alone.
boxes::Track threeSamples() {
    boxes::Track t;
    t.tables = {boxes::stts({{3, 100}}), boxes::stsz({10, 20, 30})};
    return t;
}

TEST(HandMadeTables, PlainTrackReadsAsBuilt) {
    boxes::Track t = threeSamples();
    // The id and the time scale differ from the defaults in boxes::Track, 1 and 600, so the checks
    // below can only pass on values taken from these boxes.
    t.tkhd = boxes::tkhd(0, 42);
    t.mdhd = boxes::mdhd(0, 90000);
    const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_EQ(r->trackId, 42u);
    EXPECT_EQ(r->timeScale, 90000u);
    EXPECT_EQ(r->editMediaTime, 0);
    ASSERT_EQ(r->samples.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& s = r->samples[i];
        EXPECT_EQ(s.decodeTime, static_cast<std::int64_t>(100 * i));
        EXPECT_EQ(s.compositionTime, s.decodeTime);
        EXPECT_EQ(s.duration, 100u);
        EXPECT_EQ(s.size, 10u * (i + 1));
        EXPECT_TRUE(s.sync);  // no stss
    }
}

TEST(HandMadeTables, HeaderVersionsZeroAndOne) {
    // Version 1 stores the two times ahead of the track id and the time scale in 64 bits, which
    // moves both fields from payload byte 12 to byte 20. Adding the version to the values keeps
    // the two rounds distinct.
    for (const std::uint8_t version : {std::uint8_t{0}, std::uint8_t{1}}) {
        boxes::Track t = threeSamples();
        t.tkhd = boxes::tkhd(version, 0x01020304u + version);
        t.mdhd = boxes::mdhd(version, 48000u + version);
        const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->trackId, 0x01020304u + version);
        EXPECT_EQ(r->timeScale, 48000u + version);
    }
}

TEST(HandMadeTables, Stz2AtEveryFieldSize) {
    struct Case {
        std::uint8_t bits;
        std::vector<std::uint32_t> sizes;
    };
    // Each width includes its largest value, 15, 255 or 65535. Five 4-bit sizes take three bytes,
    // and the spare half byte must not turn into a sixth sample.
    const Case cases[] = {
        {4, {3, 15, 0, 7, 9}},  // odd count: the last byte is half used
        {4, {1, 2}},
        {8, {200, 1, 255, 0}},
        {16, {65535, 300, 2}},
    };
    for (const auto& c : cases) {
        boxes::Track t;
        const auto n = static_cast<std::uint32_t>(c.sizes.size());
        t.tables = {boxes::stts({{n, 40}}), boxes::stz2(c.bits, c.sizes)};
        const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
        ASSERT_TRUE(r) << r.error().detail;
        std::vector<std::uint32_t> sizes;
        for (const auto& s : r->samples) sizes.push_back(s.size);
        // Comparing whole vectors checks the number of samples along with their sizes.
        EXPECT_EQ(sizes, c.sizes) << int(c.bits) << "-bit fields";
    }
}

TEST(HandMadeTables, CompositionOffsetsAreSignedInBothVersions) {
    // In version 0 the offset -100 is stored as 0xFFFFFF9C; read as unsigned it would come out as
    // 4294967196.
    for (const std::uint8_t version : {std::uint8_t{0}, std::uint8_t{1}}) {
        boxes::Track t;
        // Offsets -100 and +200 in either version; a short ctts leaves the last sample at 0.
        t.tables = {boxes::stts({{4, 100}}), boxes::stsz({1, 1, 1, 1}), boxes::ctts(version, {{1, 200}, {2, -100}})};
        const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
        ASSERT_TRUE(r) << r.error().detail;
        // The runs unrolled: one sample at 200, two at -100, and the fourth not covered by a run.
        const std::int64_t offsets[] = {200, -100, -100, 0};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& s = r->samples[i];
            EXPECT_EQ(s.compositionTime - s.decodeTime, offsets[i]) << "version " << int(version) << " sample " << i;
        }
    }
}

TEST(HandMadeTables, EditListGivesTheFirstNonEmptyEdit) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> version;  // none: no edts at all
        std::vector<std::int64_t> mediaTimes;
        std::int64_t expected;
        bool edited;
    };
    // A media time of -1 marks an empty edit, so {-1, -1, 300, 700} gives 300 and the 700 plays no
    // part. The edited flag is what separates an edit at 0 from no usable edit, as both give a
    // media time of 0. The value 5'000'000'000 does not fit in 32 bits and so needs version 1.
    const Case cases[] = {
        {"no edit list", std::nullopt, {}, 0, false},
        {"no entries", 0, {}, 0, false},
        {"one edit", 0, {1001}, 1001, true},
        {"an edit at 0", 0, {0}, 0, true},
        {"empty edits first", 0, {-1, -1, 300, 700}, 300, true},
        {"only empty edits", 0, {-1}, 0, false},
        {"64-bit media time", 1, {-1, 5'000'000'000}, 5'000'000'000, true},
    };
    for (const auto& c : cases) {
        boxes::Track t = threeSamples();
        if (c.version) t.elst = boxes::elst(*c.version, c.mediaTimes);
        const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->editMediaTime, c.expected) << c.name;
        EXPECT_EQ(r->edited, c.edited) << c.name;
    }
}

TEST(HandMadeTables, SyncSamples) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint32_t>> stss;
        std::vector<bool> expected;
    };
    // A missing stss and an empty one mean opposite things: every sample is a sync sample, or none
    // is. Numbers count from 1, so with four samples 4 names the last one, while 0, 5 and 99 fall
    // outside and must be passed over without an error.
    const Case cases[] = {
        {"no stss: all sync", std::nullopt, {true, true, true, true}},
        {"empty stss: none", std::vector<std::uint32_t>{}, {false, false, false, false}},
        {"numbered from 1", std::vector<std::uint32_t>{1, 3}, {true, false, true, false}},
        {"out of range numbers name nothing", std::vector<std::uint32_t>{0, 4, 5, 99}, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        boxes::Track t;
        t.tables = {boxes::stts({{4, 1}}), boxes::stsz({5, 5, 5, 5})};
        if (c.stss) t.tables.push_back(boxes::stss(*c.stss));
        const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
        ASSERT_TRUE(r) << r.error().detail;
        std::vector<bool> sync;
        for (const auto& s : r->samples) sync.push_back(s.sync);
        EXPECT_EQ(sync, c.expected) << c.name;
    }
}

TEST(HandMadeTables, UniformSampleSize) {
    boxes::Track t;
    // The samples start at 0, 10 and 20; the third begins where the run of two ends and lasts 30.
    t.tables = {boxes::stts({{2, 10}, {1, 30}}), boxes::stszUniform(700, 3)};
    const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::trak(t)}));
    ASSERT_TRUE(r) << r.error().detail;
    ASSERT_EQ(r->samples.size(), 3u);
    for (const auto& s : r->samples) EXPECT_EQ(s.size, 700u);
    EXPECT_EQ(r->samples[2].decodeTime, 20);
    EXPECT_EQ(r->samples[2].duration, 30u);
}

TEST(HandMadeTables, TheFirstVideoTrakCountsAndOthersAreSkipped) {
    // The three tracks differ in id, and the second video track has one sample instead of three,
    // so the id and the count below show which trak was read.
    boxes::Track sound = threeSamples();
    sound.handler = "soun";
    sound.tkhd = boxes::tkhd(0, 1);
    boxes::Track first = threeSamples();
    first.tkhd = boxes::tkhd(0, 2);
    boxes::Track second;
    second.tkhd = boxes::tkhd(0, 3);
    second.tables = {boxes::stts({{1, 5}}), boxes::stsz({9})};
    // Unknown boxes, a 64-bit sized one among them, and QuickTime's 4-byte zero terminator.
    const Bytes moovExtras = boxes::concat({boxes::box("udta", Bytes(12, 7)), boxes::largeBox("free", Bytes(3, 0))});
    // The extra boxes lie between the sound and the first video trak, so a wrong length for any of
    // them would make the reader miss the trak it should find.
    const Result<VideoTrackTables> r = readBytes(boxes::file({boxes::box("mvhd", Bytes(100, 0)), boxes::trak(sound), moovExtras,
                                                boxes::trak(first), boxes::trak(second), Bytes(4, 0)}));
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_EQ(r->trackId, 2u);
    EXPECT_EQ(r->samples.size(), 3u);
}

}  // namespace
}  // namespace kestrin::isobmff
