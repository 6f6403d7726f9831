// Hand-made damage and lies: each must come back as a clean failure naming the cause, without
// allocating for the claims (a real allocation of that size would show in the probe).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "allocation_probe.h"
#include "box_builder.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::Bytes;
using test::TempDir;
namespace boxes = test::boxes;

// Far above what any of these tiny files needs, far below what their claims would cost.
constexpr std::size_t kAllocationLimit = 1 << 20;

// The file is written before the probe exists, so only the reader's allocations are measured, not
// those that built or saved the bytes. The peak is taken before the return, while the probe is
// still alive.
Result<VideoTrackTables> readProbed(const Bytes& file, std::size_t& largestAllocation) {
    TempDir dir;
    test::writeBytes(dir / "hostile.mp4", file);
    test::AllocationProbe probe;
    Result<VideoTrackTables> r = readFirstVideoTrack(dir / "hostile.mp4");
    largestAllocation = probe.largest();
    return r;
}

// Replaces the whole list of tables of a default track, so a case that leaves one out really
// produces a file without it.
Bytes withTables(std::vector<Bytes> tables) {
    boxes::Track t;
    t.tables = std::move(tables);
    return boxes::file({boxes::trak(t)});
}

// Three samples of 100 ticks each, to agree with the three sizes in goodStsz. Cases that damage
// one table pair it with the good other one, so the damage is the only thing left to report.
Bytes goodStts() { return boxes::stts({{3, 100}}); }
Bytes goodStsz() { return boxes::stsz({10, 20, 30}); }

// A box whose count field says `count` but which holds `present` entries of `entryBytes`.
Bytes lyingTable(const char* type, std::uint32_t count, std::size_t present, std::size_t entryBytes,
                 const Bytes& beforeCount = {}) {
    // The count is written as claimed, while the entries are sized by `present` alone.
    // `beforeCount` holds what the format puts between the version and flags and the count, such
    // as the four bytes of a uniform size in stsz.
    boxes::Fields f;
    f.full(0).bytes(beforeCount).u32(count).bytes(Bytes(present * entryBytes, 1));
    return boxes::box(type, f);
}

// The first zero says there is no uniform size, so a table of sizes must follow. Holding it would
// take 4 * 0xFFFFFFFF bytes, nearly 16 GiB, but only 12 bytes are there.
Bytes stszLyingAboutCount() {
    boxes::Fields f;
    f.full(0).u32(0).u32(0xFFFFFFFFu).u32(10).u32(20).u32(30);
    return boxes::box("stsz", f);
}

Bytes grow(Bytes b, std::uint32_t extra) {  // a box claiming more bytes than it has
    // The size is big-endian. The top byte is widened before its shift because a promoted int
    // could not hold a value of 0x80 or more moved up by 24 bits.
    const std::uint32_t size = static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    const Bytes field = boxes::Fields().u32(size + extra);
    std::copy(field.begin(), field.end(), b.begin());
    return b;
}

// Overwrites only the leading 32-bit size, so the real length stays as it was. The box must have
// at least four bytes.
Bytes withSize(Bytes b, std::uint32_t size) {
    const Bytes field = boxes::Fields().u32(size);
    std::copy(field.begin(), field.end(), b.begin());
    return b;
}

// `make` is a function so that the bytes are built when the test runs, not when the table of cases
// is initialised.
struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
    const char* detail;  // what the failure must mention
};

