// `kestrin-cli conform` as a process: a cue of two tempos and a meter change re-timed to the
// re-edit of everything at once, read back by midicsv; the removed events dropped on request;
// refusals that write nothing; usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "conform/midi_file.h"
#include "controller/messages.h"
#include "midi_cue.h"
#include "support/cli_runner.h"
#include "support/midi_csv.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// program started next sees all of it. Binary mode keeps the bytes unchanged.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Always writes to the same name, cue_v1.mid, which the tests below also use directly without
// keeping the returned path.
std::filesystem::path writeCue(const TempDir& dir, const cue::CueShape& shape) {
    const auto bytes = writeMidiFile(cue::makeCue(shape));
    writeBytes(dir / "cue_v1.mid", *bytes);
    return dir / "cue_v1.mid";
}

// The session starts 2 s before both versions, as the cue was written.
std::vector<std::string> conformArgs(const std::filesystem::path& cueFile, const TempDir& dir, const char* name) {
    // Callers may append further options to the returned list, as the --drop-removed run does.
    return {"conform", videos::conformOld().string(), videos::reEdit(videos::kReEdited).string(), "--midi", cueFile.string(),
            "--folder", dir.path().string(), "--name", name, "--rate", "25", "--session", "00:59:58:00", "--video-start",
            "01:00:00:00"};
}

// Three runs on one cue: removed events kept on their own track, removed events dropped, and a cue
// whose own offset disagrees with the session. Expected ticks and note counts are worked out here
// from the cue and the edit, not copied from output.
TEST(CommandLineConform, ReTimesACueToTheReEdit) {
    TempDir in, dir, scratch;
    const cue::CueShape shape = cue::twoTempos(480);
    const CliResult r = runCli(conformArgs(writeCue(in, shape), dir, "cue_v2"), scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    for (const std::string& line : {std::string("MIDI file to conform:file://"), std::string("01:00:05:00  shot 4 removed, 1 s (old 105-130)\n"),
                                   std::string("note cut: channel 2"), std::string("bar no longer whole"),
                                   std::string("in removed picture, on the track \"removed\""),
                                   std::string("markers of removed and new picture: 4\n"), std::string(msg::kConformSuccess)}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "cue_v2.csv"));
    // This cue carries no offset event, so the note about one must stay away; the last run below
    // provokes it.
    EXPECT_EQ(r.out.find("SMPTE offset"), std::string::npos) << r.out;
    const MidiCsv csv = readAllWithMidicsv(dir / "cue_v2.mid");
    ASSERT_TRUE(csv.ok) << csv.error;
    EXPECT_EQ(csv.format, 1);
    EXPECT_EQ(csv.tracks, 4);  // the conductor, two of notes, the removed
    std::vector<cue::TempoPoint> tempos;
    std::vector<std::pair<std::int64_t, std::string>> markers;
    std::size_t removedNotes = 0;
    int removedTrack = -1;
    // Collects everything in one pass, which relies on a track's title coming before its notes.
    // Until the title "removed" is seen, removedTrack is -1 and no note counts. Note-ons of
    // velocity 0 are skipped because in MIDI they end a note.
    for (const CsvRecord& rec : csv.records) {
        if (rec.type == "Tempo") tempos.push_back({rec.tick, static_cast<std::uint32_t>(std::stoul(rec.fields[0]))});
        if (rec.type == "Marker_t") markers.emplace_back(rec.tick, rec.fields[0]);
        if (rec.type == "Title_t" && rec.fields[0] == "removed") removedTrack = rec.track;
        if (rec.type == "Note_on_c" && rec.track == removedTrack && std::stoi(rec.fields[2]) > 0) ++removedNotes;
    }
    // Turns a frame of the new version into a tick by way of seconds, using the tempos read back
    // from the output. Frame 70 is 2 + 70/25 = 4.8 s into the session; the 2 s are the lead before
    // the video.
    auto tickAt = [&](std::int64_t frame) { return std::llround(cue::tickOf(2.0 + static_cast<double>(frame) / 25, tempos, 480)); };
    // Two markers share frame 70: five old frames are cut there and one second of new picture goes
    // in. The moved shot gets no marker, since its picture is still present.
    EXPECT_EQ(markers, (std::vector<std::pair<std::int64_t, std::string>>{
                           {tickAt(70), "removed 5 f"}, {tickAt(70), "new 1 s"}, {tickAt(125), "removed 1 s"}, {tickAt(234), "removed 1 f"}}));
    // The notes of the old frames the re-edit leaves out.
    std::size_t expected = 0;
    const MidiFile old = cue::makeCue(shape);
    // Starts at 1 because track 0 is the conductor and holds no notes.
    for (std::size_t t = 1; t < old.tracks.size(); ++t) {
        for (const MidiEvent& e : old.tracks[t].events) {
            if ((e.status & 0xF0) != 0x90) continue;
            // The note's position in old frames. A note at 6.4 s gives (6.4 - 2) * 25 = 110,
            // inside the removed shot 4 (105-130).
            const double p = (cue::secondsOf(static_cast<double>(e.tick), shape.tempos, 480) - 2.0) * 25;
            // Notes in the 2 s lead or from frame 240 on lie outside the old picture and do not
            // count as removed.
            if (p >= 0 && p < 240 && !cue::newPosition({videos::kReEdited.pieces.begin(), videos::kReEdited.pieces.end()}, 240, p)) ++expected;
        }
    }
    // Without this, a cue with no notes in removed picture would pass the next check as 0 == 0.
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(removedNotes, expected);

    // Dropped on request: no track of them.
    TempDir dropped;
    auto args = conformArgs(in / "cue_v1.mid", dropped, "cue_v2");
    args.push_back("--drop-removed");
    const CliResult d = runCli(args, scratch);
    ASSERT_EQ(d.exit, 0) << d.out;
    EXPECT_NE(d.out.find("in removed picture, dropped"), std::string::npos) << d.out;
    // One track fewer than the 4 above: the conductor and the two of notes.
    EXPECT_EQ(readAllWithMidicsv(dropped / "cue_v2.mid").tracks, 3);

    // A cue that says it starts elsewhere than the session is told so, and conformed on the
    // session clock all the same.
    MidiFile offset = cue::makeCue(shape);
    // Meta event 0x54 is the standard MIDI SMPTE offset. The first data byte holds the frame rate
    // bits and the hour, so 0x21 is hour 1 at 25 fps, the 01:00:00:00 quoted in the message below.
    // It goes in front because it belongs at tick 0.
    offset.tracks[0].events.insert(offset.tracks[0].events.begin(), MidiEvent{0, 0xFF, 0x54, {0x21, 0, 0, 0, 0}});
    writeBytes(in / "offset.mid", *writeMidiFile(offset));
    TempDir elsewhere;
    const CliResult o = runCli(conformArgs(in / "offset.mid", elsewhere, "cue_v2"), scratch);
    ASSERT_EQ(o.exit, 0) << o.out;
    EXPECT_NE(o.out.find("The MIDI file's SMPTE offset is 01:00:00:00, not the session start 00:59:58:00: its tick 0 is taken as the session start.\n"),
              std::string::npos) << o.out;
}

