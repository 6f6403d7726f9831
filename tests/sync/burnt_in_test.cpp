// Burnt-in timecode windows drawn by FFmpeg, read with Tesseract frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "burnt_in/burnt_in_reading.h"
#include "burnt_in/burnt_in_timecode.h"
#include "scan/scan_driver.h"
#include "scan/frame_reader.h"
#include "scan/run_scan.h"
#include "support/scan_runner.h"
#include "sync/burnt_in_matrix_check.h"
#include "support/burnt_in_other_windows.h"
#include "support/sync_videos.h"
#include "support/video_fixtures.h"
#include "scan/video_probe.h"
#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

using namespace test;

// Reads the window of every frame the driver gives it.
class WindowReader : public FrameConsumer {
public:
    WindowReader(TimecodeOcr& ocr, PictureRegion region) : ocr_(ocr), region_(region) {}
    Status take(const VideoFrame& frame, std::int64_t, std::int64_t) override {
        readings.push_back(ocr_.read(frame, region_));
        return {};
    }
    std::vector<std::optional<BurntInLabel>> readings;

private:
    TimecodeOcr& ocr_;
    PictureRegion region_;
};

TEST(BurntIn, TheLabelsOfADrawnWindowAreReadAndCountUpOneFramePerFrame) {
    auto ocr = TimecodeOcr::open();
    ASSERT_TRUE(ocr) << ocr.error().detail;
    for (const auto& v : videos::burntInVideos()) {
        SCOPED_TRACE(v.what);
        TempDir dir;
        Job job = jobFor(videos::burntIn(v), dir.path(), v.row);
        job.scan.distanceToBeScanned = v.frames;
        WindowReader reader(*ocr, {v.rx, v.ry, v.rw, v.rh});
        FrameConsumer* consumers[] = {&reader};
        RecordingProgress progress;
        StopFlag stop;
        const ScanResult result = driveScan(job.scan, consumers, progress, stop);
        ASSERT_EQ(result.examined, v.frames);
        const rateStructure& rate = FrameRateTable[v.row];
        const auto start = agreedStart(reader.readings, rate);
        ASSERT_TRUE(start);
        EXPECT_TRUE(start->first.label.sameLabel(v.start)) << Timecode::tcToString(start->first.label).text;
        EXPECT_EQ(start->first.dropFrame, rate.dropFrameFlag == 1);
        EXPECT_GE(start->agreeing * 100, start->frames * 96) << start->agreeing << " of " << start->frames;
        // Frame by frame: every label read is its frame's.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < reader.readings.size(); ++i) {
            const auto& r = reader.readings[i];
            if (!r) continue;
            const std::int64_t expected = (rate.dropFrameFlag == 1 ? dropframe::labelNumber(v.start)
                                                                    : ((v.start.hour() * 60LL + v.start.minute()) * 60 +
                                                                       v.start.second()) * rate.fps + v.start.frame()) +
                                          static_cast<std::int64_t>(i);
            const Timecode want = rate.dropFrameFlag == 1
                                      ? dropframe::labelAt(expected)
                                      : Timecode(static_cast<std::int32_t>(expected / (3600 * rate.fps)),
                                                 static_cast<std::int32_t>(expected / (60 * rate.fps) % 60),
                                                 static_cast<std::int32_t>(expected / rate.fps % 60),
                                                 static_cast<std::int32_t>(expected % rate.fps));
            if (!r->label.sameLabel(want)) ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(BurntIn, TheWindowIsFoundWhereItCountsAndItsStartAgreedOn) {
    for (const auto& v : videos::burntInVideos()) {
        SCOPED_TRACE(v.what);
        const auto file = videos::burntIn(v);
        const auto probe = probeVideo(file);
        ASSERT_TRUE(probe) << probe.error().detail;
        const auto window = readBurntInWindow(file, probe->grid);
        ASSERT_TRUE(window) << window.error().detail;
        ASSERT_TRUE(window->has_value());
        const BurntInWindow& w = **window;
        EXPECT_EQ(w.rateRow, v.row);
        // The window found lies over the label drawn.
        const double labelX = static_cast<double>(v.x) / 640, labelY = static_cast<double>(v.y) / 360;
        EXPECT_LE(w.region.x, labelX + 0.01);
        EXPECT_LE(w.region.y, labelY + 0.01);
        EXPECT_GE(w.region.y + w.region.h, labelY + v.size * 0.7 / 360);
        const auto start = agreedStart(w.readings, FrameRateTable[w.rateRow]);
        ASSERT_TRUE(start);
        EXPECT_TRUE(start->first.label.sameLabel(v.start)) << Timecode::tcToString(start->first.label).text;
        EXPECT_TRUE(trustworthy(*start)) << start->agreeing << " of " << start->frames;
        EXPECT_EQ(start->frames, 50u);
    }
}

// A slice of the matrix of drawn windows (the whole runs apart, labelled "matrix"): every font,
// size, position, box, picture and rate at least once. No label is given wrong without a
// warning, a window found lies over the label, and where the picture is still, shot detection
// leaving the window out finds no cut. Windows over still pictures are read.
TEST(BurntIn, ASliceOfTheMatrixOfDrawnWindowsIsReadRightOrWarned) {
    using namespace test::burnt_matrix;
    for (const Case& c : slice()) {
        SCOPED_TRACE(c.what);
        const Checked r = check(c);
        EXPECT_NE(r.outcome, Outcome::Wrong) << r.detail;
        if (c.still) EXPECT_EQ(r.outcome, Outcome::Right) << r.detail;
        if (!r.window) continue;
        EXPECT_TRUE(r.windowOverLabel);
        if (!c.still) continue;
        TempDir dir;
        Job job = jobFor(burnt_matrix::video(c), dir.path(), c.row, ScanMode::DetectShots);
        job.scan.ignore = IgnoreRegion{r.window->region.x * 100, r.window->region.y * 100, r.window->region.w * 100,
                                       r.window->region.h * 100};
        RecordingProgress progress;
        StopFlag stop;
        const ScanResult result = kestrin::runScan(ScanMode::DetectShots, job.scan, progress, stop);
        EXPECT_EQ(result.cuts.size(), 0u);
    }
}

// Without a box over a picture that changes everywhere, the last digit's change does not stand
// out: the still rest of the label finds the window, and characters near the picture's level
// (white over a light part, their shadow or border dark) are still read.
TEST(BurntIn, AWindowWithoutABoxOverAPictureMovingEverywhereIsFoundByItsStillPartAndRead) {
    using namespace test::burnt_matrix;
    // Over life, mandelbrot and the test pattern, with a shadow or a border.
    for (const std::size_t i : {4u, 8u, 52u}) {
        const Case& c = cases()[i];
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.still);
        const Checked r = check(c);
        EXPECT_EQ(r.outcome, Outcome::Right) << r.detail;
        ASSERT_TRUE(r.window);
        EXPECT_TRUE(r.windowOverLabel);
    }
}

// Windows beyond the matrix's fonts, sizes, positions and starts: a condensed font whose border
// joins its characters over a picture that changes everywhere, a bold one over the test
// pattern, a dark label lined in white. Each is read right and found over its label.
TEST(BurntIn, WindowsInOtherFontsAndPlacesAreFoundOverTheirLabelAndRead) {
    using namespace test::burnt_matrix;
    const std::string fonts = "/usr/share/fonts/truetype/";
    const std::string life = "life=s=320x180:r=25:mold=5:ratio=0.5:seed=7:life_color=#e0e0e0:death_color=#101010,"
                             "scale=640x360:flags=neighbor,format=yuv420p,gblur=sigma=0.7";
    const Case table[] = {
        {"burnt_other_narrow.mp4", "a narrow font lined in black over life", "25", 3, {0, 0, 0, 0}, life,
         fonts + "liberation/LiberationSansNarrow-Regular.ttf", 16, "fontcolor=white:borderw=2:bordercolor=black",
         Anchor::Left, 90, 40, false},
        {"burnt_other_bold.mp4", "a bold font lined in black over the test pattern", "25", 3, {0, 0, 0, 0},
         "testsrc2=s=640x360:r=25", fonts + "dejavu/DejaVuSans-Bold.ttf", 16,
         "fontcolor=white:borderw=2:bordercolor=black", Anchor::Left, 90, 40, false},
        {"burnt_other_dark.mp4", "a dark bold mono font lined in white over mandelbrot", "24000/1001", 5, {0, 30, 0, 0},
         "mandelbrot=s=640x360:r=24000/1001:start_scale=2", fonts + "liberation/LiberationMono-Bold.ttf", 52,
         "fontcolor=black:borderw=2:bordercolor=white", Anchor::Right, 500, 120, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const Checked r = check(c);
        EXPECT_EQ(r.outcome, Outcome::Right) << r.detail;
        ASSERT_TRUE(r.window);
        EXPECT_TRUE(r.windowOverLabel);
    }
}

// Pictures that move everywhere, one with a clock of its own that does not count in frames, and a
// label that stands still: no window is found in any, so none is left out of shot detection.
TEST(BurntIn, NoWindowIsFoundWhereNoLabelCounts) {
    const std::string still = "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:"
                              "text='01\\:00\\:00\\:00':fontsize=28:fontcolor=white:borderw=2:x=40:y=300";
    const struct {
        const char* file;
        std::string picture;
    } table[] = {
        {"no_label_testsrc2.mp4", "testsrc2=s=640x360:r=25"},
        {"no_label_life.mp4", "life=s=160x90:r=25:mold=10:ratio=0.3:seed=11,scale=640x360:flags=neighbor,format=yuv420p,gblur=sigma=1"},
        {"no_label_mandelbrot.mp4", "mandelbrot=s=640x360:r=25"},
        {"no_label_still_text.mp4", "testsrc2=s=640x360:r=25," + still},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.file);
        const auto file = fixtureVideo(c.file, "-f lavfi -i \"" + c.picture + "\" -frames:v 50 -c:v libx264 -pix_fmt yuv420p -threads 1");
        const auto probe = probeVideo(file);
        ASSERT_TRUE(probe) << probe.error().detail;
        const auto window = readBurntInWindow(file, probe->grid);
        ASSERT_TRUE(window) << window.error().detail;
        EXPECT_FALSE(window->has_value());
    }
}

// Windows whose digits the model misreads at one size and not at another (Noto's slashed zero
// read as a two or an eight, on boxes, drop-frame among them), whose leading digit it leaves out
// when reading the line (FreeSerif), or whose shadowed characters over a busy picture it reads on
// few frames: read right, in the matrix and elsewhere.
TEST(BurntIn, AWindowMisreadAtOneSizeIsReadRightAtAnother) {
    using namespace test::burnt_matrix;
    std::vector<Case> drawn;
    for (const std::size_t i : {3u, 86u, 91u, 119u}) drawn.push_back(cases()[i]);
    for (const std::size_t i : {9u, 23u, 45u}) drawn.push_back(otherCases()[i]);
    for (const Case& c : drawn) {
        SCOPED_TRACE(c.what);
        const Checked r = check(c);
        EXPECT_EQ(r.outcome, Outcome::Right) << r.detail;
        EXPECT_TRUE(r.window && r.windowOverLabel);
    }
}

// White characters with a shadow across a light and a dark part of the picture: one level for the
// whole window (any of the plain ways) takes the light part for characters or loses the
// characters over it; parted column by column from what lies right behind, both halves read.
TEST(BurntIn, ALabelAcrossALightAndADarkPartIsReadPartedColumnByColumn) {
    const auto file = fixtureVideo(
        "burnt_in_split_picture.mp4",
        "-f lavfi -i \"color=c=0xd8d8d8:s=320x90:r=24,drawbox=x=160:y=0:w=160:h=90:color=blue:t=fill,"
        "drawtext=fontfile=/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf:timecode='10\\:00\\:00\\:00':rate=24:"
        "fontsize=28:fontcolor=white:shadowcolor=black:shadowx=2:shadowy=2:x=60:y=30\" -frames:v 2 -c:v libx264 -pix_fmt yuv420p");
    const auto probe = probeVideo(file);
    ASSERT_TRUE(probe) << probe.error().detail;
    auto reader = FrameReader::open(file, MediaTime{0, probe->grid.timeScale}, probe->grid);
    ASSERT_TRUE(reader) << reader.error().detail;
    const VideoFrame* frame = (*reader)->next();
    ASSERT_NE(frame, nullptr);
    auto ocr = TimecodeOcr::open();
    ASSERT_TRUE(ocr) << ocr.error().detail;
    const PictureRegion label{40.0 / 320, 20.0 / 90, 240.0 / 320, 50.0 / 90};
    const auto read = ocr->read(*frame, label, PictureRegion{}, CharacterLevels::LightestLocally);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->label.sameLabel(Timecode(10, 0, 0, 0))) << Timecode::tcToString(read->label).text;
}

