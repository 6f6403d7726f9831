/*
 * Describes a decoded picture so that its pixels can be read in place, without converting the
 * frame first. The colour matrix and range are settled from the frame's own fields, with fallbacks
 * where it states none, and select the YUV conversion table. Each component then gets a layout of
 * plane, step, offset and bit position, and the view is filled from these. Formats that such a
 * layout cannot express are refused, leaving the view untouched; a packed RGB buffer can be
 * described instead.
 */
#include "scan/ffmpeg/frame_layout.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <type_traits>

namespace kestrin::ffmpeg {
namespace {

// A sample must lie within one byte, or within two when its step is at least two bytes. Ten bits
// shifted up by 6 end at bit 16 and pass; a shift of 7 would not.
bool readable(const AVComponentDescriptor& c) {
    if (c.depth < 1 || c.depth > 16 || c.shift < 0) return false;
    if (c.shift + c.depth <= 8) return true;
    return c.step >= 2 && c.shift + c.depth <= 16;
}

ComponentLayout layoutOf(const AVFrame& frame, const AVComponentDescriptor& c, int subX, int subY) {
    ComponentLayout l;
    l.base = frame.data[c.plane];
    l.lineSize = frame.linesize[c.plane];
    l.step = c.step;
    l.offset = c.offset;
    l.shift = c.shift;
    l.depth = c.depth;
    // Bits beyond the eighth mean that a sample takes a two-byte read.
    l.wide = c.shift + c.depth > 8;
    l.subX = subX;
    l.subY = subY;
    return l;
}

}  // namespace

ColourChoice colourOf(const AVFrame& frame) {
    ColourChoice c;
    // Some decoders (MPEG-2's) pass the stream's matrix code on unchecked, so the field can hold
    // a number no enumerator names: read it as the number it is.
    std::underlying_type_t<AVColorSpace> space = 0;
    static_assert(sizeof space == sizeof frame.colorspace);
    std::memcpy(&space, &frame.colorspace, sizeof space);
    if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RESERVED) {
        // Without a stated matrix the picture size decides: 1280x720 gets BT.709, while 720x576
        // gets SMPTE 170M, which the switch below handles as BT.601 in its default case.
        space = (frame.width >= 1280 || frame.height > 576) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    }
    switch (space) {
        case AVCOL_SPC_BT709: c = {SWS_CS_ITU709, 0.2126, 0.0722, false}; break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: c = {SWS_CS_BT2020, 0.2627, 0.0593, false}; break;
        case AVCOL_SPC_SMPTE240M: c = {SWS_CS_SMPTE240M, 0.212, 0.087, false}; break;
        case AVCOL_SPC_FCC: c = {SWS_CS_FCC, 0.30, 0.11, false}; break;
        default: c = {SWS_CS_ITU601, 0.299, 0.114, false}; break;
    }
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (frame.color_range == AVCOL_RANGE_JPEG) {
        c.fullRange = true;
    } else if (frame.color_range == AVCOL_RANGE_UNSPECIFIED) {
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
        const char* name = av_get_pix_fmt_name(format);
        // Unspecified range counts as full for the "yuvj" formats and for those with fewer than
        // three components, such as gray; otherwise it stays limited.
        c.fullRange = (name && std::strncmp(name, "yuvj", 4) == 0) || (d && d->nb_components < 3);
    }
    return c;
}

// One table is kept and rebuilt only when depth, weights or range change. The pointer refers to
// that member, so a later call with other settings changes what an earlier pointer shows.
const YuvToRgb* YuvTables::get(const ColourChoice& colour, int depth) {
    if (depth != depth_ || colour.kr != colour_.kr || colour.kb != colour_.kb || colour.fullRange != colour_.fullRange) {
        tables_ = YuvToRgb::make(colour.kr, colour.kb, colour.fullRange, depth);
        colour_ = colour;
        depth_ = depth;
    }
    return &tables_;
}

bool describePlanes(const AVFrame& frame, const ColourChoice& colour, YuvTables& tables, VideoFrame& view) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d || frame.width <= 0 || frame.height <= 0) return false;
    constexpr auto unsupported = AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                                 AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER;
    // This comes before the component checks because bitstream formats count step and offset in
    // bits, not bytes.
    if (d->flags & unsupported) return false;
    // XYZ samples are neither RGB nor YUV, so no branch below would fit them.
    if (std::strncmp(d->name, "xyz", 3) == 0) return false;

    const bool rgb = (d->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    // Two components, gray with alpha, are read as gray alone, and a fourth component is ignored.
    const int colourComponents = d->nb_components >= 3 ? 3 : 1;
    if (rgb && colourComponents < 3) return false;
    for (int i = 0; i < colourComponents; ++i) {
        if (!readable(d->comp[i]) || !frame.data[d->comp[i].plane]) return false;
    }

    ComponentLayout c[3];
    const YuvToRgb* yuv = nullptr;
    VideoFrame::Kind kind;
    if (rgb) {
        kind = VideoFrame::Kind::Rgb;
        for (int i = 0; i < 3; ++i) c[i] = layoutOf(frame, d->comp[i], 0, 0);
    } else if (colourComponents == 1) {
        kind = VideoFrame::Kind::Gray;
        c[0] = layoutOf(frame, d->comp[0], 0, 0);
        // All three entries are filled, so none is left without a base pointer.
        c[1] = c[2] = c[0];
        yuv = tables.get(colour, d->comp[0].depth);
    } else {
        kind = VideoFrame::Kind::Yuv;
        c[0] = layoutOf(frame, d->comp[0], 0, 0);
        // The chroma shifts are powers of two: 4:2:0 has 1 and 1, so one chroma sample covers 2x2
        // pixels, while 4:2:2 has 1 and 0.
        c[1] = layoutOf(frame, d->comp[1], d->log2_chroma_w, d->log2_chroma_h);
        c[2] = layoutOf(frame, d->comp[2], d->log2_chroma_w, d->log2_chroma_h);
        yuv = tables.get(colour, d->comp[0].depth);
    }
    view.describe(frame.width, frame.height, kind, c, yuv, false);
    return true;
}

void describePackedRgb(const std::uint8_t* data, int lineSize, int width, int height, VideoFrame& view) {
    ComponentLayout c[3];
    for (int i = 0; i < 3; ++i) {
        c[i].base = data;
        c[i].lineSize = lineSize;
        c[i].step = 3;
        // Red, green and blue lie at bytes 0, 1 and 2 of each three-byte pixel; the fields not set
        // here keep their defaults.
        c[i].offset = i;
    }
    view.describe(width, height, VideoFrame::Kind::Rgb, c, nullptr, true);
}

}  // namespace kestrin::ffmpeg
