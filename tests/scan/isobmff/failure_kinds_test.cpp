// Which failure each kind of file gives, and which damage the reader reads through.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "box_builder.h"
#include "media_tools.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::Bytes;
using test::TempDir;
namespace boxes = test::boxes;

// Gives readFirstVideoTrack files that are of the wrong kind, cut short or laid out differently,
// and checks the error kind or the tables that come back. Every test makes its input in its own
// TempDir. The truncation and rewrite tests first read the untouched file as a reference, then
// edit its bytes at offsets found through boxes::topLevel and compare the readable outcomes with
// expectSameSamples. The clip they share has 50 frames with B-frames and several GOPs, so
// composition times and sync flags vary from sample to sample.
const char* kClip = "-f lavfi -i testsrc2=size=64x48:rate=25:duration=2 -c:v libx264 -g 12 -bf 2";

// The ASSERT on the sizes ends this helper before the loop could index past the shorter list, but
// it does not end the calling test. bytesRead is not compared, because another layout of the same
// tables may take a different amount of reading.
void expectSameSamples(const VideoTrackTables& a, const VideoTrackTables& b) {
    EXPECT_EQ(a.trackId, b.trackId);
    EXPECT_EQ(a.timeScale, b.timeScale);
    EXPECT_EQ(a.editMediaTime, b.editMediaTime);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const auto& x = a.samples[i];
        const auto& y = b.samples[i];
        EXPECT_TRUE(x.decodeTime == y.decodeTime && x.compositionTime == y.compositionTime &&
                    x.duration == y.duration && x.size == y.size && x.sync == y.sync)
            << "sample " << i;
    }
}

struct KindCase {
    const char* name;
    std::function<bool(const std::filesystem::path&)> make;  // creates the thing at the path
    ErrorKind expected;
    const char* mentions = "";  // in the detail
};

// Test names in failure messages instead of raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Returns true to fit KindCase::make. Taken as a box header, the first eight bytes would claim
// 0x4A757374 bytes of type " som", which the reader has to refuse as no media file.
bool writeText(const std::filesystem::path& p) {
    test::writeBytes(p, Bytes{'J', 'u', 's', 't', ' ', 's', 'o', 'm', 'e', ' ', 't', 'e', 'x', 't', '.', '\n'});
    return true;
}

// The kinds are kept apart on purpose: an m4a is well-formed but has no video track, so it gives
// NotAVideo, not WrongFormat, and a path that is a folder or was never created gives NotReadable.
const KindCase kKinds[] = {
    {"TextFile", writeText, ErrorKind::WrongFormat},
    {"EmptyFile",
     [](const auto& p) {
         // The file has to exist with no bytes in it, otherwise the case would repeat MissingFile.
         test::writeBytes(p, {});
         return true;
     },
     ErrorKind::WrongFormat},
    {"Png",
     [](const auto& p) { return test::ffmpeg("-f lavfi -i testsrc2=size=16x16 -frames:v 1 -f image2 -c:v png", p); },
     ErrorKind::WrongFormat},
    {"FragmentedMp4",
     [](const auto& p) { return test::ffmpeg(std::string(kClip) + " -movflags frag_keyframe+empty_moov -f mp4", p); },
     ErrorKind::WrongFormat, "moof"},
    {"AudioOnlyM4a", [](const auto& p) { return test::ffmpeg("-f lavfi -i sine=duration=1 -c:a aac -f ipod", p); },
     ErrorKind::NotAVideo},
    {"Folder", [](const auto& p) { return std::filesystem::create_directory(p); }, ErrorKind::NotReadable},
    {"MissingFile", [](const auto&) { return true; }, ErrorKind::NotReadable},
};

class FailureKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(FailureKinds, GivesItsFailure) {
    TempDir dir;
    // The name has no extension for ffmpeg to pick a muxer from, so each case that runs ffmpeg has
    // to name one with -f.
    const auto path = dir / "input";
    ASSERT_TRUE(GetParam().make(path));
    const Result<VideoTrackTables> result = readFirstVideoTrack(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, GetParam().expected) << result.error().detail;
    EXPECT_FALSE(result.error().detail.empty());
    EXPECT_NE(result.error().detail.find(GetParam().mentions), std::string::npos) << result.error().detail;
}

// These run as Inputs/FailureKinds, so a test filter has to tell them from the plain FailureKinds
// test below.
INSTANTIATE_TEST_SUITE_P(Inputs, FailureKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FailureKinds, MvexAloneMeansFragmented) {
    // Cut a fragmented file right after its moov: no moof is left, only the mvex says it.
    TempDir dir;
    // empty_moov puts the moov ahead of the first fragment, so a prefix of the file can hold the
    // whole moov and no moof.
    ASSERT_TRUE(test::ffmpeg(std::string(kClip) + " -movflags frag_keyframe+empty_moov -f mp4", dir / "frag.mp4"));
    Bytes bytes = test::readBytes(dir / "frag.mp4");
    const auto moov = boxes::findTopLevel(boxes::topLevel(bytes), "moov");
    ASSERT_TRUE(moov);
    bytes.resize(moov->offset + moov->size);
    test::writeBytes(dir / "cut.mp4", bytes);
    const Result<VideoTrackTables> result = readFirstVideoTrack(dir / "cut.mp4");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::WrongFormat);
    EXPECT_NE(result.error().detail.find("mvex"), std::string::npos) << result.error().detail;
}

// Truncation at several places, with the moov in front or behind the mdat.
struct CutCase {
    const char* name;
    bool faststart;
    const char* cutBox;  // cut inside this top-level box...
    double fraction;     // ...this far into it
    bool readable;       // whether the tables survive
};

// Test names in failure messages instead of raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// The same cut in the mdat is harmless with the moov in front and fatal with it behind, since then
// no byte of the moov is left. The fraction 0.001 keeps fewer than 8 bytes, less than a box
// header, as long as the moov is smaller than 8000 bytes.
const CutCase kCuts[] = {
    {"MoovInFrontCutInMdat", true, "mdat", 0.5, true},          {"MoovInFrontCutInMoov", true, "moov", 0.5, false},
    {"MoovBehindCutInMdat", false, "mdat", 0.5, false},         {"MoovBehindCutInMoov", false, "moov", 0.5, false},
    {"MoovBehindCutInMoovHeader", false, "moov", 0.001, false},
};

class Truncation : public ::testing::TestWithParam<CutCase> {};

TEST_P(Truncation, ReadsWhatIsWholeOnly) {
    const CutCase& c = GetParam();
    TempDir dir;
    const auto whole = dir / "whole.mp4";
    ASSERT_TRUE(test::ffmpeg(std::string(kClip) + (c.faststart ? " -movflags +faststart" : ""), whole));
    const Result<VideoTrackTables> reference = readFirstVideoTrack(whole);
    ASSERT_TRUE(reference) << reference.error().detail;

    Bytes bytes = test::readBytes(whole);
    const auto box = boxes::findTopLevel(boxes::topLevel(bytes), c.cutBox);
    ASSERT_TRUE(box);
    // The cast rounds down, so half of a 1001-byte box keeps 500 bytes. Whatever followed the box
    // is dropped too.
    bytes.resize(box->offset + static_cast<std::size_t>(static_cast<double>(box->size) * c.fraction));
    test::writeBytes(dir / "cut.mp4", bytes);

    const Result<VideoTrackTables> result = readFirstVideoTrack(dir / "cut.mp4");
    if (c.readable) {
        ASSERT_TRUE(result) << result.error().detail;
        // The cut mdat still claims its full size, yet even the samples whose bytes are gone must
        // be listed as in the whole file.
        expectSameSamples(*result, *reference);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, ErrorKind::Malformed) << result.error().detail;
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, Truncation, ::testing::ValuesIn(kCuts),
                         [](const auto& p) { return std::string(p.param.name); });

