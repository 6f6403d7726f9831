/*
 * Decodes the opening seconds of a sound track to mono float samples and hands them to a listener,
 * stopping at the wanted count. Packets arrive through take, or are read by end; either way drain
 * empties the decoder and takeFrame converts and delivers. A failure is kept in failed_, which
 * halts further work and is returned by end, so end comes last.
 */
#include "scan/ffmpeg/sound_start.h"

#include <algorithm>

#include "scan/ffmpeg/module_parts.h"

namespace kestrin::ffmpeg {
namespace {

double secondsOf(std::int64_t ts, AVRational base) { return static_cast<double>(ts) * av_q2d(base); }

}  // namespace

Result<std::unique_ptr<SoundStart>> SoundStart::open(AVFormatContext* format, AVStream* video, std::int64_t origin,
                                                     double seconds, int sampleRate, SoundListener& listener) {
    auto track = SoundTrack::open(format, {1, AV_SAMPLE_FMT_FLT, sampleRate});
    if (!track) return track.error();
    std::unique_ptr<SoundStart> sound(new SoundStart(std::move(*track), listener));
    sound->video_ = video;
    sound->origin_ = origin;
    // Counted in samples: 2.5 s at 48000 Hz gives 120000. A negative length becomes zero, and then
    // nothing is read or delivered.
    sound->wanted_ = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate);
    sound->frame_.reset(av_frame_alloc());
    if (!sound->frame_) return Error{ErrorKind::TooLarge, "Out of memory."};
    return sound;
}

bool SoundStart::wantsMore() const { return !failed_ && heard_ < wanted_; }

Status SoundStart::takeFrame() {
    const AVFrame& frame = *frame_;
    // convert appends, so samples left from the last frame would be delivered twice.
    chunk_.clear();
    if (auto converted = track_.convert(frame, chunk_); !converted) return converted;
    if (!started_) {
        started_ = true;
        const AVStream* stream = track_.stream();
        const auto stamped = track_.secondsOf(frame);
        const double first = stamped                                  ? *stamped
                             : stream->start_time != AV_NOPTS_VALUE ? secondsOf(stream->start_time, stream->time_base)
                                                                      : 0.0;
        // Told once, before the first samples, in seconds from the video's first frame: sound at
        // 1.50 with video at 1.40 gives 0.10, and earlier sound gives a negative value.
        listener_.startsAt(first - secondsOf(origin_, video_->time_base));
    }
    // The last chunk is cut to fit: with 47500 of 48000 heard, a chunk of 1024 delivers 500.
    const std::size_t got = std::min(chunk_.size() / sizeof(float), wanted_ - heard_);
    listener_.hear(reinterpret_cast<const float*>(chunk_.data()), got);
    heard_ += got;
    // Heard enough: the rest of the track is not even read.
    if (heard_ >= wanted_) track_.stream()->discard = AVDISCARD_ALL;
    return {};
}

Status SoundStart::drain() {
    for (;;) {
        const int rc = track_.receive(frame_.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return errorOf(rc);
        // Frames beyond the wanted count are still received, but dropped unconverted.
        Status taken = wantsMore() ? takeFrame() : Status{};
        av_frame_unref(frame_.get());
        if (!taken) return taken;
    }
}

void SoundStart::take(const AVPacket& packet) {
    if (!wantsMore()) return;
    const int sent = track_.send(&packet);
    // A damaged packet loses its own sound only.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
        failed_ = errorOf(sent);
        return;
    }
    if (auto drained = drain(); !drained) failed_ = drained.error();
}

void SoundStart::finish() {
    if (!wantsMore()) return;
    // The null packet makes the decoder give up the frames it holds back; it takes no further
    // packets afterwards.
    track_.send(nullptr);
    if (auto drained = drain(); !drained) failed_ = drained.error();
}

Status SoundStart::end(AVFormatContext* format) {
    if (format && wantsMore()) {
        PacketPtr packet(av_packet_alloc());
        if (!packet) return Error{ErrorKind::TooLarge, "Out of memory."};
        while (wantsMore()) {
            if (av_read_frame(format, packet.get()) < 0) break;  // the end of the file, or as far as it can be read
            if (packet->stream_index == streamIndex()) take(*packet);
            av_packet_unref(packet.get());
        }
    }
    finish();
    if (failed_) return *failed_;
    return {};
}

Status hearSound(const DescriptorFile& file, double seconds, int sampleRate, SoundListener& listener) {
    auto input = openVideo(file);
    if (!input) return input.error();
    // Keeps pointers to streams that input's container owns, so input must outlive it.
    auto sound = SoundStart::open(input->format.get(), input->stream, input->origin, seconds, sampleRate, listener);
    if (!sound) return sound.error();
    input->stream->discard = AVDISCARD_ALL;
    return (*sound)->end(input->format.get());
}

}  // namespace kestrin::ffmpeg