// Test names in failure messages instead of raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kCases[] = {
    {"StszHugeCount",
     [] {
         return withTables({goodStts(), stszLyingAboutCount()});
     },
     "stsz claims"},
    {"StszCountBeyondItsBytes",
     [] {
         // The four zero bytes are the uniform size, which sends the reader to the table: 100000
         // sizes need 400000 bytes and 12 are present.
         return withTables({goodStts(), lyingTable("stsz", 100000, 3, 4, Bytes(4, 0))});
     },
     "stsz claims 100000 sizes"},
    {"UniformStszHugeCount",
     [] {
         // A uniform stsz has no table to measure the count against, so the box itself is well
         // formed. The stts covers the same huge count in a single entry, which keeps it from
         // being the first to disagree.
         return withTables({boxes::stts({{0xFFFFFFFFu, 1}}), boxes::stszUniform(1, 0xFFFFFFFFu)});
     },
     "stsz claims"},
    {"UniformStszBeyondTheFile",
     [] {
         // A million samples of 1000 bytes would be 1,000,000,000 bytes of media, which is checked
         // against the size of the file.
         return withTables({boxes::stts({{0xFFFFFFFFu, 1}}), boxes::stszUniform(1000, 1'000'000)});
     },
     "more than the file holds"},
    {"Stz2HugeCount",
     [] {
         // The last byte before the count sets 16-bit sizes, so 1000 of them need 2000 bytes where
         // two are present.
         return withTables({goodStts(), lyingTable("stz2", 1000, 2, 1, {0, 0, 0, 16})});
     },
     "stz2 claims 1000 sizes"},
    {"Stz2OddFieldSize",
     [] {
         // The format defines only 4, 8 and 16 bits for this field.
         return withTables({goodStts(), boxes::stz2(12, {1, 2, 3})});
     },
     "field size 12"},
    {"SttsHugeEntryCount",
     [] {
         // 0x10000000 entries of 8 bytes come to 2 GiB; one entry is present.
         return withTables({lyingTable("stts", 0x10000000u, 1, 8), goodStsz()});
     },
     "stts claims"},
    {"CttsHugeEntryCount",
     [] {
         return withTables({goodStts(), goodStsz(), lyingTable("ctts", 0xFFFFFFFFu, 1, 8)});
     },
     "ctts claims"},
    {"StssHugeEntryCount",
     [] {
         return withTables({goodStts(), goodStsz(), lyingTable("stss", 0xFFFFFFFFu, 1, 4)});
     },
     "stss claims"},
    {"ElstHugeEntryCount",
     [] {
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         // An edit list lies outside the sample tables, hence its own member. A version 0 entry
         // takes 12 bytes.
         t.elst = lyingTable("elst", 0xFFFFFFFFu, 1, 12);
         return boxes::file({boxes::trak(t)});
     },
     "elst claims"},
    {"SttsCoversTooFew",
     [] {
         // The two entries cover 1 + 1 = 2 samples, while stsz lists three.
         return withTables({boxes::stts({{1, 100}, {1, 100}}), goodStsz()});
     },
     "stts covers 2 of 3"},
    {"NoSamples",
     [] {
         return withTables({boxes::stts({}), boxes::stsz({})});
     },
     "no samples"},
    {"NoStts", [] { return withTables({goodStsz()}); }, "no stts"},
    {"NoSampleSizes", [] { return withTables({goodStts()}); }, "neither stsz nor stz2"},
    {"ChildLargerThanParent",
     [] {
         return withTables({goodStts(), grow(goodStsz(), 1000)});
     },
     "left in its parent"},
    {"ChildSmallerThanHeader",
     [] {
         // Five bytes cannot even hold the 8-byte header. An intact stsz follows, so missing
         // sample sizes cannot be the complaint.
         return withTables({goodStts(), withSize(goodStsz(), 5), goodStsz()});
     },
     "smaller than its own header"},
    {"SizeZeroInsideMoov",
     [] {
         // Size 0 means "to the end of the file", which makes sense only at the top level. The box
         // stands before the trak so that it is met first.
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         return boxes::file({withSize(boxes::box("free", Bytes(16, 0)), 0), boxes::trak(t)});
     },
     "has size 0"},
    {"CutOff64BitSize",
     [] {
         // A size of 1 announces a 64-bit size after the type, but only four of its eight bytes
         // follow.
         return boxes::file({boxes::trak({}), boxes::Fields().u32(1).u32(0x66726565).u32(0)});
     },
     "cut-off 64-bit size"},
    {"TimeScaleZero",
     [] {
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         t.mdhd = boxes::mdhd(0, 0);
         return boxes::file({boxes::trak(t)});
     },
     "time scale is 0"},
    {"UnknownTkhdVersion",
     [] {
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         // The 96 bytes exceed the 92 that even version 1 needs after its flags, so the version is
         // at fault and not the length.
         t.tkhd = boxes::box("tkhd", boxes::Fields().full(2).bytes(Bytes(96, 0)));
         return boxes::file({boxes::trak(t)});
     },
     "tkhd version 2"},
    {"ShortMdhd",
     [] {
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         // Version 1 starts with two 64-bit times. These 12 bytes end inside the second one,
         // before the time scale.
         t.mdhd = boxes::box("mdhd", boxes::Fields().full(1).u64(0).u32(0));
         return boxes::file({boxes::trak(t)});
     },
     "mdhd box is too short"},
    {"NegativeEditMediaTime",
     [] {
         boxes::Track t;
         t.tables = {goodStts(), goodStsz()};
         // A media time of -1 marks an empty edit; anything lower has no meaning.
         t.elst = boxes::elst(0, {-2});
         return boxes::file({boxes::trak(t)});
     },
     "elst media time -2"},
    {"EditTimeOverflowsPresentation",
     [] {
         boxes::Track t;
         // Sample 0 would be shown at 0 - 10 - (2^63 - 1), nine below the smallest 64-bit value.
         // Without the negative offset the result would still fit.
         t.tables = {goodStts(), goodStsz(), boxes::ctts(1, {{3, -10}})};
         t.elst = boxes::elst(1, {std::numeric_limits<std::int64_t>::max()});
         return boxes::file({boxes::trak(t)});
     },
     "out of range"},
    {"VideoTrakWithoutStbl",
     [] {
         const Bytes mdia =
             boxes::box("mdia", boxes::concat({boxes::mdhd(0, 600), boxes::hdlr("vide"), boxes::box("minf", {})}));
         return boxes::file({boxes::box("trak", boxes::concat({boxes::tkhd(0, 1), mdia}))});
     },
     "no stbl"},
};

