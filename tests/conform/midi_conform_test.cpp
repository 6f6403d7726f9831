// The MIDI conform on a cue of two tempos and a meter change, re-timed to re-edits whose answer
// is known, and read back by midicsv: every note of kept picture on its new frame, the notes of
// removed picture on their own track, the bars of kept picture on their picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "conform/midi_conform.h"
#include "midi_cue.h"
#include "support/midi_csv.h"
#include "support/temp_dir.h"

namespace kestrin {
namespace {

using cue::Pieces;

constexpr std::int64_t kOldLength = 240;
constexpr double kVideoStart = 2.0;  // seconds from the session start to the first frame
constexpr double kFrame = 1.0 / 25;

struct Edit {
    const char* name;
    Pieces pieces;
    std::vector<std::pair<std::int64_t, std::string>> markers;  // new frame, text
    double videoStart = kVideoStart;
};

const Edit kEdits[] = {
    {"same picture", {{0, 240}}, {}},
    {"head of the film trimmed", {{5, 240}}, {{0, "removed 5 f"}}},
    {"tail trimmed", {{0, 230}}, {{230, "removed 10 f"}}},
    {"shot removed", {{0, 105}, {130, 240}}, {{105, "removed 1 s"}}},
    {"shot inserted", {{0, 70}, {240, 265}, {70, 240}}, {{70, "new 1 s"}}},
    {"two shots swapped", {{0, 160}, {180, 210}, {160, 180}, {210, 240}}, {}},
    {"one frame trimmed", {{0, 129}, {130, 240}}, {{129, "removed 1 f"}}},
    // Shot 4 again after the end: its music stays where it is first shown.
    {"a shot shown twice", {{0, 240}, {105, 130}}, {}},
    // The session starting on the first frame: what lies on tick 0 stays there, before new picture.
    {"new picture at the head, no time before it", {{240, 265}, {0, 240}}, {{0, "new 1 s"}}, 0.0},
    {"everything at once", {{0, 70}, {240, 265}, {75, 105}, {130, 160}, {180, 210}, {160, 180}, {210, 239}},
     {{70, "removed 5 f"}, {70, "new 1 s"}, {125, "removed 1 s"}, {234, "removed 1 f"}}},
};

PictureClock pictureOf(const Pieces& pieces, double videoStart = kVideoStart) {
    return {videoStart, kFrame, kOldLength, cue::lengthOf(pieces), 25};
}

// Which piece of the edit an old frame position belongs to, merged with what lies before or
// after the picture where the edit leaves those joined to it: notes within one region run on.
int regionOf(const Pieces& pieces, double p) {
    if (p < 0) return pieces.front().first == 0 ? 0 : -1;
    if (p >= kOldLength) return pieces.back().second == kOldLength ? static_cast<int>(pieces.size()) - 1 : -2;
    const auto f = static_cast<std::int64_t>(std::floor(p));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].first < kOldLength && f >= pieces[i].first && f < pieces[i].second) return static_cast<int>(i);
    }
    return -3;  // removed
}

// Where an old time belongs in the new version, in seconds, or nothing in removed picture.
std::optional<double> expectedSeconds(const Pieces& pieces, double seconds, double videoStart = kVideoStart) {
    const double p = (seconds - videoStart) / kFrame;
    if (p < 0) return seconds;
    if (p >= kOldLength) return seconds + static_cast<double>(cue::lengthOf(pieces) - kOldLength) * kFrame;
    const auto at = cue::newPosition(pieces, kOldLength, p);
    if (!at) return std::nullopt;
    return videoStart + *at * kFrame;
}

struct ReadBack {
    std::vector<cue::TempoPoint> tempos;
    std::vector<cue::MeterPoint> meters;
    std::map<int, std::multiset<std::int64_t>> noteOns;  // by midicsv's track number
    std::vector<std::pair<std::int64_t, std::string>> markers;
    int removedTrack = -1;
};

ReadBack readBack(const test::MidiCsv& csv) {
    ReadBack r;
    for (const test::CsvRecord& rec : csv.records) {
        if (rec.type == "Tempo") r.tempos.push_back({rec.tick, static_cast<std::uint32_t>(std::stoul(rec.fields[0]))});
        if (rec.type == "Time_signature") {
            r.meters.push_back({rec.tick, static_cast<std::uint8_t>(std::stoi(rec.fields[0])), static_cast<std::uint8_t>(std::stoi(rec.fields[1]))});
        }
        if (rec.type == "Note_on_c" && std::stoi(rec.fields[2]) > 0) r.noteOns[rec.track].insert(rec.tick);
        if (rec.type == "Marker_t") r.markers.emplace_back(rec.tick, rec.fields[0]);
        if (rec.type == "Title_t" && rec.fields[0] == "removed") r.removedTrack = rec.track;
    }
    return r;
}