// What a file descriptor is sent while the object lives.
class CapturedOutput {
public:
    explicit CapturedOutput(int fd) : fd_(fd), file_(std::tmpfile()) {
        std::fflush(nullptr);
        saved_ = ::dup(fd_);
        ::dup2(::fileno(file_), fd_);
    }
    ~CapturedOutput() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string out;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(nullptr);
        ::dup2(saved_, fd_);
        ::close(saved_);
        saved_ = -1;
    }
    int fd_;
    std::FILE* file_;
    int saved_ = -1;
};

// A window with nothing in it but the picture's specks reads as nothing, and Tesseract, which
// prints its statistics of a page with nothing to read, is not handed it.
TEST(BurntIn, AWindowWithNothingCharacterSizedReadsAsNothingAndPrintsNothing) {
    struct Picture {
        const char* what;
        std::uint8_t level, speck;
        std::vector<std::pair<int, int>> specks;
    };
    const Picture pictures[] = {
        {"flat grey", 128, 128, {}},
        {"flat black", 0, 0, {}},
        {"grey with a few light pixels", 120, 250, {{30, 5}, {31, 5}, {150, 20}, {90, 31}}},
        {"dark with a light speck of two by two", 20, 230, {{100, 10}, {101, 10}, {100, 11}, {101, 11}}},
    };
    auto ocr = TimecodeOcr::open();
    ASSERT_TRUE(ocr) << ocr.error().detail;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        LumaPicture window;
        window.width = 200;
        window.height = 36;
        window.levels.assign(200 * 36, p.level);
        for (const auto& [x, y] : p.specks) window.levels[static_cast<std::size_t>(y * 200 + x)] = p.speck;
        CapturedOutput err(STDERR_FILENO), out(STDOUT_FILENO);
        for (const CharacterLevels levels : kCharacterLevels) {
            for (const ReadingSize size : {ReadingSize::Large, ReadingSize::Small}) {
                EXPECT_FALSE(ocr->read(window, {0, 0, 1, 1}, PictureRegion{0.4, 0, 0.2, 1}, levels, size));
                EXPECT_FALSE(ocr->read(window, {0, 0, 1, 1}, std::nullopt, levels, size));
            }
        }
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(err.text(), "");
    }
}

