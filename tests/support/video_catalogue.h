#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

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

// 115 frames of 320x180 at 25 fps: test pattern dissolving into a fractal (frames 35 to 50),
// then a hard cut at frame 85 to colour bars. Only the cut is a cut.
std::filesystem::path dissolveThenCut();

// Two frames, the second `frames` frames of 1/30 s after the first: a video that long.
std::filesystem::path dayLong(std::int64_t frames);
// Two flat 160x120 shots, RGB 0x808080 then 0x808094, ten frames each, lossless.
std::filesystem::path twoLevels();
// Test pattern of `size` pixels square (10 and 9), 20 frames, 4:4:4.
std::filesystem::path tinyPicture(int size);
// A single blue frame.
std::filesystem::path singleFrame();
// 251 grey frames at 25 fps without B-frames.
std::filesystem::path grey251();
// 12 frames of test pattern at an ffmpeg rate such as "30000/1001".
std::filesystem::path atRate(const char* rate);
// MPEG-2 whose stream names matrix code 119, which no standard defines.
std::filesystem::path matrixCode119();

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
