// The spotting list of a spotting session, drawn as the window draws it and read back by
// poppler: one row per cue with its number, in, out, length and title, the hits inside each
// cue, a picture per cue and numbered pages.
#include <gtest/gtest.h>

#include <regex>

#include "controller/messages.h"
#include "controller/sheet_report.h"
#include "export/strict_csv.h"
#include "report/formatted.h"
#include "support/desk.h"
#include "export/label_math.h"
#include "sheet/offscreen_gui.h"
#include "sheet/pdf_reading.h"
#include "sheet/sheet_pdf.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "support/video_catalogue.h"

namespace kestrin::test {
namespace {

void needGui() {
    static OffscreenGui* gui = new OffscreenGui;  // for the whole run: one Gui application per process
    (void)gui;
}

std::string lengthText(std::int64_t frames, int fps) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(frames / fps / 60),
                  static_cast<long long>(frames / fps % 60), static_cast<long long>(frames % fps));
    return text;
}

struct RateCase {
    const videos::ShotVideo* video;
    std::size_t row;
    Timecode start;  // of the session and the video
    const char* startText;
    const char* rateText;
};

TEST(SpottingList, OneRowPerCueWithItsTimecodesAcrossPages) {
    needGui();
    const RateCase cases[] = {
        {&videos::kShots25, 3, Timecode(1, 0, 0, 0), "01:00:00:00", "25 fps"},
        // Cues across the first drop-frame minute: 00:01:00;00 and ;01 do not exist.
        {&videos::kShots2997, 2, Timecode(0, 0, 59, 20), "00:00:59;20", "29.97 DF fps"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.startText);
        TempDir dir;
        const LabelRate rate = labelRateOf(c.row);
        const std::int64_t start = countOfLabel(c.startText, rate);
        Job job = jobFor(videos::shots(*c.video), dir.path(), c.row);
        job.sessionStart = job.videoStart = c.start;
        job.videoLength = job.scan.video.totalVideoLengthInFrames;
        job.scan.distanceToBeScanned = job.videoLength;

        // Twelve cues with an out, some with long notes so that the rows run onto a second page,
        // and one still open at the end.
        std::vector<Cue> cues;
        std::vector<SpotHit> hits;
        const std::string longNotes =
            "Strings enter under the dialogue and hold the tension until the door opens; then release into "
            "the theme, low brass only, and leave room for the effects.";
        for (int i = 0; i < 12; ++i) {
            const std::int64_t in = 7 * i;
            cues.push_back({in, in + 3 + i % 4, i + 1, "Cue title " + std::string(1, static_cast<char>('A' + i)),
                            i % 3 == 0 ? longNotes : std::string("Short note.")});
            if (i % 2 == 0) hits.push_back({in + 1, "Hit " + std::to_string(i)});
        }
        cues.push_back({86, std::nullopt, 13, "Open ending", ""});
        hits.push_back({12, "Stray hit"});  // between cues 2M2 (7 to 11) and 2M3 (from 14)
        hits.push_back({88, "Last door"});  // inside the open cue
        std::sort(hits.begin(), hits.end(), [](const SpotHit& a, const SpotHit& b) { return a.frame < b.frame; });
        const Spotting spotting(2, hits, cues);

        const auto file = dir / "spotting.pdf";
        const Status written = writeSpottingList(job, spotting, file, sheetPdf, "2027-01-03");
        ASSERT_TRUE(written) << written.error().detail;
        const PdfReading pdf = readPdf(file);
        ASSERT_EQ(pdf.error, "");

        const std::vector<ListedRow> rows = listedRows(pdf, R"(\d+M\d+)");
        ASSERT_EQ(rows.size(), cues.size());
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const Cue& cue = cues[i];
            SCOPED_TRACE(rows[i].number);
            EXPECT_EQ(rows[i].number, "2M" + std::to_string(i + 1));
            EXPECT_EQ(rows[i].in, labelOfCount(start + cue.in, rate));
            EXPECT_EQ(rows[i].out, cue.out ? labelOfCount(start + *cue.out, rate) : "");
            EXPECT_EQ(rows[i].length, cue.out ? lengthText(*cue.out - cue.in, rate.fps) : "");
            EXPECT_EQ(rows[i].title, cue.title);
        }
        // The rows flow onto the next page, under a heading of their own.
        EXPECT_GE(pdf.pageCount, 2);
        ASSERT_EQ(pdf.pages.size(), static_cast<std::size_t>(pdf.pageCount));
        EXPECT_EQ(rows.front().page, 1u);
        EXPECT_EQ(rows.back().page, pdf.pages.size());
        for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
            const std::string numbered = "Page " + std::to_string(p + 1) + " of " + std::to_string(pdf.pageCount);
            EXPECT_NE(pdf.pages[p].find(numbered), std::string::npos) << numbered;
            EXPECT_NE(pdf.pages[p].find("TITLE / NOTES"), std::string::npos) << "page " << p + 1;
        }
        // The title block, with the closed cues' lengths added up.
        std::int64_t music = 0;
        for (const Cue& cue : cues) music += cue.out ? *cue.out - cue.in : 0;
        EXPECT_EQ(music, 54);
        const std::string rateText = std::regex_replace(c.rateText, std::regex("\\."), "\\.");
        const std::regex block("SESSION START +RATE +DATE +CUES +MUSIC\n *" + std::string(c.startText) + " +" + rateText +
                               " +2027-01-03 +13 +" + lengthText(music, rate.fps) + "\n");
        EXPECT_TRUE(std::regex_search(pdf.pages[0], block)) << pdf.pages[0].substr(0, 400);
        for (const std::string& fact : {std::string("SPOTTING LIST"), videos::shots(*c.video).filename().string()}) {
            EXPECT_NE(pdf.pages[0].find(fact), std::string::npos) << fact;
        }
        // Each hit inside a cue is listed with its session timecode, the one between cues nowhere.
        std::string all;
        for (const std::string& page : pdf.pages) all += page;
        for (const SpotHit& hit : hits) {
            const bool listed = std::regex_search(all, std::regex(labelOfCount(start + hit.frame, rate) + "\\s+" + hit.name));
            EXPECT_EQ(listed, hit.name != "Stray hit") << hit.name;
        }
        // A picture at every cue's in.
        const CommandOutput images = capture("pdfimages -list " + shellQuote(file.string()) + " | tail -n +3 | grep -c image");
        EXPECT_EQ(images.text, std::to_string(cues.size()) + "\n");
    }
}

