extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>

#include <algorithm>

#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"

namespace kestrin::ffmpeg {
namespace {

struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

double secondsOf(std::int64_t ts, AVRational base) { return static_cast<double>(ts) * av_q2d(base); }

}  // namespace

Result<DecodedAudio> decodeAudio(const DescriptorFile& file, double seconds, int sampleRate) {
    auto input = openVideo(file);
    if (!input) return input.error();
    AVFormatContext* format = input->format.get();
    // Not probed again for tracks the header does not state: a second pass over the streams'
    // information after the video's crashed FFmpeg 5.1 on a Matroska file without sound. What the
    // header leaves open of a stated track (its rate, its channels) the decoded frames tell.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return Error{ErrorKind::NotFound, "The file has no sound track."};
    AVStream* stream = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i) format->streams[i]->discard = AVDISCARD_ALL;
    stream->discard = AVDISCARD_DEFAULT;

    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return Error{ErrorKind::Unsupported, "No decoder for the sound track."};
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return Error{ErrorKind::TooLarge, "Out of memory."};
    if (const int rc = avcodec_parameters_to_context(decoder.get(), stream->codecpar); rc < 0) return errorOf(rc);
    decoder->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(decoder.get(), codec, nullptr); rc < 0) return errorOf(rc);

    DecodedAudio audio;
    audio.sampleRate = sampleRate;
    const auto wanted = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate);
    audio.samples.reserve(wanted);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) return Error{ErrorKind::TooLarge, "Out of memory."};

    ResamplerPtr resampler;
    bool started = false;
    std::vector<float> chunk;
    auto takeFrame = [&]() -> Status {
        if (!resampler) {
            SwrContext* raw = nullptr;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (frame->ch_layout.nb_channels <= 0) return Error{ErrorKind::Malformed, "The sound track has no channels."};
            const int rc = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &frame->ch_layout,
                                               static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
            resampler.reset(raw);
            if (rc < 0) return errorOf(rc);
            if (const int init = swr_init(raw); init < 0) return errorOf(init);
        }
        if (!started) {
            started = true;
            const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                    : stream->start_time;
            const double first = ts != AV_NOPTS_VALUE ? secondsOf(ts, stream->time_base) : 0.0;
            audio.start = first - secondsOf(input->origin, input->stream->time_base);
        }
        const int room = swr_get_out_samples(resampler.get(), frame->nb_samples);
        chunk.resize(static_cast<std::size_t>(std::max(room, 0)));
        auto* out = reinterpret_cast<std::uint8_t*>(chunk.data());
        const int got = swr_convert(resampler.get(), &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        if (got < 0) return errorOf(got);
        audio.samples.insert(audio.samples.end(), chunk.begin(), chunk.begin() + got);
        return {};
    };
    auto drain = [&]() -> Status {
        for (;;) {
            const int rc = avcodec_receive_frame(decoder.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
            if (rc < 0) return errorOf(rc);
            Status taken = takeFrame();
            av_frame_unref(frame.get());
            if (!taken) return taken;
        }
    };
    while (audio.samples.size() < wanted) {
        const int rc = av_read_frame(format, packet.get());
        if (rc < 0) break;  // the end of the file, or as far as it can be read
        if (packet->stream_index == index) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            // A damaged packet loses its own sound only.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return errorOf(sent);
            if (auto drained = drain(); !drained) return drained.error();
        } else {
            av_packet_unref(packet.get());
        }
    }
    if (audio.samples.size() < wanted) {
        avcodec_send_packet(decoder.get(), nullptr);
        if (auto drained = drain(); !drained) return drained.error();
    }
    if (audio.samples.size() > wanted) audio.samples.resize(wanted);
    return audio;
}

}  // namespace kestrin::ffmpeg
