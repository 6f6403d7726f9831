extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>

#include <algorithm>

#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/module_parts.h"
#include "scan/ffmpeg/sound_start.h"

namespace kestrin::ffmpeg {
namespace {

// Timestamp times time base: 24000 at 1/48000 gives 0.5 s.
double secondsOf(std::int64_t ts, AVRational base) { return static_cast<double>(ts) * av_q2d(base); }

}  // namespace

Result<std::unique_ptr<SoundStart>> SoundStart::open(AVFormatContext* format, AVStream* video, std::int64_t origin,
                                                     double seconds, int sampleRate) {
    // Not probed again for tracks the header does not state: a second pass over the streams'
    // information after the video's crashed FFmpeg 5.1 on a Matroska file without sound. What the
    // header leaves open of a stated track (its rate, its channels) the decoded frames tell.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return Error{ErrorKind::NotFound, "The file has no sound track."};
    std::unique_ptr<SoundStart> sound(new SoundStart);
    sound->stream_ = format->streams[index];
    sound->video_ = video;
    sound->origin_ = origin;
    // openVideo has set the streams other than the video to AVDISCARD_ALL; left that way,
    // av_read_frame would hand over no packets of the sound.
    sound->stream_->discard = AVDISCARD_DEFAULT;

    AVStream* stream = sound->stream_;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return Error{ErrorKind::Unsupported, "No decoder for the sound track."};
    sound->decoder_.reset(avcodec_alloc_context3(codec));
    if (!sound->decoder_) return Error{ErrorKind::TooLarge, "Out of memory."};
    if (const int rc = avcodec_parameters_to_context(sound->decoder_.get(), stream->codecpar); rc < 0) return errorOf(rc);
    sound->decoder_->pkt_timebase = stream->time_base;
    if (const int rc = avcodec_open2(sound->decoder_.get(), codec, nullptr); rc < 0) return errorOf(rc);

    sound->audio_.sampleRate = sampleRate;
    // Counted in samples after resampling: 2.5 s at 16000 Hz makes 40000. Zero or negative seconds
    // make 0, so wantsMore is false from the start and nothing is decoded.
    sound->wanted_ = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate);
    sound->audio_.samples.reserve(sound->wanted_);
    sound->frame_.reset(av_frame_alloc());
    if (!sound->frame_) return Error{ErrorKind::TooLarge, "Out of memory."};
    return sound;
}

SoundStart::~SoundStart() { swr_free(&resampler_); }

// A failure ends the listening just as a full buffer does; heard tells the two apart.
bool SoundStart::wantsMore() const { return !failed_ && audio_.samples.size() < wanted_; }

// Resamples the frame in frame_ to mono float at the rate asked for and appends it to the samples.
// drain calls it for each frame the decoder gives.
Status SoundStart::takeFrame() {
    AVFrame* frame = frame_.get();
    // Set up from the first decoded frame, which knows the rate, format and channels even where
    // the header left them open, then kept for the frames after it.
    if (!resampler_) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (frame->ch_layout.nb_channels <= 0) return Error{ErrorKind::Malformed, "The sound track has no channels."};
        const int rc = swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_FLT, audio_.sampleRate, &frame->ch_layout,
                                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        if (rc < 0) return errorOf(rc);
        if (const int init = swr_init(resampler_); init < 0) return errorOf(init);
    }
    // Only the first frame fixes where the sound starts, measured from the video's origin. A first
    // frame at 1.5 s with a video origin of 90000 at 1/90000 (1.0 s) gives 0.5; sound that begins
    // before the video gives a negative start. The two tracks may have different time bases, so
    // both are turned into seconds before subtracting.
    if (!started_) {
        started_ = true;
        const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                : stream_->start_time;
        const double first = ts != AV_NOPTS_VALUE ? secondsOf(ts, stream_->time_base) : 0.0;
        audio_.start = first - secondsOf(origin_, video_->time_base);
    }
    // An upper bound that counts samples the resampler still holds from earlier frames. The chunk
    // is sized for it, but only the samples really written, `got`, are appended.
    const int room = swr_get_out_samples(resampler_, frame->nb_samples);
    chunk_.resize(static_cast<std::size_t>(std::max(room, 0)));
    auto* out = reinterpret_cast<std::uint8_t*>(chunk_.data());
    const int got = swr_convert(resampler_, &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0) return errorOf(got);
    audio_.samples.insert(audio_.samples.end(), chunk_.begin(), chunk_.begin() + got);
    return {};
}

Status SoundStart::drain() {
    for (;;) {
        const int rc = avcodec_receive_frame(decoder_.get(), frame_.get());
        // The decoder wants another packet, or has given its last frame: both are a normal end
        // here.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return errorOf(rc);
        Status taken = takeFrame();
        // Released before the result is looked at, so that a failed frame does not stay
        // referenced.
        av_frame_unref(frame_.get());
        if (!taken) return taken;
    }
}

// Returns nothing, since a caller may be reading the video at the same time: a failure is kept in
// failed_, turns later packets away through wantsMore and comes out in heard.
void SoundStart::take(const AVPacket& packet) {
    if (!wantsMore()) return;
    const int sent = avcodec_send_packet(decoder_.get(), &packet);
    // A damaged packet loses its own sound only.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
        failed_ = errorOf(sent);
        return;
    }
    if (auto drained = drain(); !drained) failed_ = drained.error();
}

void SoundStart::finish() {
    if (!wantsMore()) return;
    // The null packet makes the decoder give up the frames it was holding back. No packet may
    // follow: the decoder would answer AVERROR_EOF, which take keeps as a failure.
    avcodec_send_packet(decoder_.get(), nullptr);
    if (auto drained = drain(); !drained) failed_ = drained.error();
}

// To be called once, after finish, as it moves the samples out. A failure wins over samples
// already decoded; a track shorter than asked for is no failure and gives what there was. The last
// frame may run past the wanted count, so the surplus is cut off.
Result<DecodedAudio> SoundStart::heard() {
    if (failed_) return *failed_;
    if (audio_.samples.size() > wanted_) audio_.samples.resize(wanted_);
    return std::move(audio_);
}

// Reads the sound alone from a fresh input. `sound` points into the streams of `input`, so it is
// declared after it and destroyed before it.
Result<DecodedAudio> decodeAudio(const DescriptorFile& file, double seconds, int sampleRate) {
    auto input = openVideo(file);
    if (!input) return input.error();
    AVFormatContext* format = input->format.get();
    auto sound = SoundStart::open(format, input->stream, input->origin, seconds, sampleRate);
    if (!sound) return sound.error();
    // The video packets are of no use here, so the demuxer may drop them; the stream itself stays,
    // as its time base is needed for the start of the sound.
    input->stream->discard = AVDISCARD_ALL;
    PacketPtr packet(av_packet_alloc());
    if (!packet) return Error{ErrorKind::TooLarge, "Out of memory."};
    while ((*sound)->wantsMore()) {
        const int rc = av_read_frame(format, packet.get());
        if (rc < 0) break;  // the end of the file, or as far as it can be read
        if (packet->stream_index == (*sound)->streamIndex()) (*sound)->take(*packet);
        av_packet_unref(packet.get());
    }
    (*sound)->finish();
    return (*sound)->heard();
}

}  // namespace kestrin::ffmpeg