class HostileBoxes : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileBoxes, FailCleanly) {
    std::size_t largest = 0;
    const Result<VideoTrackTables> r = readProbed(GetParam().make(), largest);
    // This must stop the test, since the lines below read the error of a failed result.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::Malformed) << r.error().detail;
    EXPECT_NE(r.error().detail.find(GetParam().detail), std::string::npos) << r.error().detail;
    EXPECT_LT(largest, kAllocationLimit);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileBoxes, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HostileBoxesAccepted, SttsClaimingMoreSamplesYieldsOnlyStszCount) {
    // Counts past the last sample are ignored, not expanded.
    std::size_t largest = 0;
    // The counts add up to 2 + 2 * 0xFFFFFFFF = 2^33, which a 32-bit sum would turn into 0.
    // Samples 0 and 1 take the first entry and sample 2 the second, so it is decoded at 2 * 10 =
    // 20.
    const Result<VideoTrackTables> r =
        readProbed(withTables({boxes::stts({{2, 10}, {0xFFFFFFFFu, 20}, {0xFFFFFFFFu, 30}}), goodStsz()}), largest);
    ASSERT_TRUE(r) << r.error().detail;
    ASSERT_EQ(r->samples.size(), 3u);
    EXPECT_EQ(r->samples[1].duration, 10u);
    EXPECT_EQ(r->samples[2].duration, 20u);
    EXPECT_EQ(r->samples[2].decodeTime, 20);
    EXPECT_LT(largest, kAllocationLimit);
}

TEST(HostileBoxesAccepted, ProbeSeesTheTablesOfARealRead) {
    // The probe itself must see allocations, or the limits above would prove nothing.
    std::size_t largest = 0;
    std::vector<std::uint32_t> sizes(20000, 7);
    const Result<VideoTrackTables> r = readProbed(withTables({boxes::stts({{20000, 1}}), boxes::stsz(sizes)}), largest);
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_GE(largest, 20000 * sizeof(TrackSample));
}

TEST(HostileBoxesAccepted, OversizedMoovIsRefusedUnread) {
    // A sparse file of 1.1 GiB whose moov claims more than the reader will hold in memory.
    TempDir dir;
    const auto path = dir / "huge.mov";
    const std::uint64_t moovSize = (std::uint64_t{1} << 30) + 4096;
    Bytes head = boxes::Fields().u32(1).u32(0x6D6F6F76).u64(moovSize);  // 64-bit sized moov
    test::writeBytes(path, head);
    // The file runs 1024 bytes past the moov's claimed end, so the claim fits the file and only
    // its size can be refused. Growing the file this way writes no data beyond the 16-byte header.
    std::filesystem::resize_file(path, moovSize + 1024);
    test::AllocationProbe probe;
    const Result<VideoTrackTables> r = readFirstVideoTrack(path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::Malformed) << r.error().detail;
    EXPECT_NE(r.error().detail.find("too big"), std::string::npos) << r.error().detail;
    EXPECT_LT(probe.largest(), kAllocationLimit);
}

}  // namespace
}  // namespace kestrin::isobmff
