// The 2-pop in a video's sound, found on its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/scan_driver.h"
#include "scan/two_pop.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "support/sync_videos.h"

namespace kestrin {
namespace {

using namespace test;

TEST(TwoPop, TheBeepIsFoundOnItsFrameAtEveryRateAndNoneInSoundWithoutOne) {
    for (const auto& v : videos::soundVideos()) {
        SCOPED_TRACE(v.what);
        auto sound = readSoundStart(videos::sound(v), kTwoPopSearchSeconds);
        ASSERT_TRUE(sound) << sound.error().detail;
        EXPECT_GT(sound->samples.size(), 5u * 48000u);
        // The track's start, or up to the AAC encoder's priming (1024 samples) before it where the
        // container keeps those with their own time; the pop's time below shows the two agree.
        EXPECT_LE(sound->start, v.soundLateMs / 1000.0 + 0.001);
        EXPECT_GE(sound->start, v.soundLateMs / 1000.0 - 0.025);
        const auto pop = findTwoPop(*sound, {v.rateNum, v.rateDen});
        if (v.popFrame < 0) {
            EXPECT_FALSE(pop) << "found at frame " << pop->frame;
            continue;
        }
        ASSERT_TRUE(pop);
        EXPECT_EQ(pop->frame, v.popFrame);
        // Its start within a quarter of a frame of the frame's.
        const double frameStart = static_cast<double>(v.popFrame * v.rateDen) / static_cast<double>(v.rateNum);
        EXPECT_NEAR(pop->time, frameStart, 0.25 * static_cast<double>(v.rateDen) / static_cast<double>(v.rateNum));
    }
}

TEST(TwoPop, TheConsoleTellsWhereThePopIsAgainstTheFirstFrameOfActionAfterEachScan) {
    struct Case {
        const char* video;
        std::size_t row;
        Timecode videoStart;
        ScanMode mode;
        std::string line;  // the console's 2-pop line; empty for none
    };
    const Case cases[] = {
        {"25 in silence", 3, {0, 59, 56, 0}, ScanMode::CompareFrames, "2-pop at 00:59:58:00, 2 s before 01:00:00:00: in sync\n"},
        {"25 in silence", 3, {0, 59, 55, 24}, ScanMode::DetectShots,
         "2-pop at 00:59:57:24, 2 s before 01:00:00:00: 1 frame early\n"},
        {"30 in silence", 0, {0, 59, 56, 23}, ScanMode::CompareFrames, "2-pop at 00:59:58:00, 2 s before 01:00:00:00: in sync\n"},
        {"24 under room tone", 4, {1, 59, 55, 23}, ScanMode::CompareFrames,
         "2-pop at 01:59:58:12, 2 s before 02:00:00:00: 12 frames late\n"},
        {"29.97 under room tone", 2, {0, 59, 56, 0}, ScanMode::CompareFrames,
         "2-pop at 00:59:58;00, 2 s before 01:00:00;00: in sync\n"},
        {"no pop, room tone", 3, {0, 59, 56, 0}, ScanMode::CompareFrames, ""},
    };
    const auto& all = videos::soundVideos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + std::string(" from ") + std::to_string(c.videoStart.second()));
        const auto v = std::find_if(all.begin(), all.end(), [&](const auto& s) { return std::string(s.what) == c.video; });
        ASSERT_NE(v, all.end());
        TempDir dir;
        Job job = jobFor(videos::sound(*v), dir.path(), c.row, c.mode);
        job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
        job.videoLength = job.scan.video.totalVideoLengthInFrames;
        job.distanceFromSessionToEnd = job.videoLength;
        job.sessionStart = c.videoStart;
        job.videoStart = c.videoStart;
        const ScanRun run = runScan(job, dir);
        ASSERT_EQ(run.outcome, ScanOutcome::Written) << run.status;
        const auto from = run.status.find("2-pop");
        EXPECT_EQ(from == std::string::npos ? std::string() : run.status.substr(from), c.line) << run.status;
    }
}

