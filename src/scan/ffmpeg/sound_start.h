#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "scan/decoded_audio.h"
#include "scan/ffmpeg/ffmpeg_input.h"
#include "scan/ffmpeg/sound_track.h"

namespace kestrin::ffmpeg {

// The first seconds of a file's first sound track, mixed to mono, from whatever reads its
// packets: a pass of its own, or the frame decoder's, so the file is read once. The samples go
// to a listener as they are decoded.
class SoundStart {
public:
    // The decoder of the file's first sound track, its packets no longer discarded; `origin` is
    // the container time of the video's first frame as the container states it.
    static Result<std::unique_ptr<SoundStart>> open(AVFormatContext* format, AVStream* video, std::int64_t origin,
                                                    double seconds, int sampleRate, SoundListener& listener);

    int streamIndex() const { return track_.stream()->index; }
    // Short of the seconds asked for, and nothing has gone wrong.
    bool wantsMore() const;
    // A packet of the sound track, read in the file's order.
    void take(const AVPacket& packet);
    // The reading of the frames is over: the file read on for the sound alone from where it stands
    // (`format`, its other tracks discarded), or nothing more read where the input gave out (nullptr);
    // then what the decoder still holds. How the hearing went.
    Status end(AVFormatContext* format);

private:
    explicit SoundStart(SoundTrack track, SoundListener& listener) : track_(std::move(track)), listener_(listener) {}
    Status takeFrame();
    Status drain();
    void finish();

    SoundTrack track_;
    SoundListener& listener_;
    AVStream* video_ = nullptr;
    std::int64_t origin_ = 0;
    FramePtr frame_;
    std::size_t wanted_ = 0;
    std::size_t heard_ = 0;
    bool started_ = false;
    std::optional<Error> failed_;
    std::vector<std::uint8_t> chunk_;
};

}  // namespace kestrin::ffmpeg