TEST(CommandLineConform, RefusalsWriteNothingAndUsageErrors) {
    TempDir in, scratch;
    writeCue(in, cue::twoTempos(960));
    // A well-formed file with format 2 in its header and a single track holding just the
    // end-of-track event, so the format is the only ground for refusal.
    std::vector<std::uint8_t> format2 = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    writeBytes(in / "format2.mid", format2);
    // The header is valid, but the track's first event after its delta time is the data byte 0x40,
    // with no earlier status byte for running status to repeat.
    writeBytes(in / "damaged.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0, 0x40, 0x40});
    struct Refusal {
        std::filesystem::path cue;
        const char* name;
        std::string says;
    };
    // The last case uses a good cue, so only the planted taken.mid can cause the refusal.
    const Refusal refusals[] = {
        {in / "missing.mid", "x", "no file at"},
        {in / "format2.mid", "x", "format 2 (independent sequences) is not supported"},
        {in / "damaged.mid", "x", "a data byte with no status to run on"},
        {in / "cue_v1.mid", "taken", msg::kNameTaken},
    };
    for (const Refusal& refusal : refusals) {
        TempDir dir;
        { std::ofstream(dir / "taken.mid") << "mine"; }
        const CliResult r = runCli(conformArgs(refusal.cue, dir, refusal.name), scratch);
        EXPECT_EQ(r.exit, 1) << refusal.says << r.out;
        EXPECT_NE(r.out.find(refusal.says), std::string::npos) << r.out;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << refusal.says;
    }

    TempDir dir;
    const std::string old = videos::conformOld().string(), fresh = videos::reEdit(videos::kShotRemoved).string();
    const std::string cueFile = (in / "cue_v1.mid").string(), folder = dir.path().string();
    // In order: no --midi, one video instead of two, --midi without its value, and no --folder.
    // The first two are looked up by index below.
    const std::vector<std::vector<std::string>> bad = {
        {"conform", old, fresh, "--folder", folder, "--name", "x"},
        {"conform", old, "--midi", cueFile, "--folder", folder, "--name", "x"},
        {"conform", old, fresh, "--folder", folder, "--name", "x", "--midi"},
        {"conform", old, fresh, "--midi", cueFile, "--name", "x"},
    };
    for (const auto& args : bad) {
        const CliResult r = runCli(args, scratch);
        EXPECT_EQ(r.exit, 2) << r.err;
        EXPECT_NE(r.err.find("usage: kestrin-cli conform OLD NEW --midi"), std::string::npos) << r.err;
    }
    EXPECT_NE(runCli(bad[0], scratch).err.find("--midi is missing"), std::string::npos);
    EXPECT_NE(runCli(bad[1], scratch).err.find("conform takes two videos"), std::string::npos);
    const CliResult help = runCli({"conform", "--help"}, scratch);
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out.rfind("usage: kestrin-cli conform OLD NEW", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kestrin
