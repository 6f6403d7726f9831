#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "scan/decoded_audio.h"
#include "scan/ffmpeg/ffmpeg_input.h"

struct SwrContext;

namespace kestrin::ffmpeg {

// The first seconds of a file's first sound track, mixed to mono, from whatever reads its
// packets: a pass of its own, or the frame decoder's, so the file is read once.
class SoundStart {
public:
    // The decoder of the file's first sound track, its packets no longer discarded; `origin` is
    // the container time of the video's first frame as the container states it.
    static Result<std::unique_ptr<SoundStart>> open(AVFormatContext* format, AVStream* video, std::int64_t origin,
                                                    double seconds, int sampleRate);
    ~SoundStart();

    int streamIndex() const { return stream_->index; }
    // Short of the seconds asked for, and nothing has gone wrong.
    bool wantsMore() const;
    // A packet of the sound track, read in the file's order.
    void take(const AVPacket& packet);
    // The input gave out: what the decoder still holds.
    void finish();
    Result<DecodedAudio> heard();

private:
    SoundStart() = default;
    Status takeFrame();
    Status drain();

    AVStream* stream_ = nullptr;
    AVStream* video_ = nullptr;
    std::int64_t origin_ = 0;
    CodecPtr decoder_;
    FramePtr frame_;
    SwrContext* resampler_ = nullptr;
    std::size_t wanted_ = 0;
    bool started_ = false;
    std::optional<Error> failed_;
    std::vector<float> chunk_;
    DecodedAudio audio_;
};

}  // namespace kestrin::ffmpeg
