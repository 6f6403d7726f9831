#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "timecode/timecode.h"

// The videos the sync checks are tried on, each defined once (see video_catalogue.h).
namespace kestrin::test::videos {

// A moving test pattern of 320x180 in H.264 MP4 with a burnt-in timecode, made from `source`
// frames by `filters` (ffmpeg's, run before the timecode is drawn; empty for none).
struct PictureVideo {
    const char* what;
    const char* file;
    const char* source;   // lavfi source
    const char* filters;  // between the source and the timecode
    int frames;           // in the file
    std::size_t row;      // the timecode rate it runs at
    std::vector<std::int64_t> repeated;  // frames that repeat the one before
};

// 25 fps: clean; every 5th frame repeated (20 fps made 25); one frame repeated; one dropped with
// the times closed up; a still picture; and at 29.97 a 23.976 pattern made 29.97 by repeating.
const std::vector<PictureVideo>& pictureVideos();
std::filesystem::path picture(const PictureVideo& v);

// One frame of the 25 fps pattern left out and its time with it: a gap in the file's times.
std::filesystem::path pictureWithGap();

// Six seconds of 160x90 picture at `rate` with AAC sound at 48 kHz: a one-frame 1 kHz beep at
// -6 dBFS starting on frame `popFrame` (none when negative), over silence or pink room tone at
// about -34 dBFS, and optionally a steady 1 kHz line-up tone for the first second; `popFrame`
// counts from the video's first frame, the sound track starting late or not.
struct SoundVideo {
    const char* what;
    const char* file;
    const char* rate;  // as ffmpeg takes it
    std::int64_t rateNum, rateDen;
    std::size_t row;   // the timecode rate it runs at
    std::int64_t popFrame;
    bool roomTone;
    bool lineUpTone;
    int soundLateMs = 0;  // the sound track starts this much after the picture
    // A one-frame 1 kHz note on this frame within music (two steady tones), which is no 2-pop.
    std::int64_t noteFrame = -1;
};
const std::vector<SoundVideo>& soundVideos();
std::filesystem::path sound(const SoundVideo& v);

// 640x360 pictures with a timecode window drawn by FFmpeg's drawtext, 50 frames from `start`.
struct BurntInVideo {
    const char* what;
    const char* file;
    const char* rate;     // as ffmpeg takes it
    std::size_t row;      // the timecode rate of the window
    Timecode start;       // the window's first label
    const char* picture;  // lavfi source of the picture under the window
    const char* font;     // a file of fonts-dejavu-core
    int size;             // font size, pixels
    const char* look;     // drawtext colours and box
    int x, y;             // where the window is drawn, pixels
    double rx, ry, rw, rh;  // the region read, fractions of the picture
    int frames;
};
const std::vector<BurntInVideo>& burntInVideos();
std::filesystem::path burntIn(const BurntInVideo& v);

// 100 frames at 25 fps of a pattern with a timecode window from 01:00:00:00 drawn first, then
// frame 36 shown again as frame 37: the picture and its label repeat together.
std::filesystem::path burntInLabelRepeated();

// 100 frames at 25 fps of a pattern with a timecode window from 01:00:00:00 drawn first; after
// frame 59 both are slowed to four frames in five, so that every 5th frame from 64 repeats the
// one before, its label with it: a rate change left in after the opening frames.
std::filesystem::path burntInPatternLeftIn();

// 100 frames of a moving pattern at 640x360 under a timecode window from `start`, drawn on a layer
// of its own whose frames alone `labelFilters` (ffmpeg's) change before it is laid over the
// picture: a label left out and the rest closed up, or one shown again, while the picture moves on
// (or, `pictureToo`, a frame of both left out).
struct LabelVideo {
    const char* what;
    const char* file;
    const char* rate;  // as ffmpeg takes it
    std::size_t row;   // the timecode rate of the window
    const char* start;  // the window's first label, as drawtext takes it
    const char* look;   // drawtext colours and box
    const char* labelFilters;
    bool pictureToo = false;  // the filters change the picture with its window drawn on it instead
};
const std::vector<LabelVideo>& labelVideos();
std::filesystem::path labelled(const LabelVideo& v);

}  // namespace kestrin::test::videos
