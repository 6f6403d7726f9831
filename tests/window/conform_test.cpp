// File > Conform a MIDI file…: off until a comparison has finished, then a panel for the MIDI
// file of the earlier version, re-timed in the background and written into the folder.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <fstream>

#include "conform/midi_file.h"
#include "controller/messages.h"
#include "midi_cue.h"
#include "support/midi_csv.h"
#include "support/scan_runner.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowConform = WindowTest;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST_F(WindowConform, AfterAComparisonTheMenuConformsAMidiFile) {
    TempDir dir, in;
    const auto bytes = writeMidiFile(cue::makeCue(cue::twoTempos(480)));
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole file is on disk before the panel is given its path.
    std::ofstream(in / "cue_v1.mid", std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    chooseVideo(q(videos::reEdit(videos::kShotRemoved)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "changes");
    EXPECT_EQ(window.conformAction()->text(), QStringLiteral("Conform a MIDI file…"));
    EXPECT_FALSE(window.conformAction()->isEnabled());

    window.compareAction()->trigger();
    answerPanel(shownPanel(window), q(videos::conformOld()));
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    ASSERT_TRUE(window.conformAction()->isEnabled());

    // The field still holds "changes" from the comparison. It is emptied so that the conformed
    // file gets its own name, cue_v2, which is the one read back below.
    root.midiFileNameTextField->clear();
    typeAtEnd(root.midiFileNameTextField, "cue_v2");
    root.clearConsole();
    // The comparison also ended as Written. Its outcome and its console text are dropped here, so
    // that what is checked after the second finishRun comes from the conform.
    outcome.reset();
    window.conformAction()->trigger();
    QFileDialog* panel = shownPanel(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select the MIDI file to conform..."));
    answerPanel(panel, q(in / "cue_v1.mid"));
    ASSERT_TRUE(root.controller().isRunning()) << console().toStdString();
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    const std::string text = console().toStdString();
    EXPECT_NE(text.find(msg::kConformSuccess), std::string::npos) << text;
    EXPECT_NE(text.find("markers of removed and new picture: 1\n"), std::string::npos) << text;
    const MidiCsv csv = readAllWithMidicsv(dir / "cue_v2.mid");
    ASSERT_TRUE(csv.ok) << csv.error;
    std::vector<std::string> markers;
    // Markers are gathered from the whole file, and the list is compared as a whole, so an extra
    // marker fails the test just as a missing one does.
    for (const CsvRecord& r : csv.records) {
        if (r.type == "Marker_t") markers.push_back(r.fields[0]);
    }
    // The removed shot is old frames 105 to 130: 25 frames, or 1 s at 25 frames a second.
    EXPECT_EQ(markers, std::vector<std::string>{"removed 1 s"});

    // Another video: nothing compared with it yet.
    chooseVideo(q(videos::reEdit(videos::kHeadTrimmed)));
    // Choosing a video is enough to withdraw the command, although the comparison before it
    // succeeded; otherwise a MIDI file could be re-timed with the changes of a different video.
    EXPECT_FALSE(root.conformAvailable());
}

}  // namespace
}  // namespace kestrin::test
