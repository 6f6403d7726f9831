// QuickTime timecode tracks, made by hand: which one times the video, what is read of it, and
// that a broken one costs the timecode and never the video.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "box_builder.h"
#include "scan/isobmff/sample_tables.h"
#include "scan/sample_track_reader.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::Bytes;
using test::TempDir;
namespace boxes = test::boxes;

// What a timecode trak holds, and how it may be broken.
struct Tmcd {
    std::uint32_t trackId = 2;
    // Bits of the timecode's flags as the cases below use them: 1 is drop-frame, 2 wraps at 24
    // hours and 4 allows negative frame numbers.
    std::uint32_t flags = 1;
    std::uint32_t timeScale = 30000;
    std::uint32_t frameDuration = 1001;
    std::uint8_t framesPerSecond = 30;
    // An hour at 30 labels a second is 108000, less the two labels dropped in each of 54 minutes:
    // 108000 - 108 = 107892.
    std::uint32_t frame = 107892;  // 01:00:00;00
    const char* entryType = "tmcd";
    std::uint32_t sampleBytes = 4;
    bool chunkOffsets = true;
    bool wideOffsets = false;
    // Added to the real offset. A value larger than the file sends the reader past its end.
    std::uint64_t offsetPastTheData = 0;  // where stco points beyond the frame number
};

// The trak, its chunk offset pointing at `dataOffset`.
Bytes tmcdTrak(const Tmcd& t, std::uint64_t dataOffset) {
    // Eight bytes common to sample entries come first, ending in the data reference index, then
    // four reserved bytes and the timecode's own fields. The order and widths must stay as they
    // are, since the reader finds each field by position.
    boxes::Fields entry;
    entry.u32(0).u16(0).u16(1).u32(0).u32(t.flags).u32(t.timeScale).u32(t.frameDuration).u8(t.framesPerSecond).u8(0);
    const Bytes sampleEntry = boxes::box(t.entryType, entry);
    const Bytes stsd = boxes::box("stsd", boxes::Fields().full(0).u32(1).bytes(sampleEntry));
    // A single run: from chunk 1 on, one sample per chunk, using sample description 1. The one
    // chunk offset is therefore the place of the frame number itself.
    const Bytes stsc = boxes::box("stsc", boxes::Fields().full(0).u32(1).u32(1).u32(1).u32(1));
    const Bytes stsz = boxes::stszUniform(t.sampleBytes, 1);
    const std::uint64_t at = dataOffset + t.offsetPastTheData;
    Bytes offsets;
    // When switched off, `offsets` stays empty and adds nothing to the stbl, which then has
    // neither stco nor co64.
    if (t.chunkOffsets) {
        offsets = t.wideOffsets ? boxes::box("co64", boxes::Fields().full(0).u32(1).u64(at))
                                : boxes::box("stco", boxes::Fields().full(0).u32(1).u32(static_cast<std::uint32_t>(at)));
    }
    // One sample, lasting one frame.
    const Bytes stbl = boxes::box("stbl", boxes::concat({stsd, boxes::stts({{1, t.frameDuration}}), stsc, stsz, offsets}));
    const Bytes mdia = boxes::box("mdia", boxes::concat({boxes::mdhd(0, t.timeScale), boxes::hdlr("tmcd"),
                                                         boxes::box("minf", stbl)}));
    return boxes::box("trak", boxes::concat({boxes::tkhd(0, t.trackId), mdia}));
}

// A video of three frames at 30000/1001 (time scale 30000), its tref naming `referenced`.
Bytes videoTrak(std::optional<std::uint32_t> referenced) {
    boxes::Track v;
    v.mdhd = boxes::mdhd(0, 30000);
    v.tables = {boxes::stts({{3, 1001}}), boxes::stsz({10, 20, 30})};
    Bytes trak = boxes::trak(v);
    if (!referenced) return trak;
    // A tref holds one box per kind of reference, whose payload is a list of track IDs, here just
    // one.
    const Bytes tref = boxes::box("tref", boxes::box("tmcd", boxes::Fields().u32(*referenced)));
    // The tref goes in after the tkhd, as writers put it.
    Bytes payload(trak.begin() + 8, trak.end());
    // The 8-byte header plus the 84-byte payload of a version 0 tkhd. This holds only while the
    // tkhd comes first in the trak and has that version. The trak's own header was cut off above
    // because boxes::box writes a new one with the larger size.
    const std::size_t afterTkhd = 92;
    payload.insert(payload.begin() + static_cast<std::ptrdiff_t>(afterTkhd), tref.begin(), tref.end());
    return boxes::box("trak", payload);
}

