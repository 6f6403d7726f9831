#pragma once

// Private to the media layer: a file's first sound track, decoded and converted to the format its
// reader asks for. The 2-pop's listening and the player's sound are both read through it.

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scan/ffmpeg/ffmpeg_input.h"

struct SwrContext;

namespace kestrin::ffmpeg {

// Interleaved samples at a rate, with a channel count.
struct SoundOut {
    int channels = 1;
    AVSampleFormat format = AV_SAMPLE_FMT_FLT;
    int rate = 0;
    std::size_t bytesPerFrame() const;
};

class SoundTrack {
public:
    // The decoder of the first sound track of `format`, its packets no longer discarded.
    static Result<SoundTrack> open(AVFormatContext* format, SoundOut out);
    SoundTrack(SoundTrack&&) noexcept = default;
    SoundTrack& operator=(SoundTrack&&) noexcept = default;
    ~SoundTrack();

    AVStream* stream() const { return stream_; }
    // A packet of the track (nullptr once the input gave out), and the decoded frames it gives:
    // FFmpeg's codes, as avcodec_send_packet and avcodec_receive_frame return them.
    int send(const AVPacket* packet) { return avcodec_send_packet(codec_.get(), packet); }
    int receive(AVFrame* frame) { return avcodec_receive_frame(codec_.get(), frame); }
    // The frame's samples converted and added to `out`; the converter is made for the first frame.
    Status convert(const AVFrame& frame, std::vector<std::uint8_t>& out);
    // Adds what the converter still holds to `out`.
    void flush(std::vector<std::uint8_t>& out);
    // The frame's time on the track, in seconds, where the decoder could tell one.
    std::optional<double> secondsOf(const AVFrame& frame) const;

private:
    struct ResamplerFreer {
        void operator()(SwrContext* s) const;
    };
    SoundTrack() = default;
    int append(const std::uint8_t** in, int count, std::vector<std::uint8_t>& out);

    AVStream* stream_ = nullptr;
    CodecPtr codec_;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    SoundOut out_;
};

}  // namespace kestrin::ffmpeg