TEST(BurntIn, OnlyAWholeLabelWithFieldsInRangeIsRead) {
    struct Case {
        const char* text;
        std::optional<BurntInLabel> label;
    };
    const Case cases[] = {
        {"01:00:00:00\n", BurntInLabel{{1, 0, 0, 0}, false}},
        {"  00:59:58;12 ", BurntInLabel{{0, 59, 58, 12}, true}},
        {"10 : 02 : 03 : 04", BurntInLabel{{10, 2, 3, 4}, false}},
        {"01:00:00", std::nullopt},
        {"01:61:00:00", std::nullopt},
        {"31:00:00:00", std::nullopt},  // no day has a 31st hour
        {"0100:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBurntInLabel(c.text), c.label);
    }
}

TEST(BurntIn, AMisreadIsOutvotedByLabelsThatCountUp) {
    const rateStructure& rate = FrameRateTable[3];  // 25
    std::vector<std::optional<BurntInLabel>> readings;
    for (int f = 0; f < 10; ++f) readings.push_back(BurntInLabel{{1, 0, 0, f}, false});
    readings[3] = BurntInLabel{{7, 0, 0, 3}, false};  // a misread hour
    readings[5] = std::nullopt;                         // nothing read
    readings[7] = BurntInLabel{{1, 0, 0, 29}, false};   // a frame 25 fps never shows
    const auto start = agreedStart(readings, rate);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->first.label.sameLabel({1, 0, 0, 0}));
    EXPECT_EQ(start->agreeing, 7u);
    EXPECT_EQ(start->frames, 10u);
    EXPECT_FALSE(agreedStart({std::nullopt, std::nullopt}, rate));
}

}  // namespace
}  // namespace kestrin