// Whether a bar line of the read-back meters lies within a tick of `tick`.
bool onBarLine(const std::vector<cue::MeterPoint>& meters, std::uint16_t ppq, std::int64_t tick) {
    std::int64_t origin = 0;
    double bar = 4.0 * ppq;
    for (const cue::MeterPoint& m : meters) {
        if (m.tick > tick + 1) break;
        origin = m.tick;
        bar = m.numerator * 4.0 * ppq / std::ldexp(1.0, m.denominatorPower);
    }
    const double into = std::fmod(static_cast<double>(tick - origin), bar);
    return into <= 1.0 || bar - into <= 1.0 || std::abs(static_cast<double>(tick - origin)) <= 1.0;
}

std::vector<std::int64_t> oldBarLines(const cue::CueShape& shape) {
    std::vector<std::int64_t> lines;
    for (std::size_t i = 0; i < shape.meters.size(); ++i) {
        const auto& m = shape.meters[i];
        const std::int64_t end = i + 1 < shape.meters.size() ? shape.meters[i + 1].tick : shape.lengthTicks;
        const auto bar = static_cast<std::int64_t>(m.numerator * 4 * shape.ticksPerQuarter >> m.denominatorPower);
        for (std::int64_t t = m.tick; t < end; t += bar) lines.push_back(t);
    }
    return lines;
}

