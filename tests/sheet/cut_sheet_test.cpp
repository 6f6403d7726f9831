// kestrin-cli --also sheet as a process, with no display: the cut sheet lists every shot of the
// run, from each cut the marker file and the CSV have, on numbered pages.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "controller/messages.h"
#include "controller/scan_report.h"
#include "report/formatted.h"
#include "sheet/offscreen_gui.h"
#include "sheet/sheet_pdf.h"
#include "support/scan_runner.h"
#include "export/label_math.h"
#include "export/strict_csv.h"
#include "sheet/pdf_reading.h"
#include "support/cli_runner.h"
#include "support/shell.h"
#include "support/video_catalogue.h"

namespace kestrin::test {
namespace {

TEST(CutSheet, TheCommandLinesSheetListsEveryShotOfTheRunWithoutADisplay) {
    struct Case {
        const videos::ShotVideo* video;
        const char* rate;
        std::size_t row;
        const char* start;  // of the session and the video
    };
    const Case cases[] = {
        {&videos::kShots25, "25", 3, "01:00:00:00"},
        {&videos::kShots2997, "29.97df", 2, "00:00:59;20"},
    };
    TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        TempDir dir;
        const LabelRate rate = labelRateOf(c.row);
        const std::int64_t start = countOfLabel(c.start, rate);
        // Whatever display the tests run under, none reaches the program.
        const CliResult r = runCli({videos::shots(*c.video).string(), "--folder", dir.path().string(), "--name", "reel",
                                    "--rate", c.rate, "--session", c.start, "--video-start", c.start, "--also", "csv,sheet"},
                                   scratch, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");  // nothing of Qt's on the console
        EXPECT_NE(r.out.find("Cut sheet file written: " + (dir / "reel.pdf").string() + "\n"), std::string::npos) << r.out;

        const PdfReading pdf = readPdf(dir / "reel.pdf");
        ASSERT_EQ(pdf.error, "");
        const std::vector<ListedRow> rows = listedRows(pdf, R"(\d+)");
        // The shots between the cuts at 0 (against black), 31 and 50, and the end at 90.
        const std::int64_t edges[] = {0, 31, 50, 90};
        ASSERT_EQ(rows.size(), 3u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].number, std::to_string(i + 1));
            EXPECT_EQ(rows[i].in, labelOfCount(start + edges[i], rate));
            EXPECT_EQ(rows[i].out, labelOfCount(start + edges[i + 1], rate));
            const std::int64_t frames = edges[i + 1] - edges[i];
            char length[48];
            std::snprintf(length, sizeof length, "0:%02lld:%02lld", static_cast<long long>(frames / rate.fps),
                          static_cast<long long>(frames % rate.fps));
            EXPECT_EQ(rows[i].length, length);
        }
        // Every cut of the CSV begins a shot of the sheet.
        const CsvReading csv = readCsvStrictly(readFile(dir / "reel.csv"));
        ASSERT_EQ(csv.error, "");
        std::size_t cuts = 0;
        for (const auto& record : csv.records) {
            if (record[1] != "cut") continue;
            ASSERT_LT(cuts, rows.size());
            EXPECT_EQ(record[4], rows[cuts++].in);
        }
        EXPECT_EQ(cuts, rows.size());
        EXPECT_EQ(pdf.pageCount, 1);
        EXPECT_NE(pdf.pages[0].find("CUT SHEET"), std::string::npos);
        // The shots add up to the stretch scanned, 90 frames.
        char scanned[48];
        std::snprintf(scanned, sizeof scanned, "0:%02d:%02d", 90 / rate.fps, 90 % rate.fps);
        EXPECT_TRUE(std::regex_search(pdf.pages[0], std::regex(std::string(" 3 +") + scanned + "\n"))) << pdf.pages[0].substr(0, 400);
        EXPECT_NE(pdf.pages[0].find("Page 1 of 1"), std::string::npos);
        // A picture of every shot.
        const CommandOutput images = capture("pdfimages -list " + shellQuote((dir / "reel.pdf").string()) +
                                             " | tail -n +3 | grep -c image");
        EXPECT_EQ(images.text, "3\n");
    }
}

// The sheet's name is one of the run's: a file already there refuses the run before it scans.
TEST(CutSheet, APdfAtTheSheetsNameRefusesTheRun) {
    TempDir dir, scratch;
    {
        std::ofstream taken(dir / "reel.pdf");
        taken << "someone's notes";
    }
    const CliResult r = runCli({videos::shots(videos::kShots25).string(), "--folder", dir.path().string(), "--name", "reel",
                                "--also", "sheet"},
                               scratch);
    EXPECT_NE(r.exit, 0);
    EXPECT_NE(r.out.find(msg::kNameTaken), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "reel.mid"));
    EXPECT_EQ(readFile(dir / "reel.pdf"), "someone's notes");
}

// The core draws no pages itself: a program that hands it no writer writes the marker file and
// the other exports, and says the sheet was not written; the run counts as a failed write.
TEST(CutSheet, OnlyAProgramThatDrawsWritesTheSheet) {
    static OffscreenGui* gui = new OffscreenGui;
    (void)gui;
    struct Case { SheetWriter writer; ScanOutcome outcome; bool sheet; };
    const Case cases[] = {{sheetPdf, ScanOutcome::Written, true}, {SheetWriter(), ScanOutcome::WriteFailed, false}};
    for (const Case& c : cases) {
        TempDir dir;
        Job job = jobFor(videos::shots(videos::kShots25), dir.path(), 3);
        job.scan.distanceToBeScanned = job.videoLength = job.scan.video.totalVideoLengthInFrames;
        job.exports.csv = job.exports.sheet = true;
        ScanResult result;
        result.cuts = {{0, 0}, {31, 31 * job.scan.video.codecFrameFactor}, {50, 50 * job.scan.video.codecFrameFactor}};
        StatusText status;
        const ScanReport report = reportScan(job, result, status, {}, c.writer);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_TRUE(std::filesystem::exists(dir / "markers.mid"));
        EXPECT_TRUE(std::filesystem::exists(dir / "markers.csv"));
        EXPECT_EQ(std::filesystem::exists(dir / "markers.pdf"), c.sheet);
        const std::string said = c.sheet ? formatted(msg::kExportWritten, msg::kSheetExportName, (dir / "markers.pdf").c_str())
                                         : formatted(msg::kExportNotWritten, msg::kSheetExportName, msg::kNoSheetWriter);
        EXPECT_NE(status.snapshot().find(said), std::string::npos) << status.snapshot();
        ASSERT_EQ(report.exports.size(), 2u);
        EXPECT_EQ(report.exports[1].path, dir / "markers.pdf");
        EXPECT_EQ(static_cast<bool>(report.exports[1].written), c.sheet);
    }
}

}  // namespace
}  // namespace kestrin::test
