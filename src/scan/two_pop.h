#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "report/error.h"
#include "scan/decoded_audio.h"
#include "scan/frame_grid.h"

namespace kestrin {

// The sync beep of a leader: a steady 1 kHz tone about one frame long, standing clear of what
// sounds around it.
struct TwoPop {
    std::int64_t frame = 0;  // the video frame it sounds on, from the video's first frame
    double time = 0.0;       // seconds from the video's first frame to its start
    bool operator==(const TwoPop&) const = default;
};

// How far into the sound a 2-pop is looked for.
inline constexpr double kTwoPopSearchSeconds = 180.0;
// The rate the sound is listened to at.
inline constexpr int kTwoPopSampleRate = 48000;

// The 2-pop in the sound, the strongest beep that is one, on the frame of `rate` its middle
// falls in; nothing when the sound has none.
std::optional<TwoPop> findTwoPop(const DecodedAudio& audio, FrameRateFraction rate);

// The first minutes of the file's sound, mixed to one channel, through the FFmpeg module.
Result<DecodedAudio> readSoundStart(const std::filesystem::path& file, double seconds);

}  // namespace kestrin
