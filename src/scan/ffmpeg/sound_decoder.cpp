// The sound for playback: decoded packet by packet as the audio output pulls it, resampled to the
// output's own format and rate.
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"

namespace kestrin::ffmpeg {
namespace {

struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

class SoundDecoder : public SoundSource {
public:
    VideoInput input;
    AVStream* stream = nullptr;
    CodecPtr codec;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    std::unique_ptr<SwrContext, ResamplerFreer> resampler;
    SoundFormat format;
    int outputRate = 0;  // the rate the resampler writes at: the output's, divided by the speed
    double from = 0.0;   // seconds after the video's first frame
    bool started = false;
    bool ended = false;
    std::vector<std::uint8_t> pending;  // converted, not yet read
    std::size_t pendingAt = 0;

    std::size_t read(std::uint8_t* out, std::size_t frames) override {
        const auto bytes = static_cast<std::size_t>(format.bytesPerFrame());
        std::size_t done = 0;
        while (done < frames) {
            if (pendingAt >= pending.size()) {
                pending.clear();
                pendingAt = 0;
                if (ended || !decodeMore()) break;
                continue;
            }
            const std::size_t take = std::min(frames - done, (pending.size() - pendingAt) / bytes);
            if (take == 0) break;
            std::memcpy(out + done * bytes, pending.data() + pendingAt, take * bytes);
            pendingAt += take * bytes;
            done += take;
        }
        return done;
    }

    // Decodes the next packet's worth of sound into `pending`; false at the end of the track.
    bool decodeMore() {
        while (true) {
            const int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                convertFrame();
                av_frame_unref(frame.get());
                if (!pending.empty()) return true;
                continue;
            }
            if (rc == AVERROR_EOF) return finish();
            if (rc != AVERROR(EAGAIN)) {
                logLine("sound decoding stopped: " + describe(rc));
                return finish();
            }
            const int got = av_read_frame(input.format.get(), packet.get());
            if (got < 0) {
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (packet->stream_index == stream->index) {
                const int sent = avcodec_send_packet(codec.get(), packet.get());
                // A damaged packet loses its own sound only.
                if (sent < 0 && sent != AVERROR(EAGAIN)) logLine("damaged sound packet skipped: " + describe(sent));
            }
            av_packet_unref(packet.get());
        }
    }

    bool finish() {
        ended = true;
        if (!resampler) return false;
        appendConverted(nullptr, 0);  // what the resampler still holds
        return !pending.empty();
    }

    void appendConverted(const std::uint8_t** in, int count) {
        const int room = swr_get_out_samples(resampler.get(), count);
        if (room <= 0) return;
        const std::size_t at = pending.size();
        const auto bytes = static_cast<std::size_t>(format.bytesPerFrame());
        pending.resize(at + static_cast<std::size_t>(room) * bytes);
        std::uint8_t* out = pending.data() + at;
        const int got = swr_convert(resampler.get(), &out, room, in, count);
        pending.resize(at + static_cast<std::size_t>(std::max(got, 0)) * bytes);
    }

    void convertFrame() {
        if (!resampler) {
            if (frame->ch_layout.nb_channels <= 0) return;
            SwrContext* raw = nullptr;
            AVChannelLayout layout;
            av_channel_layout_default(&layout, format.channels);
            const int rc = swr_alloc_set_opts2(&raw, &layout, format.floatSamples ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16,
                                               outputRate, &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                               frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&layout);
            resampler.reset(raw);
            if (rc < 0 || swr_init(raw) < 0) {
                logLine("the sound could not be resampled for the audio output");
                resampler.reset();
                ended = true;
                return;
            }
        }
        const auto in = const_cast<const std::uint8_t**>(frame->extended_data);
        if (started) {
            appendConverted(in, frame->nb_samples);
            return;
        }
        // The first frame decoded lines the sound up with the start: silence before it when the
        // sound begins later, its head left out when it begins earlier.
        started = true;
        const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        const double first = ts == AV_NOPTS_VALUE ? from
                                                  : static_cast<double>(ts) * av_q2d(stream->time_base) -
                                                        static_cast<double>(input.origin) * av_q2d(input.stream->time_base);
        const auto bytes = static_cast<std::size_t>(format.bytesPerFrame());
        const auto offset = static_cast<std::int64_t>(std::llround((first - from) * outputRate));
        if (offset > 0) pending.assign(static_cast<std::size_t>(offset) * bytes, 0);
        appendConverted(in, frame->nb_samples);
        if (offset < 0) pendingAt = std::min(pending.size(), static_cast<std::size_t>(-offset) * bytes);
    }
};

}  // namespace

Result<std::unique_ptr<SoundSource>> openSound(const DescriptorFile& file, double from, SoundFormat format, double speed) {
    if (format.sampleRate <= 0 || format.channels <= 0 || !(speed > 0.0)) {
        return Error{ErrorKind::Unsupported, "The audio output's format is not one the sound can be given in."};
    }
    auto input = openVideo(file);
    if (!input) return input.error();
    auto decoder = std::make_unique<SoundDecoder>();
    AVFormatContext* container = input->format.get();
    // Not probed again for tracks the header does not state (see SoundTrack::open).
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return Error{ErrorKind::NotFound, "The file has no sound track."};
    AVStream* stream = container->streams[index];
    for (unsigned i = 0; i < container->nb_streams; ++i) container->streams[i]->discard = AVDISCARD_ALL;
    stream->discard = AVDISCARD_DEFAULT;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return Error{ErrorKind::Unsupported, "No decoder for the sound track."};
    decoder->codec.reset(avcodec_alloc_context3(codec));
    if (!decoder->codec || !decoder->packet || !decoder->frame) return Error{ErrorKind::TooLarge, "Out of memory."};
    if (const int rc = avcodec_parameters_to_context(decoder->codec.get(), stream->codecpar); rc < 0) return errorOf(rc);
    decoder->codec->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(decoder->codec.get(), codec, nullptr); rc < 0) return errorOf(rc);
    decoder->stream = stream;
    decoder->format = format;
    decoder->outputRate = std::max(1, static_cast<int>(std::lround(format.sampleRate / speed)));
    decoder->from = from;
    if (from > 0.0) {
        // To the packet at or before the start; the first frame decoded says how far before.
        const double originSeconds = static_cast<double>(input->origin) * av_q2d(input->stream->time_base);
        const auto target = static_cast<std::int64_t>((originSeconds + from) / av_q2d(stream->time_base));
        if (av_seek_frame(container, index, target, AVSEEK_FLAG_BACKWARD) < 0) logLine("the sound could not seek; it is read from its start");
    }
    decoder->input = std::move(*input);
    return std::unique_ptr<SoundSource>(std::move(decoder));
}

}  // namespace kestrin::ffmpeg
