/*
 * Opens a container's sound stream and converts its decoded frames to the channel count, sample
 * format and rate the caller chose. The caller drives it: send and receive, convert for each
 * frame, then flush once at the end. The resampler is built from the first converted frame and
 * kept for the later ones, carrying a few samples over from call to call.
 */
#include "scan/ffmpeg/sound_track.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace kestrin::ffmpeg {

// One sample for every channel: stereo in 16 bits takes 2 * 2 = 4 bytes.
std::size_t SoundOut::bytesPerFrame() const {
    return static_cast<std::size_t>(channels) * static_cast<std::size_t>(av_get_bytes_per_sample(format));
}

void SoundTrack::ResamplerFreer::operator()(SwrContext* s) const { swr_free(&s); }

SoundTrack::~SoundTrack() = default;

Result<SoundTrack> SoundTrack::open(AVFormatContext* format, SoundOut out) {
    // Not probed again for tracks the header does not state: a second pass over the streams'
    // information after the video's crashed FFmpeg 5.1 on a Matroska file without sound. What the
    // header leaves open of a stated track (its rate, its channels) the decoded frames tell.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return Error{ErrorKind::NotFound, "The file has no sound track."};
    SoundTrack track;
    track.stream_ = format->streams[index];
    // Lifts a discard set earlier, which would keep the demuxer from returning this track's
    // packets.
    track.stream_->discard = AVDISCARD_DEFAULT;
    track.out_ = out;
    const AVCodec* codec = avcodec_find_decoder(track.stream_->codecpar->codec_id);
    if (!codec) return Error{ErrorKind::Unsupported, "No decoder for the sound track."};
    track.codec_.reset(avcodec_alloc_context3(codec));
    if (!track.codec_) return Error{ErrorKind::TooLarge, "Out of memory."};
    if (const int rc = avcodec_parameters_to_context(track.codec_.get(), track.stream_->codecpar); rc < 0) return errorOf(rc);
    // Tells the decoder the unit of the packets' timestamps.
    track.codec_->pkt_timebase = track.stream_->time_base;
    if (const int rc = avcodec_open2(track.codec_.get(), codec, nullptr); rc < 0) return errorOf(rc);
    return track;
}

Status SoundTrack::convert(const AVFrame& frame, std::vector<std::uint8_t>& out) {
    if (!resampler_) {
        if (frame.ch_layout.nb_channels <= 0) return Error{ErrorKind::Malformed, "The sound track has no channels."};
        AVChannelLayout layout;
        av_channel_layout_default(&layout, out_.channels);
        SwrContext* made = nullptr;
        const int rc = swr_alloc_set_opts2(&made, &layout, out_.format, out_.rate, const_cast<AVChannelLayout*>(&frame.ch_layout),
                                           static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        // Owned before rc is looked at, so no return below can leak it.
        resampler_.reset(made);
        if (rc < 0) return errorOf(rc);
        if (const int init = swr_init(made); init < 0) {
            // Dropped so that a later call builds a new one instead of converting with one that
            // was never initialised.
            resampler_.reset();
            return errorOf(init);
        }
    }
    const int got = append(const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples, out);
    if (got < 0) return errorOf(got);
    return {};
}

void SoundTrack::flush(std::vector<std::uint8_t>& out) {
    if (resampler_) append(nullptr, 0, out);
}

// Grows `out` by the most the resampler may give, then trims it to what came: for stereo floats,
// room for 1100 frames adds 8800 bytes, and 1024 written leave 8192. An error restores the old
// length. Only one output pointer is passed, so the format must be interleaved. Null input with a
// count of 0 draws out the held samples.
int SoundTrack::append(const std::uint8_t** in, int count, std::vector<std::uint8_t>& out) {
    const int room = swr_get_out_samples(resampler_.get(), count);
    if (room < 0) return room;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * out_.bytesPerFrame());
    std::uint8_t* to = out.data() + at;
    const int got = swr_convert(resampler_.get(), &to, room, in, count);
    out.resize(at + static_cast<std::size_t>(std::max(got, 0)) * out_.bytesPerFrame());
    return got;
}

// Counted on the container's clock, not from the video's first frame; callers subtract that origin
// themselves. A timestamp of 96000 in units of 1/48000 gives 2.0.
std::optional<double> SoundTrack::secondsOf(const AVFrame& frame) const {
    const std::int64_t ts = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    if (ts == AV_NOPTS_VALUE) return std::nullopt;
    return static_cast<double>(ts) * av_q2d(stream_->time_base);
}

}  // namespace kestrin::ffmpeg