// The sound a scan hears on its own reading of the file is the sound read alone, sample for
// sample: when the frames run past the seconds asked for, when the scan stops short of them and
// the sound is read on alone, past the file's end, from a late track, and with no sound track at
// all. A scan that starts later seeks, and leaves the sound to be read alone.
TEST(TwoPop, TheSoundHeardOnTheScansOwnReadingIsTheSoundReadAlone) {
    struct Case {
        const char* video;  // a sound video's, or "no sound" for a picture alone
        double seconds;
        std::int64_t startFrame;
        std::int64_t frames;  // to scan; 0 for the whole video
        bool shots;
        bool heard;
    };
    const Case cases[] = {
        {"25 in silence", 1.0, 0, 0, false, true},
        {"25 in silence", 4.0, 0, 10, true, true},
        {"24 under room tone", kTwoPopSearchSeconds, 0, 0, true, true},
        {"29.97 under room tone", kTwoPopSearchSeconds, 0, 1, false, true},
        {"25, the sound track 200 ms after the picture", kTwoPopSearchSeconds, 0, 0, false, true},
        {"25 in silence", kTwoPopSearchSeconds, 5, 0, false, false},
        {"no sound", kTwoPopSearchSeconds, 0, 0, true, true},
    };
    const auto& all = videos::soundVideos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + std::string(", ") + std::to_string(c.seconds) + " s from frame " +
                     std::to_string(c.startFrame) + ", " + std::to_string(c.frames) + " frames");
        std::filesystem::path file = videos::picture(videos::pictureVideos().front());
        std::size_t row = videos::pictureVideos().front().row;
        if (std::string(c.video) != "no sound") {
            const auto v = std::find_if(all.begin(), all.end(), [&](const auto& s) { return std::string(s.what) == c.video; });
            ASSERT_NE(v, all.end());
            file = videos::sound(*v);
            row = v->row;
        }
        TempDir dir;
        ScanJob job = jobFor(file, dir.path(), row).scan;
        job.distanceFromVideoToStart = c.startFrame;
        job.distanceToBeScanned = c.frames > 0 ? c.frames : job.video.totalVideoLengthInFrames - c.startFrame;
        SoundListening sound{c.seconds, kTwoPopSampleRate, {}};
        RecordingProgress progress;
        StopFlag stop{false};
        const ScanResult result = c.shots ? detectShots(job, progress, stop, &sound) : compareFrames(job, progress, stop, &sound);
        ASSERT_EQ(result.end, ScanEnd::Finished);
        ASSERT_EQ(result.examined, job.distanceToBeScanned);
        if (!c.heard) {
            EXPECT_FALSE(sound.heard);
            continue;
        }
        ASSERT_TRUE(sound.heard);
        const Result<DecodedAudio>& heard = *sound.heard;
        const auto alone = readSoundStart(file, c.seconds);
        ASSERT_EQ(static_cast<bool>(heard), static_cast<bool>(alone));
        if (!alone) {
            EXPECT_EQ(heard.error().kind, alone.error().kind);
            EXPECT_EQ(heard.error().detail, alone.error().detail);
            continue;
        }
        EXPECT_GT(heard->samples.size(), 40000u);
        EXPECT_EQ(heard->sampleRate, alone->sampleRate);
        EXPECT_EQ(heard->start, alone->start);
        EXPECT_TRUE(heard->samples == alone->samples) << heard->samples.size() << " samples against " << alone->samples.size();
    }
}

// The search listens as the sound is decoded, a piece at a time: wherever the pieces break (a
// sample at a time, a few milliseconds, a decoder's frame, all at once) it finds what it finds
// in the sound heard whole.
std::optional<TwoPop> heardInPieces(const DecodedAudio& audio, FrameRateFraction rate, std::size_t piece) {
    TwoPopSearch search(rate, audio.sampleRate);
    search.startsAt(audio.start);
    for (std::size_t at = 0; at < audio.samples.size(); at += piece) {
        search.hear(audio.samples.data() + at, std::min(piece, audio.samples.size() - at));
    }
    return search.found();
}

constexpr std::size_t kPieces[] = {1, 240, 1023};

TEST(TwoPop, TheSoundHeardInPiecesGivesThePopHeardWhole) {
    for (const auto& v : videos::soundVideos()) {
        SCOPED_TRACE(v.what);
        const auto sound = readSoundStart(videos::sound(v), kTwoPopSearchSeconds);
        ASSERT_TRUE(sound) << sound.error().detail;
        const FrameRateFraction rate{v.rateNum, v.rateDen};
        const auto whole = findTwoPop(*sound, rate);
        ASSERT_EQ(whole.has_value(), v.popFrame >= 0);
        for (const std::size_t piece : kPieces) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(heardInPieces(*sound, rate, piece), whole);
        }
    }
}

