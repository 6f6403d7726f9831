// Tiny sparse files whose boxes hold what they claim, as zeros in a hole: tables longer than a
// day of video at 120 fps, a moov of a gigabyte. Each is refused, or read as far as its real
// content goes, without the reader allocating for the claim.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "box_builder.h"
#include "scan/frame_limit.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::Bytes;
using test::TempDir;
namespace boxes = test::boxes;

constexpr std::size_t kAllocationLimit = 1 << 20;
constexpr std::uint32_t kTooMany = static_cast<std::uint32_t>(kMaxFrames) + 1;

// A box whose payload, or whose children, may end in bytes never written: a hole on disk.
struct Node {
    std::string type;
    Bytes payload;
    std::uint64_t hole = 0;
    std::vector<Node> children;
};

std::uint64_t sizeOf(const Node& n) {
    std::uint64_t size = 8 + n.payload.size() + n.hole;
    for (const auto& c : n.children) size += sizeOf(c);
    return size;
}

void place(const Node& n, std::ofstream& out) {
    const Bytes header = boxes::Fields().u32(static_cast<std::uint32_t>(sizeOf(n)));
    out.write(reinterpret_cast<const char*>(header.data()), 4);
    out.write(n.type.data(), 4);
    out.write(reinterpret_cast<const char*>(n.payload.data()), static_cast<std::streamsize>(n.payload.size()));
    out.seekp(static_cast<std::streamoff>(n.hole), std::ios::cur);
    for (const auto& c : n.children) place(c, out);
}

Node leaf(const Bytes& wholeBox) {  // a box_builder box as a node
    return {std::string(wholeBox.begin() + 4, wholeBox.begin() + 8), Bytes(wholeBox.begin() + 8, wholeBox.end()), 0, {}};
}

// A table whose header says `count` entries of `entryBytes`, all of them in the hole.
Node claimedTable(const char* type, const Bytes& fixed, std::uint32_t count, std::uint64_t entryBytes) {
    return {type, boxes::Fields().bytes(fixed).u32(count), entryBytes * count, {}};
}

Bytes noFields() { return boxes::Fields().full(0); }
Node goodStts() { return leaf(boxes::stts({{3, 100}})); }
Node goodStsz() { return leaf(boxes::stsz({10, 20, 30})); }

// ftyp, a moov with one video trak holding `tables` (and an edit list, when given), then an
// mdat of `mdatBytes` in a hole.
std::filesystem::path write(const TempDir& dir, std::vector<Node> tables, std::optional<Node> elst = std::nullopt,
                            std::uint64_t mdatBytes = 64, std::vector<Node> afterTrak = {}) {
    Node stbl{"stbl", {}, 0, std::move(tables)};
    Node mdia{"mdia", {}, 0, {leaf(boxes::mdhd(0, 30)), leaf(boxes::hdlr("vide")), Node{"minf", {}, 0, {stbl}}}};
    Node trak{"trak", {}, 0, {leaf(boxes::tkhd(0, 1))}};
    if (elst) trak.children.push_back(Node{"edts", {}, 0, {*elst}});
    trak.children.push_back(mdia);
    Node moov{"moov", {}, 0, {trak}};
    for (auto& n : afterTrak) moov.children.push_back(std::move(n));
    const Node ftyp = leaf(boxes::box("ftyp", boxes::Fields().u32(0x69736F6D).u32(0x200).u32(0x69736F6D)));
    const Node mdat{"mdat", {}, mdatBytes, {}};
    const auto path = dir / "claims.mp4";
    {
        std::ofstream out(path, std::ios::binary);
        for (const Node* n : std::initializer_list<const Node*>{&ftyp, &moov, &mdat}) place(*n, out);
    }
    std::filesystem::resize_file(path, sizeOf(ftyp) + sizeOf(moov) + sizeOf(mdat));
    return path;
}

struct Claim {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* box;  // named in the refusal
};

void PrintTo(const Claim& c, std::ostream* os) { *os << c.name; }