// A review of a video whose frames are not the timecode's (30, 24 and 15 fps on 23.976 timecode):
// the spotting list, written through the controller during the review, puts a cue on each cut
// at the session timecode the CSV of the same review gives that cut.
TEST(SpottingList, AReviewPlacedByTimeListsItsCuesWhereItsCsvHasTheCuts) {
    needGui();
    Desk d;
    d.controller.setSheetWriter(sheetPdf);
    d.chooseJob(videos::variableRateShots());
    d.rate(5);
    d.type(TimecodeField::SessionStart, "00595000");
    d.type(TimecodeField::VideoStart, "01000000");
    d.type(TimecodeField::Start, "01000000");
    d.controller.useLastTCbutton(true);
    d.controller.exportsChanged(ExportChoice{.csv = true});
    d.controller.reviewBeforeWritingChanged(true);
    d.controller.runPressed();
    d.queue.runUntil([&] { return !d.controller.isRunning(); });
    ASSERT_EQ(d.controller.phase(), Phase::Reviewing) << d.view.console;
    ASSERT_NE(d.view.console.find("markers placed by time"), std::string::npos) << d.view.console;

    std::vector<std::int64_t> cuts;
    for (const auto& e : d.controller.review()->cuts().entries()) cuts.push_back(e.frame);
    ASSERT_EQ(cuts.size(), 3u);
    std::vector<Cue> cues;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) cues.push_back({cuts[i], cuts[i + 1], static_cast<int>(i) + 1, "Shot", ""});
    const auto file = d.dir / "spotting.pdf";
    d.controller.exportSpottingList(file, Spotting(1, {}, cues));
    ASSERT_NE(d.view.console.find(formatted(msg::kExportWritten, msg::kSpottingListName, file.c_str())), std::string::npos)
        << d.view.console;

    d.controller.reviewWritePressed();
    ASSERT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    const CsvReading csv = readCsvStrictly(readFile(d.dir / "take1.csv"));
    ASSERT_EQ(csv.error, "");
    std::vector<std::string> cutTimecodes;
    for (const auto& record : csv.records) {
        if (record[1] == "cut") cutTimecodes.push_back(record[4]);
    }
    ASSERT_EQ(cutTimecodes.size(), cuts.size());

    const PdfReading pdf = readPdf(file);
    ASSERT_EQ(pdf.error, "");
    const std::vector<ListedRow> rows = listedRows(pdf, R"(\d+M\d+)");
    ASSERT_EQ(rows.size(), cues.size());
    const LabelRate rate = labelRateOf(5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, "1M" + std::to_string(i + 1));
        EXPECT_EQ(rows[i].in, cutTimecodes[i]);
        EXPECT_EQ(rows[i].out, cutTimecodes[i + 1]);
        EXPECT_EQ(rows[i].length, lengthText(countOfLabel(cutTimecodes[i + 1], rate) - countOfLabel(cutTimecodes[i], rate), rate.fps));
    }
}

}  // namespace
}  // namespace kestrin::test
