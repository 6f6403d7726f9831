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
#include "scan/ffmpeg_module.h"
#include "scan/track_timing.h"

namespace kestrin::ffmpeg {

// The module's own duplicate of a caller's descriptor, shared by every input read from it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Closes the input and the I/O context it reads the descriptor through.
struct FormatCloser {
    void operator()(AVFormatContext* f) const;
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
    std::shared_ptr<const Descriptor> file;
    std::string name;
    FormatPtr format;
    AVStream* stream = nullptr;
    TrackTiming timing;
    std::int64_t origin = 0;  // container time of the first presented frame
    AVRational frameRate{0, 0};
};

// Opens the file and finds its first video track, or says why there is none. FFmpeg reads it
// through the descriptor alone (5.1 has no protocol for one): the path it was opened by may name
// something else by now.
Result<VideoInput> openVideo(const DescriptorFile& file);
// The same file again, from its first byte.
Result<VideoInput> openVideo(std::shared_ptr<const Descriptor> file, const std::string& name);

}  // namespace kestrin::ffmpeg
