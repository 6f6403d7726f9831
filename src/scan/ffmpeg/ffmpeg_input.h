#pragma once

// Private to the media layer: the one place that opens a file with libavformat.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "report/error.h"
#include "scan/track_timing.h"

namespace kestrin::ffmpeg {

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

std::string describe(int averror);
// An FFmpeg error code as the program's error, the kind told from the code where it says one.
Error errorOf(int averror);

// An opened file and its first video track, with the unit its frames are counted in.
struct VideoInput {
    FormatPtr format;
    AVStream* stream = nullptr;
    TrackTiming timing;
    std::int64_t origin = 0;  // container time of the first presented frame
    AVRational frameRate{0, 0};
};

// Opens the file and finds its first video track, or says why there is none.
Result<VideoInput> openVideo(const std::filesystem::path& file);

}  // namespace kestrin::ffmpeg
