#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "report/error.h"

namespace kestrin {

// The start of a video's sound, kept whole.
struct DecodedAudio {
    std::vector<float> samples;
    int sampleRate = 0;
    // Seconds from the video's first frame to the first sample (negative when the sound starts
    // before the picture).
    double start = 0.0;
};

// Sound as it is decoded, mixed to one channel of floats at the rate the reader was asked for,
// handed on a piece at a time: a listener keeps only what it needs of it.
class SoundListener {
public:
    virtual ~SoundListener() = default;
    // Once, before the first samples: seconds from the video's first frame to the first sample
    // (negative when the sound starts before the picture).
    virtual void startsAt(double seconds) = 0;
    virtual void hear(const float* samples, std::size_t count) = 0;
};

// A listener that keeps all it hears.
class SoundCollector : public SoundListener {
public:
    explicit SoundCollector(int sampleRate) { audio_.sampleRate = sampleRate; }
    void startsAt(double seconds) override { audio_.start = seconds; }
    void hear(const float* samples, std::size_t count) override {
        audio_.samples.insert(audio_.samples.end(), samples, samples + count);
    }
    // What was heard, or why the hearing failed.
    Result<DecodedAudio> take(const Status& how) {
        if (!how) return how.error();
        return std::move(audio_);
    }

private:
    DecodedAudio audio_;
};

// The start of the sound a scan hears on its own reading of the file, when that reading starts
// at the file's start: `heard` is filled once the scan has read its frames, and left empty when
// the scan starts later or does not finish. The samples go to `listener` as they are decoded, so
// that none are kept; without one they are kept in `heard`.
struct SoundListening {
    double seconds = 0.0;
    int sampleRate = 0;
    std::optional<Result<DecodedAudio>> heard;
    SoundListener* listener = nullptr;
};

}  // namespace kestrin