// The moov of `traks` (a function of where the mdat's data starts), then an mdat holding each
// timecode trak's frame number in turn.
std::filesystem::path write(const TempDir& dir, const std::function<std::vector<Bytes>(std::uint64_t)>& traks,
                            const std::vector<Tmcd>& timecodes) {
    // The frame numbers are packed four bytes each in the order of `timecodes`, which layout
    // relies on when it gives trak i the offset 4 * i. Both must be given the same list.
    Bytes data;
    for (const auto& t : timecodes) {
        const Bytes frame = boxes::Fields().u32(t.frame);
        data.insert(data.end(), frame.begin(), frame.end());
    }
    // Box sizes do not depend on the offsets, so a first build says where the data lies.
    const auto firstBuild = boxes::topLevel(boxes::file(traks(0), data.size()));
    // The 8 steps over the mdat's header to its data.
    const std::uint64_t dataOffset = boxes::findTopLevel(firstBuild, "mdat")->offset + 8;
    // The second build has the same sizes as the first, so the mdat lies where it was found and
    // the offsets now written into the traks are right. The frame numbers are then copied over the
    // mdat's filler.
    Bytes file = boxes::file(traks(dataOffset), data.size());
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(dataOffset));
    const auto path = dir / "timecoded.mov";
    test::writeBytes(path, file);
    return path;
}

// Timecode traks at their frame numbers' places: the n-th reads the n-th four bytes of data.
std::function<std::vector<Bytes>(std::uint64_t)> layout(std::optional<std::uint32_t> referenced,
                                                       std::vector<Tmcd> timecodes, bool timecodeFirst = false) {
    // Captures by copy, because the function is called after layout's parameters are gone.
    return [=](std::uint64_t dataOffset) {
        std::vector<Bytes> traks;
        for (std::size_t i = 0; i < timecodes.size(); ++i) traks.push_back(tmcdTrak(timecodes[i], dataOffset + 4 * i));
        const Bytes video = videoTrak(referenced);
        // Moves only the video. The timecode traks keep their order and their offsets, so a case
        // can put them before the video without touching the data.
        if (timecodeFirst) {
            traks.push_back(video);
        } else {
            traks.insert(traks.begin(), video);
        }
        return traks;
    };
}

// Differs from the default in every field the reader returns, so a mix-up of the two tracks cannot
// pass. The frame number is 36000 seconds * 25.
Tmcd second() {
    Tmcd t;
    t.trackId = 3;
    t.flags = 0;
    t.timeScale = 25;
    t.frameDuration = 1;
    t.framesPerSecond = 25;
    t.frame = 900000;  // 10:00:00:00
    return t;
}

// What a faithful read gives back: the values as stored, before any label is made of them.
TimecodeTrack asRead(const Tmcd& t) { return {t.flags, t.timeScale, t.frameDuration, t.framesPerSecond, t.frame}; }

TEST(TimecodeTrack, TheOneTheVideoNamesOrElseTheFirst) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> referenced;
        bool timecodeFirst;
        std::vector<Tmcd> timecodes;
        std::optional<TimecodeTrack> expected;
    };
    // A reference wins over file order, as with 3 picking the later trak. Without one, or with one
    // such as 7 that matches no timecode trak, the first timecode trak is taken.
    const Case cases[] = {
        {"named by the video's tref", 2, false, {Tmcd{}}, asRead(Tmcd{})},
        {"carried without a tref", std::nullopt, false, {Tmcd{}}, asRead(Tmcd{})},
        {"before the video", 2, true, {Tmcd{}}, asRead(Tmcd{})},
        {"the second of two, named", 3, false, {Tmcd{}, second()}, asRead(second())},
        {"two, none named", std::nullopt, false, {Tmcd{}, second()}, asRead(Tmcd{})},
        {"a tref naming no timecode trak", 7, false, {second()}, asRead(second())},
        {"none at all", std::nullopt, false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto r = readFirstVideoTrack(write(dir, layout(c.referenced, c.timecodes, c.timecodeFirst), c.timecodes));
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->samples.size(), 3u);
        EXPECT_EQ(r->timecode, c.expected);
    }
}