void checkConform(const Edit& edit, const cue::CueShape& shape) {
    SCOPED_TRACE(std::string(edit.name) + ", division " + std::to_string(shape.ticksPerQuarter) + ", tracks " +
                 std::to_string(shape.tracks));
    const std::uint16_t ppq = shape.ticksPerQuarter;
    const MidiFile old = cue::makeCue(shape);
    const auto stretches = cue::stretchesOf(edit.pieces, kOldLength);
    const MidiConform result = conformMidi(old, stretches, pictureOf(edit.pieces, edit.videoStart));
    const auto bytes = writeMidiFile(result.file);
    ASSERT_TRUE(bytes.ok()) << bytes.error().detail;

    // The project's reader takes back what was written, event for event.
    const auto again = readMidiFile(*bytes);
    ASSERT_TRUE(again.ok()) << again.error().detail;
    ASSERT_EQ(again->tracks.size(), result.file.tracks.size());
    for (std::size_t t = 0; t < again->tracks.size(); ++t) EXPECT_EQ(again->tracks[t].events, result.file.tracks[t].events) << t;

    test::TempDir dir;
    {
        std::ofstream(dir / "out.mid", std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
    const test::MidiCsv csv = test::readAllWithMidicsv(dir / "out.mid");
    ASSERT_TRUE(csv.ok) << csv.error;
    EXPECT_EQ(csv.division, ppq);
    ReadBack back = readBack(csv);
    ASSERT_FALSE(back.tempos.empty());

    // Every note: kept ones within a tick of where the edit puts their picture, on their own
    // track; the others on the "removed" track.
    std::size_t removed = 0, spanning = 0;
    for (std::size_t t = 1; t < old.tracks.size(); ++t) {
        std::map<int, double> openAt;  // key: old seconds of its note on
        for (const MidiEvent& e : old.tracks[t].events) {
            const double s = cue::secondsOf(static_cast<double>(e.tick), shape.tempos, ppq);
            if ((e.status & 0xF0) == 0x80) {
                const double on = openAt[e.data[0]];
                const int from = regionOf(edit.pieces, (on - edit.videoStart) / kFrame);
                if (from != -3 && regionOf(edit.pieces, (s - edit.videoStart) / kFrame - 1e-6) != from) ++spanning;
                continue;
            }
            if ((e.status & 0xF0) != 0x90) continue;
            openAt[e.data[0]] = s;
            const auto to = expectedSeconds(edit.pieces, s, edit.videoStart);
            if (!to) {
                ++removed;
                continue;
            }
            const double expected = cue::tickOf(*to, back.tempos, ppq);
            auto& ons = back.noteOns[static_cast<int>(t) + 1];
            auto near = ons.lower_bound(static_cast<std::int64_t>(std::floor(expected - 1.0)));
            ASSERT_TRUE(near != ons.end() && std::abs(static_cast<double>(*near) - expected) <= 1.0)
                << "track " << t << " note at old tick " << e.tick << " expected near tick " << expected;
            ons.erase(near);
        }
        EXPECT_TRUE(back.noteOns[static_cast<int>(t) + 1].empty()) << "notes where none belong on track " << t;
    }
    if (removed > 0) {
        ASSERT_GE(back.removedTrack, 0);
        EXPECT_EQ(back.noteOns[back.removedTrack].size(), removed);
    } else {
        EXPECT_EQ(back.removedTrack, -1);
    }
    EXPECT_EQ(result.cuts.size(), spanning);
    for (const CutNote& cut : result.cuts) {
        // A note ends where the piece it began in now ends.
        bool atAnEnd = cut.cutFrame == 0;
        for (const Stretch& s : stretches) atAnEnd = atAnEnd || s.newEnd() == cut.cutFrame;
        EXPECT_TRUE(atAnEnd) << cut.cutFrame;
    }

    // The bars of kept picture: every old bar line that the edit keeps is a bar line of the new
    // file, at its picture.
    for (const std::int64_t line : oldBarLines(shape)) {
        const double s = cue::secondsOf(static_cast<double>(line), shape.tempos, ppq);
        const auto to = expectedSeconds(edit.pieces, s, edit.videoStart);
        if (!to) continue;
        const auto tick = static_cast<std::int64_t>(std::llround(cue::tickOf(*to, back.tempos, ppq)));
        EXPECT_TRUE(onBarLine(back.meters, ppq, tick)) << "old bar line at tick " << line << ", now tick " << tick;
    }

    std::vector<std::pair<std::int64_t, std::string>> markers;
    for (const auto& [frame, text] : edit.markers) {
        markers.emplace_back(std::llround(cue::tickOf(edit.videoStart + static_cast<double>(frame) * kFrame, back.tempos, ppq)), text);
    }
    EXPECT_EQ(back.markers, markers);
    EXPECT_LE(result.largestTimingChange, 0.5);
    // The file starts at its own tempo and meter whatever the picture does.
    ASSERT_FALSE(back.meters.empty());
    EXPECT_EQ(back.tempos.front().tick, 0);
    EXPECT_EQ(back.tempos.front().micros, shape.tempos.front().micros);
    EXPECT_EQ(back.meters.front().tick, 0);
    EXPECT_EQ(back.meters.front().numerator, shape.meters.front().numerator);
    if (edit.pieces.size() == 1 && edit.pieces[0] == std::pair<std::int64_t, std::int64_t>{0, kOldLength}) {
        // Nothing changed: nothing moves, the file is the file it was.
        EXPECT_EQ(result.moved, 0);
        EXPECT_TRUE(result.bars.empty());
        for (std::size_t t = 0; t < old.tracks.size(); ++t) EXPECT_EQ(result.file.tracks[t].events, old.tracks[t].events) << t;
    }
}

TEST(MidiConform, EveryReEditAtTwoDivisions) {
    for (const Edit& edit : kEdits) {
        checkConform(edit, cue::twoTempos(480));
        cue::CueShape wide = cue::twoTempos(960);
        wide.tracks = 16;
        checkConform(edit, wide);
    }
}

TEST(MidiConform, ABarCutShortIsToldAndTheRemovedOnesCanBeDropped) {
    const cue::CueShape shape = cue::twoTempos(480);
    const MidiFile old = cue::makeCue(shape);
    const Pieces oneFrame = {{0, 129}, {130, 240}};
    const MidiConform kept = conformMidi(old, cue::stretchesOf(oneFrame, kOldLength), pictureOf(oneFrame));
    // Frame 129 lies at 7.16 s, in the bar of 4/4 at 120 a minute from 6.8 s: it is a frame short.
    ASSERT_EQ(kept.bars.size(), 1u);
    EXPECT_NEAR(kept.bars[0].beats, 4.0 - kFrame / 0.5, 1e-2);
    EXPECT_EQ(kept.bars[0].numerator, 4);
    EXPECT_NEAR(kept.bars[0].newFrame, (6.8 - kVideoStart) / kFrame, 0.05);

    const Pieces removedShot = {{0, 105}, {130, 240}};
    const MidiConform dropped = conformMidi(old, cue::stretchesOf(removedShot, kOldLength), pictureOf(removedShot), {.dropRemoved = true});
    const MidiConform moved = conformMidi(old, cue::stretchesOf(removedShot, kOldLength), pictureOf(removedShot));
    EXPECT_GT(moved.removed, 0);
    EXPECT_EQ(dropped.removed, moved.removed);
    EXPECT_EQ(moved.file.tracks.size(), old.tracks.size() + 1);
    EXPECT_EQ(dropped.file.tracks.size(), old.tracks.size());
}

TEST(MidiConform, AnSmpteTimedFileMovesByItsSeconds) {
    MidiFile old;
    old.format = 0;
    old.division = {0, -25, 40};  // a thousand ticks a second
    MidiTrack track;
    for (std::int64_t ms = 100; ms < 12000; ms += 100) {
        track.events.push_back({ms, 0x90, 0, {60, 90}});
        track.events.push_back({ms + 50, 0x80, 0, {60, 0}});
    }
    track.endTick = 12000;
    old.tracks.push_back(track);
    const Pieces edit = {{0, 105}, {130, 240}};
    const MidiConform result = conformMidi(old, cue::stretchesOf(edit, kOldLength), pictureOf(edit));
    std::multiset<std::int64_t> ons;
    for (const MidiEvent& e : result.file.tracks[0].events) {
        if (e.status == 0x90) ons.insert(e.tick);
    }
    std::size_t removed = 0;
    for (std::int64_t ms = 100; ms < 12000; ms += 100) {
        const auto to = expectedSeconds(edit, static_cast<double>(ms) / 1000);
        if (!to) {
            ++removed;
            continue;
        }
        EXPECT_EQ(ons.count(std::llround(*to * 1000)), 1u) << ms;
    }
    EXPECT_EQ(static_cast<std::size_t>(result.removed), 2 * removed);
    EXPECT_TRUE(result.bars.empty());
    ASSERT_EQ(result.file.tracks.size(), 2u);
    EXPECT_EQ(result.file.division.smpteFormat, -25);
}

}  // namespace
}  // namespace kestrin
