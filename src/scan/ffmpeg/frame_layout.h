#pragma once

// Private to the media layer: how a decoded AVFrame is read as single pixels.

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "scan/video_frame.h"

namespace kestrin::ffmpeg {

struct ColourChoice {
    int swsMatrix = 0;   // SWS_CS_* for a whole-frame conversion
    double kr = 0.299, kb = 0.114;
    bool fullRange = false;
};

// The stream's matrix and range; BT.709 for HD and BT.601 otherwise where it says nothing.
ColourChoice colourOf(const AVFrame& frame);

// The conversion coefficients in use, made again only when a picture's colour or depth changes.
class YuvTables {
public:
    const YuvToRgb* get(const ColourChoice& colour, int depth);

private:
    ColourChoice colour_;
    int depth_ = 0;
    YuvToRgb tables_;
};

// Describes `frame` for reading single pixels. False for layouts that must be converted whole
// (palettes, bitstreams, big-endian words, float, Bayer, XYZ and the like).
bool describePlanes(const AVFrame& frame, const ColourChoice& colour, YuvTables& tables, VideoFrame& view);

// Describes a packed 8-bit RGB picture (the result of a whole-frame conversion).
void describePackedRgb(const std::uint8_t* data, int lineSize, int width, int height, VideoFrame& view);

}  // namespace kestrin::ffmpeg
