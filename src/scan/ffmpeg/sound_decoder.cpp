// The sound for playback: decoded packet by packet as the audio output pulls it, resampled to the
// output's own format and rate.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "report/diagnostic_log.h"
#include "scan/ffmpeg/module_parts.h"
#include "scan/ffmpeg/sound_track.h"

namespace kestrin::ffmpeg {
namespace {

class SoundDecoder : public SoundSource {
public:
    SoundDecoder(VideoInput in, SoundTrack sound, SoundFormat out, double speed, double start)
        : input(std::move(in)), track(std::move(sound)), format(out),
          outputRate(std::max(1, static_cast<int>(std::lround(out.sampleRate / speed)))), from(start) {}

    VideoInput input;
    SoundTrack track;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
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
            const int rc = track.receive(frame.get());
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
                track.send(nullptr);
                continue;
            }
            if (packet->stream_index == track.stream()->index) {
                const int sent = track.send(packet.get());
                // A damaged packet loses its own sound only.
                if (sent < 0 && sent != AVERROR(EAGAIN)) logLine("damaged sound packet skipped: " + describe(sent));
            }
            av_packet_unref(packet.get());
        }
    }

    bool finish() {
        ended = true;
        track.flush(pending);  // what the resampler still holds
        return !pending.empty();
    }

    void convertFrame() {
        if (frame->ch_layout.nb_channels <= 0) return;
        const std::size_t before = pending.size();
        if (!track.convert(*frame, pending)) {
            logLine("the sound could not be resampled for the audio output");
            ended = true;
            return;
        }
        if (started) return;
        // The first frame decoded lines the sound up with the start: silence before it when the
        // sound begins later, its head left out when it begins earlier.
        started = true;
        const auto stamped = track.secondsOf(*frame);
        const double first =
            stamped ? *stamped - static_cast<double>(input.origin) * av_q2d(input.stream->time_base) : from;
        const auto bytes = static_cast<std::size_t>(format.bytesPerFrame());
        const auto offset = static_cast<std::int64_t>(std::llround((first - from) * outputRate));
        if (offset > 0) pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(before), static_cast<std::size_t>(offset) * bytes, 0);
        if (offset < 0) pendingAt = std::min(pending.size(), before + static_cast<std::size_t>(-offset) * bytes);
    }
};

}  // namespace

Result<std::unique_ptr<SoundSource>> openSound(const DescriptorFile& file, double from, SoundFormat format, double speed) {
    if (format.sampleRate <= 0 || format.channels <= 0 || !(speed > 0.0)) {
        return Error{ErrorKind::Unsupported, "The audio output's format is not one the sound can be given in."};
    }
    auto input = openVideo(file);
    if (!input) return input.error();
    AVFormatContext* container = input->format.get();
    const int outputRate = std::max(1, static_cast<int>(std::lround(format.sampleRate / speed)));
    auto track = SoundTrack::open(container, {format.channels, format.floatSamples ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16, outputRate});
    if (!track) return track.error();
    const int index = track->stream()->index;
    for (unsigned i = 0; i < container->nb_streams; ++i) {
        if (static_cast<int>(i) != index) container->streams[i]->discard = AVDISCARD_ALL;
    }
    if (from > 0.0) {
        // To the packet at or before the start; the first frame decoded says how far before.
        const double originSeconds = static_cast<double>(input->origin) * av_q2d(input->stream->time_base);
        const auto target = static_cast<std::int64_t>((originSeconds + from) / av_q2d(track->stream()->time_base));
        if (av_seek_frame(container, index, target, AVSEEK_FLAG_BACKWARD) < 0) logLine("the sound could not seek; it is read from its start");
    }
    auto decoder = std::make_unique<SoundDecoder>(std::move(*input), std::move(*track), format, speed, from);
    if (!decoder->packet || !decoder->frame) return Error{ErrorKind::TooLarge, "Out of memory."};
    return std::unique_ptr<SoundSource>(std::move(decoder));
}

}  // namespace kestrin::ffmpeg
