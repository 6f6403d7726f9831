/*
 * Tests how marker files are built in memory and how they reach the disk. A MarkerFileWriter is
 * fed in order: begin with the two opening distances in frames, then cuts or ticks, then finish,
 * which yields the bytes. The first tests compare those bytes, or the ticks read back from a
 * written file, with values worked out by hand or in exact integers. The later ones pass finished
 * bytes to writeNewFile and provoke taken names, refused folders, a full size limit, a killed
 * process and a renamed folder, checking each time what is left in the folder.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <algorithm>
#include <iterator>

#include "markerfile/delta_encoding.h"
#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"
#include "markerfile/pinned_folder.h"
#include "markerfile/tick_rounder.h"
#include "support/midi_readback.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace kestrin {
namespace {

using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& p) {
    const std::string bytes = test::readFile(p);
    return Bytes(bytes.begin(), bytes.end());
}

// The writer's file, written as a run writes it: "<name>.mid", never over anything.
Status write(MarkerFileWriter& writer, const std::filesystem::path& folder, const std::string& name) {
    return writeNewFile(folder / (name + ".mid"), writer.finish());
}

TEST(MarkerFile, WorkedExampleByteForByte) {
    TempDir dir;
    MarkerFileWriter writer(FrameRateTable[3]);
    // At 768 ticks per frame, 250 frames are 192000 ticks, written 8B DC 00, and the cut 50 frames
    // later is 38400, written 82 AC 00. The scan starts with the video, so both share one marker.
    // The track length 0x22 counts the 34 bytes after the 22 bytes of headers.
    writer.begin(250, 0);
    writer.appendCut(50);
    ASSERT_TRUE(write(writer, dir.path(), "example"));
    const Bytes expected = {
        0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x25, 0x80, 0x4D, 0x54,
        0x72, 0x6B, 0x00, 0x00, 0x00, 0x22, 0x00, 0xFF, 0x54, 0x05, 0x20, 0x39, 0x00, 0x02, 0x00, 0x00,
        0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x8B, 0xDC, 0x00, 0xFF, 0x06, 0x01, 0x78, 0x82, 0xAC, 0x00,
        0xFF, 0x06, 0x01, 0x78, 0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(readFile(dir / "example.mid"), expected);
}

TEST(MarkerFile, FormatterAtEveryLengthBoundary) {
    struct Case { std::int64_t n; Bytes bytes; };
    // Each byte carries seven bits, and all but the last have the top bit set. The cases take the
    // largest value of each length and the smallest of the next; 268435455 is 2^28 - 1, the
    // largest that four bytes hold.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x81, 0x80, 0x80, 0x00}},
        {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) EXPECT_EQ(formatter(c.n), c.bytes) << c.n;
}

TEST(MarkerFile, RounderRoundsHalvesUpAndKeepsTheRest) {
    struct Case { double x; std::int64_t result; double remainder; };
    // The remainder is the input minus the result, so a value rounded up leaves a negative one.
    // -2.5 goes up to -2 and leaves -0.5.
    const Case cases[] = {{0.5, 1, -0.5}, {1.5, 2, -0.5}, {2.5, 3, -0.5}, {-2.5, -2, -0.5},
                          {2.25, 2, 0.25}, {2.75, 3, -0.25}, {7.0, 7, 0.0}, {0.0, 0, 0.0}};
    for (const auto& c : cases) {
        // A value no case expects, so a rounder that fails to set the remainder is noticed.
        double remainder = 99.0;
        EXPECT_EQ(rounder(c.x, remainder), c.result) << c.x;
        EXPECT_DOUBLE_EQ(remainder, c.remainder) << c.x;
    }
}

TEST(MarkerFile, CarryKeepsMarkersOnTheirNearestTick) {
    MarkerFileWriter writer(FrameRateTable[1]);  // 640.64 ticks per frame
    writer.begin(0, 0);
    // Each delta is 640.64 plus the carry left by the one before: 640.64 gives 641 and -0.36, then
    // 640.28 gives 640 and 0.28, then 640.92 gives 641 and -0.08.
    const double remainders[] = {-0.36, 0.28, -0.08};
    const std::int64_t deltas[] = {641, 640, 641};
    for (int i = 0; i < 3; ++i) {
        writer.appendCut(1);
        EXPECT_EQ(writer.subFrameDistance(), deltas[i]);
        EXPECT_NEAR(writer.remainder(), remainders[i], 1e-9);
    }
    // A cut on the frame of the previous marker: delta 0, carry untouched.
    const double before = writer.remainder();
    writer.appendCut(0);
    EXPECT_EQ(writer.subFrameDistance(), 0);
    EXPECT_EQ(writer.remainder(), before);
    // 641 is written 85 01 and 640 is 85 00. The last marker has delta 0, and since finish has not
    // run, no end-of-track event follows it.
    const Bytes expectedTail = {0x85, 0x01, 0xFF, 0x06, 0x01, 0x78, 0x85, 0x00, 0xFF, 0x06, 0x01, 0x78,
                                0x85, 0x01, 0xFF, 0x06, 0x01, 0x78, 0x00, 0xFF, 0x06, 0x01, 0x78};
    const Bytes& b = writer.bytes();
    ASSERT_GE(b.size(), expectedTail.size());
    EXPECT_EQ(Bytes(b.end() - static_cast<std::ptrdiff_t>(expectedTail.size()), b.end()), expectedTail);
}

TEST(MarkerFile, FixedMarkersWithoutCuts) {
    TempDir dir;
    {
        MarkerFileWriter writer(FrameRateTable[0]);
        writer.begin(0, 0);  // the video start is the scan start and tick 0
        ASSERT_TRUE(write(writer, dir.path(), "none"));
        const Bytes file = readFile(dir / "none.mid");
        ASSERT_EQ(file.size(), 47u);
        // Byte 38 is where the markers begin: 22 bytes of headers, 9 of SMPTE offset and 7 of
        // tempo come before. One marker of 5 bytes and the end of track of 4 make up the 47.
        EXPECT_EQ(Bytes(file.begin() + 38, file.end()), (Bytes{0x00, 0xFF, 0x06, 0x01, 0x78, 0x00, 0xFF, 0x2F, 0x00}));
        EXPECT_EQ(file[26], 0x60);
    }
    {
        MarkerFileWriter writer(FrameRateTable[0]);
        // Once the scan start differs from the video start, it gets a marker of its own.
        writer.begin(0, 1);  // scan start one frame (640 ticks) after the video start
        ASSERT_TRUE(write(writer, dir.path(), "one"));
        const auto read = test::readWithMidicsv(dir / "one.mid");
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.markerTicks, (std::vector<std::int64_t>{0, 640}));
        EXPECT_EQ(read.smpteOffset, (std::vector<int>{0x60, 57, 0, 2, 0}));
        EXPECT_EQ(read.division, 9600);
    }
}

TEST(MarkerFile, LongDeltasKeepEveryMarkerOnItsTick) {
    TempDir dir;
    MarkerFileWriter writer(FrameRateTable[3]);  // 768 ticks per frame
    // Ten hours before the video start and a cut twenty hours later: both deltas exceed
    // the four bytes a delta may take.
    writer.begin(10 * 3600 * 25, 3);
    writer.appendCut(20 * 3600 * 25);
    writer.appendCut(1);
    ASSERT_TRUE(write(writer, dir.path(), "long"));
    const auto read = test::readWithMidicsv(dir / "long.mid");
    ASSERT_TRUE(read.ok) << read.error;
    const std::int64_t video = 10LL * 3600 * 25 * 768;
    EXPECT_EQ(read.markerTicks, (std::vector<std::int64_t>{video, video + 3 * 768, video + 3 * 768 + 20LL * 3600 * 25 * 768,
                                                           video + 3 * 768 + 20LL * 3600 * 25 * 768 + 768}));
}

// Markers placed by time lie exactly on the ticks they are given, however far apart, and never
// before the marker before them.
TEST(MarkerFile, MarkersAtTicksLieOnThem) {
    TempDir dir;
    MarkerFileWriter writer(FrameRateTable[2]);
    writer.begin(250, 10);  // 250 and 260 frames of 640.64 ticks: 160160 and 166566.4
    // The tempo and division make 19200 ticks per second, so this last gap of twenty hours is
    // again too long for one delta.
    const std::int64_t far = 166567 + 20LL * 3600 * 19200;
    // The first tick falls on the scan start marker, since 166566.4 rounds to 166566, and gives a
    // second marker there with delta 0. The last one lies before its predecessor and is moved up
    // to it, which is why far appears twice in the expected list.
    for (const std::int64_t tick : std::vector<std::int64_t>{166566, 166567, 166999, far, far - 5}) {
        writer.appendMarkerAtTick(tick);
    }
    EXPECT_EQ(writer.position(), far);
    // The fraction 0.4 left over from the scan start must be gone: a marker given as a tick is
    // exact and carries nothing forward.
    EXPECT_EQ(writer.remainder(), 0.0);
    ASSERT_TRUE(write(writer, dir.path(), "ticks"));
    const auto read = test::readWithMidicsv(dir / "ticks.mid");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.markerTicks, (std::vector<std::int64_t>{160160, 166566, 166566, 166567, 166999, far, far}));
}

TEST(MarkerFile, ManyMarkersBeyondSixteenBitTrackLength) {
    TempDir dir;
    for (std::size_t row : {std::size_t{1}, std::size_t{5}}) {
        const rateStructure& rate = FrameRateTable[row];
        // Exact ticks per frame as a fraction, to compute each marker's nearest tick exactly.
        const std::int64_t num = row == 1 ? 64064 : 8008, den = row == 1 ? 100 : 10;
        MarkerFileWriter writer(rate);
        const std::int64_t sessionToVideo = 3600 * 24 + 7, videoToStart = 11;
        writer.begin(sessionToVideo, videoToStart);
        std::vector<std::int64_t> expected = {(sessionToVideo * num + den / 2) / den};
        std::int64_t frames = sessionToVideo + videoToStart;
        expected.push_back((frames * num + den / 2) / den);
        for (int i = 0; i < 12000; ++i) {
            // Steps run from 1 to 173 in a scattered order, so the carry takes many values and no
            // two cuts coincide.
            const std::int64_t step = 1 + (i * 7919) % 173;
            writer.appendCut(step);
            frames += step;
            // The expectation comes from the total number of frames, not from the sum of rounded
            // deltas, so any drift in the writer's carry shows up as a wrong tick.
            expected.push_back((frames * num + den / 2) / den);
        }
        const std::string name = "many" + std::to_string(row);
        ASSERT_TRUE(write(writer, dir.path(), name));
        const Bytes file = readFile(dir / (name + ".mid"));
        // Even the shortest marker takes 6 bytes here, two for the delta and four for the event,
        // so 12000 of them need more than 16 bits of length.
        ASSERT_GT(file.size() - 22, 65535u);
        // The length is big-endian in bytes 18 to 21, after the 14-byte header and the four
        // letters of the track tag. Widening before the shift keeps a set top bit out of a signed
        // int.
        const std::uint32_t length = (std::uint32_t{file[18]} << 24) | (std::uint32_t{file[19]} << 16) |
                                     (std::uint32_t{file[20]} << 8) | file[21];
        EXPECT_EQ(length, file.size() - 22);
        const auto read = test::readWithMidicsv(dir / (name + ".mid"));
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.markerTicks, expected) << row;
    }
}

TEST(MarkerFile, NeverOverwritesAnExistingFile) {
    TempDir dir;
    { std::ofstream(dir / "take.mid") << "precious"; }
    MarkerFileWriter writer(FrameRateTable[0]);
    writer.begin(0, 0);
    const Status taken = write(writer, dir.path(), "take");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), (Error{ErrorKind::Exists, "File exists"}));
    const Bytes kept = readFile(dir / "take.mid");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "precious");
    // A dangling link is something at that path too.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.mid");
    EXPECT_FALSE(writeNewFile(dir / "link.mid", writer.bytes()));
    // Following the link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(MarkerFile, UnwritableFolderGivesTheErrorAndNoFile) {
    TempDir dir;
    std::filesystem::path folder = dir / "locked";
    std::filesystem::create_directory(folder);
    // Read and search permission without write lets the folder be entered but refuses a new entry
    // in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0) folder = "/sys";  // permissions do not stop root; sysfs does
    MarkerFileWriter writer(FrameRateTable[0]);
    writer.begin(0, 0);
    const Status refused = write(writer, folder, "take");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (Error{ErrorKind::Io, "Permission denied"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "take.mid"));
}

TEST(MarkerFile, FailedWriteRemovesThePartialFile) {
    TempDir dir;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; when it is ignored, the write returns an error the
    // writer can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again. Twenty bytes are fewer than even a file without cuts needs.
    tiny.rlim_cur = 20;  // the file is created, then the write runs out of room
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    MarkerFileWriter writer(FrameRateTable[0]);
    writer.begin(0, 0);
    const Status written = write(writer, dir.path(), "big");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are put back before the result is checked, since a failing ASSERT leaves
    // the test at once and would pass them on to later tests.
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), (Error{ErrorKind::Io, "File too large"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "big.mid"));
}


std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Hidden entries are listed as well, so a leftover staging file is seen. The order of a
    // directory iterator is unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<const PinnedFolder> pin(const std::filesystem::path& folder) {
    auto pinned = PinnedFolder::open(folder);
    // On failure the result is null with a failure already recorded; the function returns a value,
    // so it cannot use ASSERT.
    EXPECT_TRUE(pinned) << folder;
    return pinned ? *pinned : nullptr;
}

constexpr Staging kStagings[] = {Staging::Unnamed, Staging::HiddenName};

TEST(MarkerFile, EitherStagingLeavesOnlyTheWholeNamedFile) {
    MarkerFileWriter writer(FrameRateTable[3]);
    writer.begin(250, 10);
    writer.appendCut(50);
    const Bytes expected = writer.finish();
    for (Staging staging : kStagings) {
        TempDir dir;
        const auto folder = pin(dir.path());
        ASSERT_TRUE(writeNewFile(*folder, "take.mid", expected, staging));
        // Comparing the whole listing, not just looking for the file, proves that staging left
        // nothing beside it.
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"take.mid"});
        EXPECT_EQ(readFile(dir / "take.mid"), expected);
        // As any file the user makes: the umask decides, nothing narrower.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(dir / "take.mid").permissions()), 0666 & ~mask);
        // The name is taken now, whichever way it is asked for.
        const Status again = writeNewFile(*folder, "take.mid", expected, staging);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().kind, ErrorKind::Exists);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"take.mid"});
    }
}

// A process killed in the middle of the write (here by the file-size limit's signal) leaves no
// marker file of the name: the name is given only to a whole file.
TEST(MarkerFile, AKillDuringTheWriteLeavesTheNameFree) {
    MarkerFileWriter writer(FrameRateTable[0]);
    writer.begin(0, 0);
    for (int i = 0; i < 40; ++i) writer.appendCut(3);
    const Bytes bytes = writer.finish();
    // The child may write 20 bytes; a shorter file would be finished and the kill would never
    // come.
    ASSERT_GT(bytes.size(), 20u);
    for (Staging staging : kStagings) {
        TempDir dir;
        const pid_t child = ::fork();
        if (child == 0) {
            // Set in the child only, so the hard limit can drop too and nothing needs restoring.
            rlimit tiny{20, 20};
            std::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &tiny);
            auto folder = PinnedFolder::open(dir.path());
            // The result is ignored because the signal should strike inside this call. If it
            // returns, the child exits with 0, and the parent's WIFSIGNALED check reports that.
            if (folder) (void)writeNewFile(**folder, "take.mid", bytes, staging);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write was meant to be killed";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_FALSE(std::filesystem::exists(dir / "take.mid"));
        // A hidden file of its own may stay behind; it takes no name a user types.
        for (const auto& name : namesIn(dir.path())) EXPECT_EQ(name.rfind(".kestrin-", 0), 0u) << name;
        // And the name can be written at once.
        EXPECT_TRUE(writeNewFile(*pin(dir.path()), "take.mid", bytes, staging));
        EXPECT_EQ(readFile(dir / "take.mid"), bytes);
    }
}

// The folder is the one pinned, wherever its path leads by the time of the write.
TEST(MarkerFile, APinnedFolderReceivesTheFileWhateverHappensToItsPath) {
    MarkerFileWriter writer(FrameRateTable[0]);
    writer.begin(0, 0);
    const Bytes bytes = writer.finish();
    struct Case {
        const char* what;
        const char* pinned;  // under the test's folder
        const char* moved;   // what is renamed, then replaced by a link to "elsewhere"
        const char* landsIn;
    };
    // The pinned path is led elsewhere either by replacing the folder itself or by replacing its
    // parent. In the second case parent/chosen then resolves to elsewhere/chosen, which is why
    // that folder is made beforehand: a write that followed the path would succeed there and be
    // noticed.
    const Case cases[] = {
        {"the folder", "chosen", "chosen", "chosen.old"},
        {"a parent", "parent/chosen", "parent", "parent.old/chosen"},
    };
    for (const auto& c : cases) {
        for (Staging staging : kStagings) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            std::filesystem::create_directories(dir / c.pinned);
            std::filesystem::create_directories(dir / "elsewhere/chosen");
            // Pinning must come before the rename, as the test is about a path that changes after
            // the folder was opened.
            const auto folder = pin(dir / c.pinned);
            std::filesystem::rename(dir / c.moved, dir / (std::string(c.moved) + ".old"));
            std::filesystem::create_directory_symlink(dir / "elsewhere", dir / c.moved);
            ASSERT_TRUE(writeNewFile(*folder, "take.mid", bytes, staging));
            EXPECT_EQ(readFile(dir / c.landsIn / "take.mid"), bytes);
            // The pinned folder reports its new place, not the path it was opened with.
            EXPECT_EQ(folder->currentPath(), dir / c.landsIn);
            EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere/chosen"));
            // With the check above, this covers both places a write through the link could land:
            // elsewhere itself and the folder inside it.
            EXPECT_EQ(namesIn(dir / "elsewhere"), std::vector<std::string>{"chosen"});
        }
    }
}

TEST(MarkerFile, PinningSaysWhyAFolderCannotBeUsed) {
    TempDir dir;
    { std::ofstream(dir / "notes.txt") << "x"; }
    std::filesystem::create_directory(dir / "locked");
    // Such a folder can still be opened, so pinning it succeeds and checkWritable is what refuses
    // it.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto missing = PinnedFolder::open(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), (Error{ErrorKind::NotFound, "No such file or directory"}));
    const auto file = PinnedFolder::open(dir / "notes.txt");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), (Error{ErrorKind::NotRegularFile, "Not a directory"}));
    EXPECT_TRUE(pin(dir.path())->checkWritable());
    // Permissions do not stop root; a read-only file system does.
    const auto locked = pin(::geteuid() == 0 ? std::filesystem::path("/proc/self") : dir / "locked");
    ASSERT_TRUE(locked);
    EXPECT_FALSE(locked->checkWritable());
    EXPECT_EQ(pin(dir.path())->longestName(), 255u);  // ext4 and tmpfs alike
    EXPECT_TRUE(pin(dir.path())->holds("notes.txt"));
    // Only a complete entry name counts, so the stem of an existing file is not found.
    EXPECT_FALSE(pin(dir.path())->holds("notes"));
}

}  // namespace
}  // namespace kestrin
