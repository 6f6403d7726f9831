#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "scan/file_timecode.h"
#include "support/video_fixtures.h"

// Every video the tests generate, each defined once. Files are made on first use and kept in the
// build folder (see fixtureVideo).
namespace kestrin::test::videos {

// Shots joined at frames 31 and 50, 90 frames in all.
inline const std::vector<Shot> kThreeShots = {{"red", 31}, {"0x2040c0", 19}, {"0x30a040", 40}};

struct ShotVideo {
    const char* file;
    const char* rate;   // as ffmpeg takes it
    const char* codec;
    std::size_t row;    // the frame-rate row that matches
};

// The three shots at every rate and in every container the scans are checked on, with key
// frames every 12 frames and at the joins.
inline const ShotVideo kShotVideos[] = {
    {"shots25_bframes.mp4", "25", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 3},
    {"shots2997.mp4", "30000/1001", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 1},
    {"shots23976.mov", "24000/1001", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 5},
    {"shots24.mkv", "24", "-c:v libx264 -bf 2 -pix_fmt yuv420p", 4},
};
inline const ShotVideo& kShots25 = kShotVideos[0];
inline const ShotVideo& kShots2997 = kShotVideos[1];
// The 25 fps shots with the moov box before the media data, so a file cut short keeps it.
inline const ShotVideo kShots25FastStart = {"shots25_faststart.mp4", "25",
                                            "-c:v libx264 -bf 2 -pix_fmt yuv420p -movflags +faststart", 3};

std::filesystem::path shots(const ShotVideo& v);

// Shots of 2, 1, 3, 2, 4, 1 and 2 beats at 100 BPM, 15 frames a beat at 25 fps: the cuts of a
// cue whose tempo is known.
inline const std::vector<Shot> kBeatShots = {{"red", 30},     {"0x2040c0", 15}, {"0x30a040", 45}, {"yellow", 30},
                                             {"0x808080", 60}, {"0xc04080", 15}, {"white", 30}};
std::filesystem::path beatShots();

// The 25 fps shots trimmed without re-encoding (ffmpeg -ss 0.2 -c copy): an edit list hides the
// five frames of pre-roll before the new first frame, so a viewer sees 85 frames, the joins at
// 26 and 45 and the other key frames at 7, 19, 38, 57, 69 and 81.
std::filesystem::path trimmedShots();

// Two shots of MPEG-2 with open GOPs in a program stream, joined at frame 110, 200 frames at 25 fps:
// key frames every 24 and at the join, whose packets carry no presentation time.
std::filesystem::path openGopMpeg2();

// Four shots joined at frames 40, 97 and 160, 200 frames in all.
inline const std::vector<Shot> kFourShots = {{"red", 40}, {"0x2040c0", 57}, {"0x30a040", 63}, {"yellow", 40}};
// Ten minutes at 29.97 fps in three shots, joined at frames 8010 and 17000: 17,450 frames.
inline const std::vector<Shot> kDriftShots = {{"red", 8010}, {"0x2040c0", 8990}, {"0x30a040", 450}};

// One file of the table the frame-exact tests run over: shots in one container, time scale and
// rate, everything counted as a viewer sees the frames.
struct ContainerVideo {
    const char* what;
    std::filesystem::path (*make)();
    const std::vector<Shot>* shots;
    std::int64_t hidden;                  // frames an edit list hides at the start
    std::size_t row;                      // the rate row the probe picks
    const char* length;                   // the probe's length line at that rate
    std::vector<std::int64_t> keyFrames;  // every key frame, the first at 0
    std::int64_t laterStart;              // a scan start some key-frame intervals in
    std::int64_t compareSpan;             // frames a compare scan examines from a start, 0: to the end
};

// The four shots of 160x90 as MP4 at time scale 30000, MKV remuxed to MP4, MOV at time scale 600
// at 29.97 and 23.976, MPEG-TS, M2TS, MPEG-PS, MXF, AVI, WebM, ProRes MOV, an MP4 trimmed by an
// edit list and a TS with one key frame; and ten minutes of tiny, flat drift shots remuxed from
// Matroska to MP4 and to MOV at 600. Key frames come every 25 frames (MPEG-2: 24, ten minutes:
// 300) and at every join.
const std::vector<ContainerVideo>& containerVideos();

// Three shots at a rate none of the timecode's is, joined at known frames, key frames every 12
// frames and at the joins, 160x90 in MP4: three seconds or so.
struct OffRateVideo {
    const char* file;
    const char* rate;         // as ffmpeg takes it
    std::int64_t rateNum, rateDen;
    std::vector<Shot> shots;
    std::size_t row;          // the timecode rate the probe picks
    const char* length;       // the length line at that rate, the duration on its timecode
    const char* line;         // the console line that says the markers are placed by time
};
inline const OffRateVideo kOffRateVideos[] = {
    {"offrate50.mp4", "50", 50, 1, {{"red", 61}, {"0x2040c0", 40}, {"0x30a040", 49}}, 3, "00:00:03:00",
     "video at 50 fps on 25 fps timecode: markers placed by time\n"},
    {"offrate5994.mp4", "60000/1001", 60000, 1001, {{"red", 73}, {"0x2040c0", 47}, {"0x30a040", 60}}, 2, "00:00:03:00",
     "video at 59.94 fps on 29.97 DF fps timecode: markers placed by time\n"},
    {"offrate60.mp4", "60", 60, 1, {{"red", 73}, {"0x2040c0", 47}, {"0x30a040", 60}}, 0, "00:00:03:00",
     "video at 60 fps on 30 fps timecode: markers placed by time\n"},
    {"offrate48.mp4", "48", 48, 1, {{"red", 59}, {"0x2040c0", 38}, {"0x30a040", 47}}, 4, "00:00:03:00",
     "video at 48 fps on 24 fps timecode: markers placed by time\n"},
    {"offrate15.mp4", "15", 15, 1, {{"red", 19}, {"0x2040c0", 14}, {"0x30a040", 12}}, 5, "00:00:03:00",
     "video at 15 fps on 23.976 fps timecode: markers placed by time\n"},
    {"offrate125.mp4", "25/2", 25, 2, {{"red", 15}, {"0x2040c0", 13}, {"0x30a040", 10}}, 5, "00:00:03:01",
     "video at 12.5 fps on 23.976 fps timecode: markers placed by time\n"},
};
std::filesystem::path offRate(const OffRateVideo& v);

// Shots at 30, 24 and 15 fps, as a phone records as the light falls: 30, 30 and 15 frames of
// variable rate on QuickTime's time scale 600, joined at 1 s and 2.25 s, key frames every 12
// frames and at the joins.
std::filesystem::path variableRateShots();

// Shots of 20, 15 and 13 frames at 12.048 fps (1000/83), a rate no timecode has.
inline const std::vector<Shot> kShots12048 = {{"red", 20}, {"0x2040c0", 15}, {"0x30a040", 13}};
std::filesystem::path shots12048();

// The same three shots, every frame a key frame (MJPEG in MOV).
std::filesystem::path intraShots();
// Frame times jitter around 1/30 s on a 600 time scale, as phones record.
std::filesystem::path phoneVfrShots();
// 20 frames in three shots of 64x48: five hundred runs cost little more than the runs.
std::filesystem::path tinyShots();
// 800 frames of 640x360 at 25 fps in three shots (joins at 310 and 500): a run long enough to act
// on while it goes.
std::filesystem::path longShots();
// 3000 frames of test pattern, 640x360 at 25 fps: two minutes to decode, so that a run is still
// going when a test interrupts it or changes its destination.
std::filesystem::path longPattern();

// Four flat grey shots of 12 frames, each a bigger step up than the one before (8, 18 and 38
// levels): each threshold between the steps finds another set of cuts.
std::filesystem::path greySteps();

// Twelve flat shots of 8 frames in colours far apart, 160x90 at 25 fps: a review of eleven cuts
// and the first frame, more than a screen's list holds.
std::filesystem::path twelveShots();
// Six shots of 16 frames at 25 fps (cuts at 16, 32...) with a rising tone as 48 kHz PCM in a
// QuickTime file, for playing picture and sound.
std::filesystem::path shotsWithSound();

// Grey shots of 160x90 at 25 fps with a one-frame white flash at frame 20, then a cut to blue at
// frame 41: the shot detector holds the flash back and cuts at the join.
std::filesystem::path greyFlash();

// 115 frames of 320x180 at 25 fps: test pattern dissolving into a fractal (frames 35 to 50),
// then a hard cut at frame 85 to colour bars. Only the cut is a cut.
std::filesystem::path dissolveThenCut();
// Shots of 30, 3 and 30 frames at 25 fps (test pattern, colour bars, fractal), with grain.
std::filesystem::path shortInsert();

// A variable-rate video `frames` frames of 1/30 s long: three frames, at 0, 1/30 s and the last
// `frames` - 1 of them after the first, shown for 1/30 s each.
std::filesystem::path dayLong(std::int64_t frames);
// Two flat 160x120 shots, RGB 0x808080 then 0x808094, ten frames each, lossless.
std::filesystem::path twoLevels();
// Test pattern of `size` pixels square (10 and 9), 20 frames, 4:4:4.
std::filesystem::path tinyPicture(int size);
// A single blue frame.
std::filesystem::path singleFrame();
// 31 frames at 25 fps whose last frame starts a shot of its own, a key frame (every 12 besides).
std::filesystem::path lastFrameCut();
// 251 grey frames at 25 fps without B-frames.
std::filesystem::path grey251();
// 12 frames of test pattern at an ffmpeg rate such as "30000/1001".
std::filesystem::path atRate(const char* rate);
// MPEG-2 whose stream names matrix code 119, which no standard defines.
std::filesystem::path matrixCode119();

// Five frames of 64x48 carrying a timecode of their own, made with ffmpeg's -timecode (which
// MOV and MP4 write as a timecode track, MXF and Matroska as a tag, MPEG-2 in its GOP headers),
// and what the probe must read from it: nothing where the file's label does not exist.
struct TimecodedVideo {
    const char* what;
    const char* file;
    const char* rate;    // as ffmpeg takes it
    const char* codec;
    const char* option;  // "-timecode ..." or a tag set by hand
    std::optional<FileTimecode> expected;
};
const std::vector<TimecodedVideo>& timecodedVideos();
std::filesystem::path timecoded(const TimecodedVideo& v);
// The three shots at 25 fps in MOV, their first frame at 10:00:00:00.
std::filesystem::path timecodedShots();

// The source that versions of one reel are cut from: nine shots of moving test pictures, 320x180
// at 25 fps, lossless. The shots start at frames 0, 40, 70, 105, 130, 160, 180, 210 and 240 and
// the source ends at 265.
std::filesystem::path conformSource();
inline const std::vector<std::int64_t> kConformShotStarts = {0, 40, 70, 105, 130, 160, 180, 210};
// The earlier version: the first eight shots (240 frames), H.264 at 320x180.
std::filesystem::path conformOld();

// A later version: pieces of the source, each [from, to) in its frames, joined and encoded
// at 160x90 and a low bitrate.
struct ReEdit {
    const char* file;
    std::vector<std::pair<int, int>> pieces;
};
inline const ReEdit kSamePicture = {"edit_same.mp4", {{0, 240}}};                       // only re-encoded
inline const ReEdit kHeadTrimmed = {"edit_head5.mp4", {{0, 70}, {75, 240}}};           // shot 3 starts 5 later
inline const ReEdit kShotRemoved = {"edit_removed.mp4", {{0, 105}, {130, 240}}};        // shot 4 gone
inline const ReEdit kShotInserted = {"edit_inserted.mp4", {{0, 70}, {240, 265}, {70, 240}}};  // the ninth after shot 2
inline const ReEdit kShotsSwapped = {"edit_swapped.mp4", {{0, 160}, {180, 210}, {160, 180}, {210, 240}}};  // 6 and 7
inline const ReEdit kOneFrameTrimmed = {"edit_tail1.mp4", {{0, 129}, {130, 240}}};      // shot 4 one short at its tail
// Everything at once.
inline const ReEdit kReEdited = {
    "edit_all.mp4", {{0, 70}, {240, 265}, {75, 105}, {130, 160}, {180, 210}, {160, 180}, {210, 239}}};
std::filesystem::path reEdit(const ReEdit& edit);

// 30 frames of one moving test picture in encodings that must give the same fingerprints: the
// first, 320x180 in 8-bit 4:2:0 at a high quality, is the reference.
struct PictureEncoding {
    const char* file;
    const char* args;  // size, pixel format and codec, after the source
};
inline const PictureEncoding kPictureEncodings[] = {
    {"picture_320_420.mp4", "-c:v libx264 -crf 16 -pix_fmt yuv420p"},
    {"picture_160_444_low.mp4", "-vf scale=160:90 -c:v libx264 -b:v 120k -pix_fmt yuv444p"},
    {"picture_256_full.mov", "-vf scale=256:144:out_range=full -c:v mjpeg -q:v 6 -pix_fmt yuvj420p"},
    {"picture_480_10bit.mkv", "-vf scale=480:270 -c:v ffv1 -pix_fmt yuv420p10le"},
    {"picture_320_rgb.mkv", "-c:v ffv1 -pix_fmt gbrp"},
    {"picture_320_grey.mkv", "-c:v ffv1 -pix_fmt gray"},
};
std::filesystem::path picture(const PictureEncoding& encoding);

// Not videos.
std::filesystem::path stillPicture();  // one PNG
std::filesystem::path tone();          // a second of AAC audio in M4A

}  // namespace kestrin::test::videos
