// Whatever lies on a drive may be chosen as the video. Each case ends in a clear message and
// no marker file, or, where the scan meets the end of what can be read, in a correct marker
// file for what was read: never a crash, a hang or a damaged file.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/desk.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

void writeBytes(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::filesystem::path copyCut(const std::filesystem::path& from, const std::filesystem::path& to, double keep) {
    std::filesystem::copy_file(from, to);
    std::filesystem::resize_file(to, static_cast<std::uintmax_t>(static_cast<double>(std::filesystem::file_size(from)) * keep));
    return to;
}

// Garbage over a stretch in the middle of the media data.
std::filesystem::path copyCorrupted(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(from, to);
    std::fstream f(to, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(to));
    unsigned seed = 7;
    for (std::streamoff at = size / 2; at < size / 2 + 3000; at += 7) {
        f.seekp(at);
        seed = seed * 1103515245u + 12345u;
        f.put(static_cast<char>(seed >> 16));
    }
    return to;
}

// Big-endian 32-bit fields, as box sizes and counts are stored.
std::string fields(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (const std::uint32_t v : values) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
    }
    return out;
}
std::string box(const char* type, const std::string& payload) {
    return fields({static_cast<std::uint32_t>(8 + payload.size())}) + type + payload;
}

// An MP4 of a few kilobytes on disk whose tables claim one more sample than a day at 120 fps
// has, each one byte, one tick of 1/30 s apart; the file is long enough to hold them, in a hole.
std::filesystem::path claimingMoreThanADay(const std::filesystem::path& dir) {
    const std::uint32_t samples = 24 * 3600 * 120 + 1;
    const std::string tables = box("stts", fields({0, 1, samples, 1})) + box("stsz", fields({0, 1, samples}));
    const std::string trak =
        box("trak", box("tkhd", fields({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) +
                        box("mdia", box("mdhd", fields({0, 0, 0, 30, 0, 0})) +
                                        box("hdlr", fields({0, 0}) + "vide" + fields({0, 0, 0})) +
                                        box("minf", box("stbl", tables))));
    const std::string head = box("ftyp", "isom" + fields({0x200}) + "isom") + box("moov", trak);
    const auto path = dir / "day_and_a_frame.mp4";
    writeBytes(path, head + fields({samples + 8}) + "mdat");
    std::filesystem::resize_file(path, head.size() + 8 + samples);
    return path;
}

enum class Expect { Refused, Written };

struct Case {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> make;
    Expect expect;
    std::string message;  // the last console line of a refusal
    std::optional<std::size_t> row = std::nullopt;  // a rate chosen after the video, not the one it states
    // The frame comparison runs out of pictures before the scan end: it writes what it found,
    // says so, and the command line exits 1. The key-frame scan walks the whole sample tables.
    bool comparisonEndsEarly = false;
    // The reason said on the line after "No video track could be read from this file.".
    std::string reason = "";
};

// The console's line for a scan that ended early, with the frames it expected of the video.
bool saysItEndedEarly(const std::string& console, std::int64_t expected) {
    const std::string head = "Warning: the video ended before the scan end, ";
    const std::string tail = " of " + std::to_string(expected) + " frames scanned.\n";
    const auto at = console.find(head);
    return at != std::string::npos && console.size() >= tail.size() &&
           console.compare(console.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Case> matrix() {
    const std::string noVideo = std::string(msg::kNoVideoTrack);
    return {
        {"zero-byte file", [](const TempDir& d) { writeBytes(d / "empty.mp4", ""); return d / "empty.mp4"; },
         Expect::Refused, noVideo},
        {"text file named .mp4",
         [](const TempDir& d) { writeBytes(d / "notes.mp4", "Reel 3, take 2: keep\n"); return d / "notes.mp4"; },
         Expect::Refused, noVideo},
        {"PNG", [](const TempDir&) { return videos::stillPicture(); },
         Expect::Refused, noVideo},
        {"MIDI file",
         [](const TempDir& d) {
             writeBytes(d / "song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xff\x2f\0", 26));
             return d / "song.mid";
         },
         Expect::Refused, noVideo},
        {"audio only", [](const TempDir&) { return videos::tone(); },
         Expect::Refused, noVideo},
        {"folder", [](const TempDir& d) { std::filesystem::create_directory(d / "clips.mov"); return d / "clips.mov"; },
         Expect::Refused, noVideo},
        {"MP4 without its moov box",
         [](const TempDir& d) { return copyCut(videos::shots(videos::kShots25), d / "nomoov.mp4", 0.6); }, Expect::Refused,
         noVideo},
        {"absurd picture size",
         [](const TempDir& d) {
             writeBytes(d / "huge.y4m", "YUV4MPEG2 W100000 H100000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(4000, 'x'));
             return d / "huge.y4m";
         },
         Expect::Refused, noVideo},
        {"absurd frame count",
         [](const TempDir&) {
             return videos::dayLong(2592001);
         },
         Expect::Refused, "The length of your video is 2592001 frames, which exceeds 24 hours. Check video format.\n", 0},
        {"MP4 of 4 KB claiming more frames than a day at 120 fps",
         [](const TempDir& d) { return claimingMoreThanADay(d.path()); }, Expect::Refused, noVideo, std::nullopt, false,
         "stsz claims 10368001 samples, more than 24 hours at 120 frames a second can have\n"},
        {"MP4 cut off in its media data",
         [](const TempDir& d) { return copyCut(videos::shots(videos::kShots25FastStart), d / "cut.mp4", 0.6); }, Expect::Written, "",
         std::nullopt, true},
        {"damaged packets mid-stream",
         [](const TempDir& d) { return copyCorrupted(videos::shots(videos::kShots25FastStart), d / "damaged.mp4"); }, Expect::Written, ""},
        {"variable frame rate phone video",
         [](const TempDir&) { return videos::phoneVfrShots(); },
         Expect::Written, ""},
    };
}

// Every marker of a written file is the video start or one of the shots' joins (the first frame
// counts as a cut too, against the black before it, on the same tick as the video start).
void expectMarkersAtKnownCuts(const std::filesystem::path& file) {
    const auto read = readWithMidicsv(file);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_FALSE(read.markerTicks.empty());
    EXPECT_EQ(read.markerTicks.front(), 0);
    std::set<std::int64_t> known = {0};  // at whichever rate the probe chose
    for (std::size_t row = 0; row < 6; ++row) known.insert({exactTick(row, 31), exactTick(row, 50)});
    // The phone video's frames lie on a 1/30 s clock with its third place empty, so they vary in
    // rate and are placed by time: its joins show at 32/30 and 51/30 s.
    known.insert({32 * 19200 / 30, 51 * 19200 / 30});
    for (auto t : read.markerTicks) EXPECT_TRUE(known.count(t)) << t;
    EXPECT_TRUE(std::is_sorted(read.markerTicks.begin(), read.markerTicks.end()));
}

TEST(BadInput, EveryCaseEndsCalmlyThroughTheCommandLine) {
    TempDir scratch;
    for (const auto& c : matrix()) {
        for (const char* mode : {"compare", "keyframes"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + mode);
            TempDir dir;
            const auto video = c.make(dir);
            std::vector<std::string> args = {video.string(), "--folder", dir.path().string(), "--name", "take1", "--mode", mode};
            if (c.row) args.insert(args.end(), {"--rate", FrameRateTable[*c.row].token});
            const CliResult r = runCli(args, scratch);
            if (c.expect == Expect::Refused) {
                EXPECT_EQ(r.exit, 1) << r.out << r.err;
                EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
                if (!c.reason.empty()) {
                    EXPECT_NE(r.out.find(msg::kNoVideoTrack + c.reason), std::string::npos) << r.out;
                }
                EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
            } else {
                const bool early = c.comparisonEndsEarly && std::string(mode) == "compare";
                EXPECT_EQ(r.exit, early ? 1 : 0) << r.out << r.err;
                EXPECT_EQ(saysItEndedEarly(r.out, 90), early) << r.out;
                expectMarkersAtKnownCuts(dir / "take1.mid");
            }
        }
    }
}

TEST(BadInput, EveryCaseEndsCalmlyThroughTheCore) {
    for (const auto& c : matrix()) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.chooseVideo(c.make(d.dir));
        if (c.row) d.rate(*c.row);
        d.controller.folderChosen(d.dir.path());
        d.controller.useLastTCbutton(true);
        d.controller.runPressed();
        if (d.controller.isRunning()) d.finishRun();
        if (c.expect == Expect::Refused) {
            // In the window "scan to the end of the video" is on from the start: the end of a video
            // longer than a day is no label, shown red, and Run says so first.
            const bool pastTheDay = c.message.rfind("The length of your video", 0) == 0;
            const std::string expected = c.message == msg::kNoVideoTrack ? std::string(msg::kNoVideo)
                                         : pastTheDay                    ? std::string(msg::kIllegalTimecodes)
                                                                         : c.message;
            EXPECT_NE(d.view.console.find(expected), std::string::npos) << d.view.console;
            EXPECT_FALSE(std::filesystem::exists(d.dir / "take1.mid"));
        } else {
            EXPECT_EQ(d.view.finished, c.comparisonEndsEarly ? ScanOutcome::WrittenShort : ScanOutcome::Written)
                << d.view.console;
            EXPECT_EQ(saysItEndedEarly(d.view.console, 90), c.comparisonEndsEarly) << d.view.console;
            expectMarkersAtKnownCuts(d.dir / "take1.mid");
        }
        EXPECT_TRUE(d.idle());
    }
}

// A picture the decoder refuses is said as what it is, not as the decoder's error code.
TEST(BadInput, APictureLargerThanTheDecoderTakesIsSaid) {
    TempDir dir, scratch;
    // One grey frame of 8200 x 8200, a few pixels over what the decoder takes, in a hole.
    const auto video = dir / "huge_frame.y4m";
    const std::string header = "YUV4MPEG2 W8200 H8200 F25:1 Ip A1:1 Cmono\nFRAME\n";
    writeBytes(video, header);
    std::filesystem::resize_file(video, header.size() + 8200 * 8200);
    for (const char* mode : {"compare", "shots"}) {
        SCOPED_TRACE(mode);
        const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", mode, "--mode", mode}, scratch);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(msg::kAssetReaderError) +
                             "The picture is 8200 x 8200 pixels, more than the decoder takes (8192 x 8192).\n"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(mode) + ".mid")));
    }
}