// Legal ways of writing the same top-level structure; each must give the same tables.
struct Rewrite {
    const char* name;
    // Chosen to suit the rewrite: NoFtyp needs the moov right behind the ftyp,
    // LastMoovWithSizeZero needs it at the end.
    bool faststart;
    std::function<void(Bytes&)> apply;
};

// Test names in failure messages instead of raw bytes.
void PrintTo(const Rewrite& c, std::ostream* os) { *os << c.name; }

// Writes big-endian, so 0x01020304 becomes 01 02 03 04. at() throws if the four bytes would run
// past the end.
void setU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

const Rewrite kRewrites[] = {
    {"MdatWith64BitSize", false,
     [](Bytes& b) {
         // FFmpeg puts an 8-byte free box before the mdat so the header can grow in place.
         const auto top = boxes::topLevel(b);
         const auto mdat = boxes::findTopLevel(top, "mdat");
         // Without the offset check the unsigned subtraction below could wrap around.
         ASSERT_TRUE(mdat && mdat->offset >= 8);
         const std::size_t at = mdat->offset - 8;
         ASSERT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                   "free");
         // The new box starts 8 bytes earlier and must end where the old one did: 1000 bytes at
         // offset 48 become 1008 at offset 40, both ending at 1048. Its 16-byte header exactly
         // covers the free box and the old mdat header, so no media byte moves.
         const std::uint64_t size = mdat->size + 8;
         // A size of 1 says that the real size follows the type as 64 bits, high half first.
         setU32(b, at, 1);
         b[at + 4] = 'm', b[at + 5] = 'd', b[at + 6] = 'a', b[at + 7] = 't';
         setU32(b, at + 8, static_cast<std::uint32_t>(size >> 32));
         setU32(b, at + 12, static_cast<std::uint32_t>(size));
     }},
    {"LastMoovWithSizeZero", false,
     [](Bytes& b) {
         const auto top = boxes::topLevel(b);
         ASSERT_EQ(top.back().type, "moov");
         // Size 0 means that the box runs to the end of the file, which only the last box may say;
         // hence the check before it.
         setU32(b, top.back().offset, 0);
     }},
    {"NoFtyp", true,
     [](Bytes& b) {
         const auto top = boxes::topLevel(b);
         ASSERT_EQ(top.front().type, "ftyp");
         // This moves the mdat without correcting the chunk offsets in the moov. The test can
         // allow that because expectSameSamples compares no file positions.
         b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(top.front().size));
         ASSERT_EQ(boxes::topLevel(b).front().type, "moov");
     }},
    {"ZeroPaddingAfterMoov", false, [](Bytes& b) { b.resize(b.size() + 100, 0); }},
};

class SameTables : public ::testing::TestWithParam<Rewrite> {};

TEST_P(SameTables, AfterRewrite) {
    const Rewrite& r = GetParam();
    TempDir dir;
    const auto original = dir / "original.mp4";
    ASSERT_TRUE(test::ffmpeg(std::string(kClip) + (r.faststart ? " -movflags +faststart" : ""), original));
    const Result<VideoTrackTables> reference = readFirstVideoTrack(original);
    ASSERT_TRUE(reference) << reference.error().detail;

    Bytes bytes = test::readBytes(original);
    const Bytes before = bytes;
    r.apply(bytes);
    // An ASSERT inside apply leaves only the lambda, so its failure has to be caught here before a
    // half-made rewrite is read.
    if (HasFatalFailure()) return;
    // A rewrite that changed nothing would match the reference without testing anything.
    ASSERT_NE(bytes, before);
    test::writeBytes(dir / "rewritten.mp4", bytes);
    const Result<VideoTrackTables> result = readFirstVideoTrack(dir / "rewritten.mp4");
    ASSERT_TRUE(result) << result.error().detail;
    expectSameSamples(*result, *reference);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, SameTables, ::testing::ValuesIn(kRewrites),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestrin::isobmff