// Sound made to stand where the search holds the least: a beep on the first sample, one after a
// line-up tone longer than the seconds it keeps behind it, one with less than its surroundings'
// second left before the end, two beeps of which the louder wins wherever it lies, and tones too
// long to be one, whose end comes in a later piece than their start.
TEST(TwoPop, TheBeepIsFoundWhereverItStandsAgainstWhatTheSearchKeeps) {
    struct Tone {
        double from, seconds, amplitude;
    };
    struct Case {
        const char* what;
        double seconds;  // of sound
        std::vector<Tone> tones;
        std::optional<std::int64_t> frame;  // at 25 fps
    };
    const double frame = 1.0 / 25.0;
    const Case cases[] = {
        {"on the first sample", 2.0, {{0.0, frame, 0.5}}, 0},
        {"after five seconds of line-up tone", 9.0, {{0.0, 5.0, 0.3}, {7.0, frame, 0.5}}, 175},
        {"a third of a second before the end", 3.4, {{3.0, frame, 0.5}}, 75},
        {"the louder of two, second", 6.0, {{2.0, frame, 0.2}, {4.0, frame, 0.5}}, 100},
        {"the louder of two, first", 6.0, {{2.0, frame, 0.5}, {4.0, frame, 0.2}}, 50},
        {"a line-up tone alone", 9.0, {{1.0, 5.0, 0.3}}, std::nullopt},
        {"a tone of eight frames", 4.0, {{2.0, 8 * frame, 0.5}}, std::nullopt},
    };
    constexpr int kRate = 48000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedAudio audio;
        audio.sampleRate = kRate;
        audio.samples.assign(static_cast<std::size_t>(c.seconds * kRate), 0.0f);
        for (const Tone& t : c.tones) {
            const auto first = static_cast<std::size_t>(std::lround(t.from * kRate));
            const auto count = static_cast<std::size_t>(std::lround(t.seconds * kRate));
            for (std::size_t i = 0; i < count && first + i < audio.samples.size(); ++i) {
                const double phase = 2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kRate;
                audio.samples[first + i] += static_cast<float>(t.amplitude * std::sin(phase));
            }
        }
        const auto whole = findTwoPop(audio, {25, 1});
        EXPECT_EQ(whole ? std::optional<std::int64_t>(whole->frame) : std::nullopt, c.frame);
        for (const std::size_t piece : kPieces) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(heardInPieces(audio, {25, 1}, piece), whole);
        }
    }
}

// The sound listened to is the sound FFmpeg's own tool decodes and mixes to mono at the 2-pop's
// rate, sample for sample: from a mono track at that rate (nothing to convert), a stereo one at
// that rate (mixed) and a stereo one at 44.1 kHz (mixed and resampled). The tool's converter gives
// what it still holds at the end as well, a few samples more.
TEST(TwoPop, TheSoundListenedToIsTheSoundFfmpegDecodes) {
    struct Case {
        const char* what;
        const char* sound;  // the track's ffmpeg options; empty for a sound video as it is
    };
    const Case cases[] = {
        {"25 in silence", ""},
        {"stereo at 48 kHz", "-ac 2 -ar 48000"},
        {"stereo at 44.1 kHz", "-ac 2 -ar 44100"},
    };
    const auto& all = videos::soundVideos();
    const auto under = std::find_if(all.begin(), all.end(), [](const auto& s) { return std::string(s.what) == "24 under room tone"; });
    ASSERT_NE(under, all.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::path file = dir / "sound.mp4";
        if (*c.sound) {
            ASSERT_TRUE(run("ffmpeg -v error -y -i " + shellQuote(videos::sound(*under).string()) + " -c:v copy -c:a aac " +
                            c.sound + " " + shellQuote(file.string())));
        } else {
            const auto v = std::find_if(all.begin(), all.end(), [&](const auto& s) { return std::string(s.what) == c.what; });
            ASSERT_NE(v, all.end());
            file = videos::sound(*v);
        }
        const auto heard = readSoundStart(file, kTwoPopSearchSeconds);
        ASSERT_TRUE(heard) << heard.error().detail;
        const auto raw = dir / "sound.f32";
        ASSERT_TRUE(run("ffmpeg -v error -y -i " + shellQuote(file.string()) + " -map 0:a:0 -ac 1 -ar 48000 -f f32le " +
                        shellQuote(raw.string())));
        const std::string bytes = readFile(raw);
        std::vector<float> decoded(bytes.size() / sizeof(float));
        std::memcpy(decoded.data(), bytes.data(), decoded.size() * sizeof(float));
        ASSERT_GT(heard->samples.size(), 5u * 48000u);
        ASSERT_GE(decoded.size(), heard->samples.size());
        EXPECT_LT(decoded.size() - heard->samples.size(), 200u);
        decoded.resize(heard->samples.size());
        EXPECT_TRUE(decoded == heard->samples);
    }
}

}  // namespace
}  // namespace kestrin