const Claim kClaims[] = {
    {"UniformStszOfMoreSamplesThanADay",
     [](const TempDir& d) {
         return write(d, {leaf(boxes::stts({{kTooMany, 1}})), leaf(boxes::stszUniform(1, kTooMany))}, std::nullopt,
                      kTooMany);
     },
     "stsz"},
    {"StszListingMoreSizesThanADay",
     [](const TempDir& d) { return write(d, {goodStts(), claimedTable("stsz", boxes::Fields().full(0).u32(0), kTooMany, 4)}); },
     "stsz"},
    {"Stz2ListingMoreSizesThanADay",
     [](const TempDir& d) {
         return write(d, {goodStts(), claimedTable("stz2", boxes::Fields().full(0).u8(0).u16(0).u8(16), kTooMany, 2)});
     },
     "stz2"},
    {"SttsOfMoreEntriesThanADay",
     [](const TempDir& d) { return write(d, {claimedTable("stts", noFields(), kTooMany, 8), goodStsz()}); }, "stts"},
    {"CttsOfMoreEntriesThanADay",
     [](const TempDir& d) { return write(d, {goodStts(), goodStsz(), claimedTable("ctts", noFields(), kTooMany, 8)}); },
     "ctts"},
    {"StssOfMoreEntriesThanADay",
     [](const TempDir& d) { return write(d, {goodStts(), goodStsz(), claimedTable("stss", noFields(), kTooMany, 4)}); },
     "stss"},
    {"ElstOfMoreEntriesThanADay",
     [](const TempDir& d) { return write(d, {goodStts(), goodStsz()}, claimedTable("elst", noFields(), kTooMany, 12)); },
     "elst"},
};

class ClaimedCounts : public ::testing::TestWithParam<Claim> {};

TEST_P(ClaimedCounts, AreRefusedAsLongerThanADayBeforeAnythingIsAllocatedForThem) {
    TempDir dir;
    const auto path = GetParam().make(dir);
    test::AllocationProbe probe;
    const Result<VideoTrackTables> r = readFirstVideoTrack(path);
    const std::size_t largest = probe.largest();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::TooLarge) << r.error().detail;
    EXPECT_NE(r.error().detail.find(GetParam().box), std::string::npos) << r.error().detail;
    EXPECT_NE(r.error().detail.find("24 hours at 120"), std::string::npos) << r.error().detail;
    EXPECT_LT(largest, kAllocationLimit);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimedCounts, ::testing::ValuesIn(kClaims),
                         [](const auto& p) { return std::string(p.param.name); });

// What the file really holds is read; the rest of what a box claims is not.
struct Holds {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> make;
    std::int64_t editMediaTime;
};

void PrintTo(const Holds& c, std::ostream* os) { *os << c.name; }

const Holds kHolds[] = {
    // Only the first edit that is not empty counts; the day of entries after it stays unread.
    {"ElstOfADayOfEntries",
     [](const TempDir& d) {
         Node elst = claimedTable("elst", noFields(), static_cast<std::uint32_t>(kMaxFrames), 12);
         elst.payload = boxes::Fields().bytes(elst.payload).u32(1000).u32(100).u32(0x10000);
         elst.hole -= 12;
         return write(d, {goodStts(), goodStsz()}, elst);
     },
     100},
    {"MoovOfAGigabyteHoldingThreeSamples",
     [](const TempDir& d) {
         return write(d, {goodStts(), goodStsz()}, std::nullopt, 64, {Node{"free", {}, (std::uint64_t{1} << 30) - 4096, {}}});
     },
     0},
    {"StszBoxOfHalfAGigabyteListingThree",
     [](const TempDir& d) {
         Node stsz = goodStsz();
         stsz.hole = std::uint64_t{1} << 29;
         return write(d, {goodStts(), stsz});
     },
     0},
};

class ClaimedBytes : public ::testing::TestWithParam<Holds> {};

TEST_P(ClaimedBytes, AreReadOnlyAsFarAsTheTablesNeedThem) {
    TempDir dir;
    const auto path = GetParam().make(dir);
    test::AllocationProbe probe;
    const Result<VideoTrackTables> r = readFirstVideoTrack(path);
    const std::size_t largest = probe.largest();
    ASSERT_TRUE(r) << r.error().detail;
    ASSERT_EQ(r->samples.size(), 3u);
    EXPECT_EQ(r->samples[2].size, 30u);
    EXPECT_EQ(r->editMediaTime, GetParam().editMediaTime);
    EXPECT_LT(largest, kAllocationLimit);
    EXPECT_LT(r->bytesRead, 64u << 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimedBytes, ::testing::ValuesIn(kHolds),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestrin::isobmff