TEST(TimecodeTrack, ABrokenOneCostsTheTimecodeAndNeverTheVideo) {
    struct Case {
        const char* what;
        std::function<void(Tmcd&)> breakIt;
    };
    // Each change is made to an otherwise good default track, so the lost timecode can be put down
    // to that change alone.
    const Case cases[] = {
        {"a sample entry of another type", [](Tmcd& t) { t.entryType = "text"; }},
        {"a first sample too small for a frame number", [](Tmcd& t) { t.sampleBytes = 2; }},
        {"no chunk offsets", [](Tmcd& t) { t.chunkOffsets = false; }},
        {"a chunk past the end of the file", [](Tmcd& t) { t.offsetPastTheData = 1u << 20; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tmcd broken;
        c.breakIt(broken);
        TempDir dir;
        // The reference to 2 matches the default track ID, so the video does name the broken
        // track.
        const auto r = readFirstVideoTrack(write(dir, layout(2, {broken}), {broken}));
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->samples.size(), 3u);
        EXPECT_EQ(r->timecode, std::nullopt);
    }
    // A trak after the video that does not parse at all.
    TempDir dir;
    const auto path = write(
        dir,
        [](std::uint64_t) {
            // The inner box claims 4000 bytes, but its parent ends after these 8. The same kind of
            // damage in the video's own tables fails the whole read.
            Bytes damaged = boxes::box("trak", boxes::box("mdia", boxes::Fields().u32(4000).u32(0x68646C72)));
            return std::vector<Bytes>{videoTrak(std::nullopt), damaged};
        },
        {});
    const auto r = readFirstVideoTrack(path);
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_EQ(r->samples.size(), 3u);
}

TEST(TimecodeTrack, SixtyFourBitChunkOffsetsAreRead) {
    // The same track as the default but with a co64 in place of the stco, so the expected values
    // do not change.
    Tmcd wide;
    wide.wideOffsets = true;
    TempDir dir;
    const auto r = readFirstVideoTrack(write(dir, layout(2, {wide}), {wide}));
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_EQ(r->timecode, asRead(wide));
}

// The label the probe makes of what was read, and the tracks whose word it does not take.
TEST(TimecodeTrack, GivesALabelOnlyWhenTheTrackIsWhatItSays) {
    struct Case {
        const char* what;
        std::function<void(Tmcd&)> change;
        std::optional<FileTimecode> expected;
    };
    // Pairs the text with its drop-frame flag. Cases expecting nullopt have a track that can be
    // read but gives no label.
    auto label = [](const char* text, bool dropFrame) { return std::optional(FileTimecode{text, dropFrame}); };
    // The declared labels per second must match the rate rounded to a whole number: 30000 / 1001
    // is 29.97, which takes 30 but not 25 or 0. A frame duration of 30 makes 1000 frames a second,
    // which does not match 30 either.
    const Case cases[] = {
        {"29.97 drop-frame", [](Tmcd&) {}, label("01:00:00;00", true)},
        {"25 fps", [](Tmcd& t) { t = second(); }, label("10:00:00:00", false)},
        {"23.976 at 24 labels a second",
         [](Tmcd& t) {
             // 86399 is 3599 * 24 + 23, so the label is frame 23 of 00:59:59. The rate is 24000 /
             // 1001, counted as 24.
             t.flags = 0;
             t.timeScale = 24000;
             t.framesPerSecond = 24;
             t.frame = 86399;
         },
         label("00:59:59:23", false)},
        {"QuickTime's time scale of 600",
         [](Tmcd& t) {
             // 600 / 20 is exactly 30 frames a second. Without drop-frame the default 107892 is
             // 3596 * 30 + 12, or 00:59:56:12, where the drop-frame count gives a full hour.
             t.flags = 0;
             t.timeScale = 600;
             t.frameDuration = 20;
         },
         label("00:59:56:12", false)},
        {"a day and twelve frames, wrapping at 24 hours",
         [](Tmcd& t) {
             // A day at 25 fps is 86400 * 25 = 2160000 frames, so 12 are left after wrapping.
             t = second();
             t.flags = 2;
             t.frame = 2160012;
         },
         label("00:00:00:12", false)},
        {"a day and twelve frames, not wrapping",
         [](Tmcd& t) {
             // The flags stay 0 from second(), so a label past 24 hours has nothing that allows it
             // to wrap and none is given.
             t = second();
             t.frame = 2160012;
         },
         std::nullopt},
        {"a negative frame",
         [](Tmcd& t) {
             t = second();
             t.flags = 4;
             // As a signed number this is -16. Even with the flag that allows negative frames it
             // gets no label.
             t.frame = 0xFFFFFFF0u;
         },
         std::nullopt},
        {"no number of frames", [](Tmcd& t) { t.framesPerSecond = 0; }, std::nullopt},
        {"a number of frames that is not its rate", [](Tmcd& t) { t.framesPerSecond = 25; }, std::nullopt},
        {"a thousand frames a second", [](Tmcd& t) { t.frameDuration = 30; }, std::nullopt},
        {"a frame duration of 0", [](Tmcd& t) { t.frameDuration = 0; }, std::nullopt},
        {"drop-frame at 25 fps",
         [](Tmcd& t) {
             // Dropping labels makes up for rates such as 29.97 that fall short of a whole number.
             // At exactly 25 there is nothing to make up for, so the flag contradicts the rate.
             t = second();
             t.flags = 1;
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tmcd t;
        c.change(t);
        TempDir dir;
        // Goes through readSampleTrack, which turns the stored fields into a label. The reference
        // follows t.trackId because second() changes it to 3.
        const auto read = readSampleTrack(write(dir, layout(t.trackId, {t}), {t}));
        // The read must succeed even where no label is expected: a doubtful timecode does not cost
        // the video.
        ASSERT_TRUE(read) << read.error().detail;
        EXPECT_EQ(read->timecode, c.expected);
    }
}

}  // namespace
}  // namespace kestrin::isobmff
