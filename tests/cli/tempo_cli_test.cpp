/*
 * Runs the command-line program end to end and checks exit codes, printed text and the files left
 * in a temporary folder. The first test makes one run without a tempo and one with it, then
 * compares the marker file, the tempo file and the CSV. Its later steps feed on those outputs: the
 * tempo search reads the CSV of the plain run, and the closing rerun relies on the names taken by
 * the tempo run, so the order matters. The second test expects exit code 2 for refused options and
 * 1 for a CSV that cannot be read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

using namespace test;

// Seconds to a tick through the tempo events as midicsv reads them.
double secondsAt(const std::vector<MidiReadback::Tempo>& tempos, std::int64_t tick) {
    // Works at 9600 ticks per quarter note: at 600000 us per quarter, tick 9600 gives 0.6 s. Each
    // tempo holds until the next event, the last one until the asked tick. Events must be in
    // rising tick order, because the first one at or after the tick ends the sum.
    double micros = 0.0;
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        const std::int64_t end = i + 1 < tempos.size() ? tempos[i + 1].tick : tick;
        const std::int64_t span = std::min(tick, end) - tempos[i].tick;
        if (span <= 0) break;
        micros += static_cast<double>(span) * static_cast<double>(tempos[i].microsPerQuarter) / 9600.0;
    }
    return micros / 1e6;
}

// Cuts at each newline and drops any text after the last one. A carriage return stays on its line,
// which is why the CSV expectations below end in \r.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(text.substr(from, nl - from));
    return out;
}

TEST(CommandLineTempo, ARunWritesTheTempoFileBesideTheMarkerFileAndTheSearchFindsItsTempo) {
    TempDir dir, scratch;
    const auto video = videos::beatShots();
    const std::vector<std::string> run = {video.string(), "--folder", dir.path().string(), "--session", "00:59:58:00",
                                          "--video-start", "01:00:00:00", "--also", "csv"};
    // Without a tempo: the files of today, the CSV without a Bar|Beat column.
    auto plain = run;
    // This run is both the baseline for the marker file and the source of the CSV that the search
    // reads later.
    plain.insert(plain.end(), {"--name", "plain"});
    const CliResult before = runCli(plain, scratch);
    ASSERT_EQ(before.exit, 0) << before.out << before.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "plain-tempo.mid"));
    EXPECT_EQ(readFile(dir / "plain.csv").find("Bar|Beat"), std::string::npos);

    auto withTempo = run;
    withTempo.insert(withTempo.end(), {"--name", "cue", "--write-tempo", "100", "--meter", "3/4", "--downbeat", "3",
                                       "--important", "3,5"});
    const CliResult r = runCli(withTempo, scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_EQ(readFile(dir / "cue.mid"), readFile(dir / "plain.mid")) << "the marker file is as without a tempo";
    EXPECT_NE(r.out.find("Tempo file written: " + (dir / "cue-tempo.mid").string() + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tempo from marker 1: 100.00 BPM of quarter notes in 3/4, 600000 us per quarter note, rounded "
                         "from 600000.000 us (100.000000 BPM as written)\n"),
              std::string::npos)
        << r.out;
    // The session starts two seconds, 50 frames, before the video; its first cut after the one at
    // the video's first frame is the downbeat.
    EXPECT_NE(r.out.find("bar 1 beat 1 at 3.200000 s from the session start"), std::string::npos) << r.out;
    // At 100 BPM and 25 fps a beat lasts 0.6 s, or 15 frames. Marker 5 at frame 90 is 60 frames, 4
    // beats, after marker 3 at frame 30: one bar of three and one beat more, so 2|2.
    EXPECT_NE(r.out.find("marker 3 (important): 1|1|000, 0.00 frames off\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("marker 5 (important): 2|2|000, 0.00 frames off\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("8 of 8 markers within 0.50 frame of the grid\n"), std::string::npos) << r.out;

    const MidiReadback marker = readWithMidicsv(dir / "cue.mid");
    const MidiReadback tempo = readWithMidicsv(dir / "cue-tempo.mid");
    ASSERT_TRUE(marker.ok && tempo.ok) << marker.error << tempo.error;
    ASSERT_EQ(tempo.markerTicks.size(), marker.markerTicks.size());
    // Marker file ticks run at 19200 per second, so the two files are compared in seconds. The
    // tolerance is one tempo file tick at 100 BPM, 0.6 s / 9600 = 62.5 us, which leaves room for
    // rounding to whole ticks.
    for (std::size_t i = 0; i < marker.markerTicks.size(); ++i) {
        EXPECT_NEAR(secondsAt(tempo.tempos, tempo.markerTicks[i]), static_cast<double>(marker.markerTicks[i]) / 19200.0,
                    0.6 / 9600.0);
    }
    ASSERT_FALSE(tempo.timeSignatures.empty());
    EXPECT_EQ(tempo.timeSignatures.back().numerator, 3);

    const std::string csv = readFile(dir / "cue.csv");
    const auto rows = lines(csv);
    // A header and eight markers, so row n holds marker n. Stopping here on a mismatch keeps the
    // indexing below in range.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "Number,Kind,Video frame,Video timecode,Session timecode,Seconds from video start,Marker tick,"
                       "Name,Bar|Beat\r");
    // Markers 3 to 8, cuts at 30, 45, 90, 120, 180, 195 frames: 0, 1, 4, 6, 10, 11 beats after the
    // downbeat.
    const char* places[] = {"1|1|000", "1|2|000", "2|2|000", "3|1|000", "4|2|000", "4|3|000"};
    // The place is the last column, hence the text after the last comma. Ten beats after the
    // downbeat are three bars and one beat, so marker 7 reads 4|2.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i + 3].substr(rows[i + 3].rfind(',') + 1), std::string(places[i]) + "\r") << rows[i + 3];
    }

    // The search over the CSV finds 100 BPM first; the tempo file's name is taken now.
    const CliResult search = runCli({"tempo", (dir / "plain.csv").string(), "--important", "3,5", "--results", "3"}, scratch);
    ASSERT_EQ(search.exit, 0) << search.out << search.err;
    const auto out = lines(search.out);
    ASSERT_GE(out.size(), 5u) << search.out;
    EXPECT_EQ(out[0], "8 markers at 25 fps, 60.00-180.00 BPM in steps of 1, beats of quarter notes, 4/4, landing on "
                      "beats, tolerance 0.50 frame");
    // Fourteen characters cover the rank and the tempo; the rest of the row is left unchecked.
    EXPECT_EQ(out[4].substr(0, 14), "   1    100.00") << search.out;
    for (const char* option : {"--downbeat", "--split"}) {
        const CliResult past = runCli({"tempo", (dir / "plain.csv").string(), option, "9"}, scratch);
        EXPECT_EQ(past.exit, 2) << option;
        EXPECT_NE(past.err.find("names a marker past the last, 8"), std::string::npos) << past.err;
    }
    // The same excess marker number in a scanning run gives exit code 1, not 2, and costs just the
    // tempo file.
    auto pastDownbeat = run;
    pastDownbeat.insert(pastDownbeat.end(), {"--name", "past", "--write-tempo", "100", "--downbeat", "9"});
    const CliResult noDownbeat = runCli(pastDownbeat, scratch);
    EXPECT_EQ(noDownbeat.exit, 1);
    EXPECT_NE(noDownbeat.out.find("Tempo file not written: bar 1 beat 1 on marker 9, of 8 markers\n"), std::string::npos)
        << noDownbeat.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "past.mid")) << "the marker file is written all the same";
    // Repeats the earlier command unchanged, so its output names are already in the folder.
    const CliResult again = runCli(withTempo, scratch);
    EXPECT_EQ(again.exit, 1);
    EXPECT_NE(again.out.find("That file name already exists"), std::string::npos) << again.out;
}

TEST(CommandLineTempo, RefusesWrongTempoOptions) {
    TempDir dir, scratch;
    // The last option in each row is what the failure message prints, so no row may be empty.
    const std::vector<std::vector<std::string>> wrong = {
        {"x.mp4", "--folder", ".", "--write-tempo", "fast"},
        {"x.mp4", "--folder", ".", "--write-tempo", "120,96"},
        {"x.mp4", "--folder", ".", "--write-tempo", "120,96@1"},
        {"x.mp4", "--folder", ".", "--meter", "9/8"},
        {"x.mp4", "--folder", ".", "--split", "3"},
        {"tempo", "x.csv", "--step", "0.3"},
        {"tempo", "x.csv", "--range", "180-60"},
        {"tempo", "x.csv", "--downbeat", "0"},
        {"tempo", "x.csv", "--write-tempo", "120"},
        {"tempo"},
    };
    for (const auto& args : wrong) {
        const CliResult r = runCli(args, scratch);
        EXPECT_EQ(r.exit, 2) << args.back() << ": " << r.err;
    }
    // Well-formed arguments with an absent file: the code is 1, which sets a failed read apart
    // from the refusals above.
    const CliResult missing = runCli({"tempo", (dir / "none.csv").string()}, scratch);
    EXPECT_EQ(missing.exit, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kestrin