TEST(BadInput, UnreadableVideo) {
    TempDir dir, scratch;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::copy_file(videos::shots(videos::kShots25), dir / "locked.mp4");
    std::filesystem::permissions(dir / "locked.mp4", std::filesystem::perms::none);
    // Root reads anything, so run as nobody there.
    const OtherUser asOther;
    if (!asOther.unreachable().empty()) GTEST_SKIP() << asOther.unreachable();
    const CliResult r = runCli({(dir / "locked.mp4").string(), "--folder", dir.path().string(), "--name", "take1"},
                               scratch, asOther);
    EXPECT_EQ(r.exit, 1) << r.out << r.err;
    // The reason on the line after the refusal, then the folder's line.
    const auto refused = r.out.find(msg::kNoVideoTrack);
    ASSERT_NE(refused, std::string::npos) << r.out;
    const auto reasonEnd = r.out.find('\n', refused + std::strlen(msg::kNoVideoTrack));
    const std::string reason = r.out.substr(refused + std::strlen(msg::kNoVideoTrack), reasonEnd - refused - std::strlen(msg::kNoVideoTrack));
    EXPECT_NE(reason.find("Permission denied"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.compare(reasonEnd + 1, 22, ".mid File Destination:"), 0) << r.out;
    EXPECT_NE(r.out.find(msg::kNoVideo), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
}

}  // namespace
}  // namespace kestrin
